// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/shell/WindowState.h"
#include "app/viewmodels/PassBarcodeImage.h"
#include "model/CardStore.h"
#include "pass/PngEncoding.h"
#include "services/importing/CatimaShareLink.h"
#include "services/scanner/BarcodeScanner.h"
#include "tests/app/AppSession.h"
#include "tests/fixtures/DevSignerProcess.h"
#include "tests/fixtures/ImportFixtures.h"
#include "tests/fixtures/PassFixtures.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace tessera;

namespace {

const QString noCodeMessage = QStringLiteral("Nu am putut citi niciun cod de bare din poza asta.");
const QString discardQuestion = QStringLiteral("Renunți la modificări?");

CardStyle sampleCard(const QString &title, const QString &barcode = {}, BarcodeFormat format = BarcodeFormat::code128)
{
    CardStyle card;
    card.title = title;
    card.barcodeValue = barcode;
    card.barcodeFormat = format;
    return card;
}

// Types `text` into whatever has the keyboard focus in `window`.
void typeKeys(QQuickWindow &window, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, &window, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QStringList titlesOf(const QList<CardStyle> &cards)
{
    QStringList titles;
    for (const CardStyle &card : cards)
        titles << card.title;
    return titles;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
}

// Writes a test pass made of `contentFiles` to `path`; false when it cannot be written.
bool writePassFile(const QString &path, const QList<ArchiveEntry> &contentFiles = PassFixtures::contentFiles())
{
    QFile pass(path);
    return pass.open(QIODevice::WriteOnly) && pass.write(PassFixtures::zipArchive(contentFiles)) > 0;
}

bool isTitleBar(QQuickItem *item)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
    return iface && iface->role() == QAccessible::TitleBar;
}

// The item of the popup (sheet) that shows `item`, or nullptr.
QQuickItem *popupItemOf(QQuickItem *item)
{
    for (QQuickItem *i = item; i; i = i->parentItem()) {
        if (i->inherits("QQuickPopupItem"))
            return i;
    }
    return nullptr;
}

// True when `control` shows its focus ring (FocusRing.qml) now.
bool focusRingShown(QQuickItem *control)
{
    QList<QQuickItem *> pending{control};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        if (item->objectName() == u"focusRing"_qs)
            return item->isVisible() && item->opacity() > 0 && item->property("border").isValid();
        pending.append(item->childItems());
    }
    return false;
}

// Every shown Text item below `item` whose text has a markup character in it.
void collectMarkupTexts(QQuickItem *item, QList<QQuickItem *> &found)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickText") && item->property("text").toString().contains(u'<'))
        found.append(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectMarkupTexts(child, found);
}

} // namespace

// The screens end to end: the app's own QML, offscreen, driven by clicks and keys on the window.
class TestAppScreens : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppSession> m_session;
    ScreenDriver *m_screen = nullptr;
    TesseraApp *m_app = nullptr;
    DevSignerProcess m_signer;
    QTemporaryDir m_signerState;
    QTemporaryDir m_home;

    /// Starts the app on a data folder holding `cards`.
    void start(const QList<CardStyle> &cards = {}) { use(std::make_unique<AppSession>(cards)); }

    void use(std::unique_ptr<AppSession> session)
    {
        m_session = std::move(session);
        QVERIFY(m_session->ok());
        m_screen = &m_session->screen();
        m_app = &m_session->app();
    }

    [[nodiscard]] QString cardsFile() const { return m_session->dataPath(u"cards.json"_qs); }
    [[nodiscard]] QString dataPath(const QString &name) const { return m_session->dataPath(name); }

    [[nodiscard]] QQuickItem *titleBar(const QString &title) const
    {
        const QList<QQuickItem *> items = m_screen->findAll(title);
        for (QQuickItem *item : items) {
            if (isTitleBar(item))
                return item;
        }
        return nullptr;
    }

    /// The list's search field (not its placeholder text).
    [[nodiscard]] QQuickItem *searchField() const
    {
        const QList<QQuickItem *> items = m_screen->findAll(u"Caută"_qs);
        for (QQuickItem *item : items) {
            if (item->inherits("QQuickTextInput"))
                return item;
        }
        return nullptr;
    }

    /// Waits for the file picker (the machine has no file dialog of its own) to show `folder`.
    [[nodiscard]] bool pickerShows(const QString &folder) const
    {
        return m_screen->waitFor(u"Dosarul părinte"_qs) && m_screen->waitFor(folder);
    }

    /// Double-clicks `fileName` in the file picker, which then closes.
    void doubleClickInPicker(const QString &fileName)
    {
        QQuickItem *entry = m_screen->find(fileName);
        QVERIFY(entry);
        const QPointF centre = entry->mapToScene({entry->width() / 2, entry->height() / 2});
        QTest::mouseDClick(&m_screen->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QVERIFY(m_screen->waitGone(u"Dosarul părinte"_qs));
    }

    /// Opens the photo picker labelled `pickerLabel` and double-clicks `fileName` (in the Pictures
    /// folder) in it.
    void pickPhoto(const QString &pickerLabel, const QString &fileName)
    {
        QVERIFY(m_screen->click(pickerLabel));
        QVERIFY(pickerShows(m_home.filePath(u"Pictures"_qs)));
        // The picker may list the whole folder for a moment before it applies the pictures filter.
        QVERIFY(QTest::qWaitFor([&] { return m_screen->find(fileName) && !m_screen->find(u"notite.txt"_qs); }));
        doubleClickInPicker(fileName);
    }

    /// Starts the app on one card, opens it and presses "Adaugă în Wallet", with a signer that signs.
    void openAddPassSheet(const CardStyle &card = sampleCard(u"Cafeneaua Verde"_qs, u"CV-42"_qs))
    {
        useSigner(m_signer.secret());
        start({card});
        QVERIFY(m_screen->click(card.title));
        QVERIFY(m_screen->waitFor(u"Adaugă în Wallet"_qs));
        QVERIFY(m_screen->click(u"Adaugă în Wallet"_qs));
    }

    /// Answers the "Renunți la modificări?" dialog with `choice`; false when it is not shown.
    [[nodiscard]] bool answerDiscardDialog(const QString &choice)
    {
        if (!m_screen->waitFor(discardQuestion))
            return false;
        QQuickItem *dialog = popupItemOf(m_screen->find(discardQuestion));
        const QList<QQuickItem *> buttons = dialog ? m_screen->findAllIn(dialog, choice) : QList<QQuickItem *>();
        if (buttons.isEmpty())
            return false;
        m_screen->click(buttons.constFirst());
        return m_screen->waitGone(discardQuestion);
    }

    /// The editor's name field (not its placeholder text).
    [[nodiscard]] QQuickItem *nameField() const
    {
        const QList<QQuickItem *> items = m_screen->findAll(u"Nume card"_qs);
        for (QQuickItem *item : items) {
            if (item->inherits("QQuickTextInput"))
                return item;
        }
        return nullptr;
    }

    void useSigner(const QString &secret)
    {
        qputenv("TESSERA_SIGNING_ENDPOINT", m_signer.endpoint().toString().toUtf8());
        qputenv("TESSERA_SIGNING_CA", m_signer.caFile().toUtf8());
        qputenv("TESSERA_SIGNING_SECRET", secret.toUtf8());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A home of the test's own, with a Pictures folder for the photo pickers to open in.
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        // Tessera's own file picker, as on a desktop without a file dialog of its own.
        qputenv("TESSERA_OWN_FILE_DIALOGS", "1");
        qunsetenv("XDG_STATE_HOME");
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(QDir().mkpath(m_home.filePath(u"Pictures"_qs)));
        QFile notes(m_home.filePath(u"Pictures/notite.txt"_qs));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_signerState.isValid());
        QVERIFY2(m_signer.start(m_signerState.path()), m_signer.standardError().constData());
    }

    void cleanup()
    {
        QFile::remove(WindowState::filePath());
        m_screen = nullptr;
        m_app = nullptr;
        m_session.reset();
    }

    void cleanupTestCase() { m_signer.stop(); }

    void firstStartShowsTheEmptyState()
    {
        start();
        QVERIFY(titleBar(u"Cardurile mele"_qs));
        QVERIFY(m_screen->find(u"Card nou"_qs)); // the plus button
        QVERIFY(m_screen->find(u"Niciun card încă"_qs));
        QVERIFY(m_screen->find(u"Apasă + ca să creezi primul card de reducere."_qs));
        QVERIFY(!QFile::exists(cardsFile()));
    }

    void newCardTitleFollowsTypingAndSaveAppendsIt()
    {
        start({sampleCard(u"Prima"_qs)});
        QVERIFY(!m_screen->find(u"Niciun card încă"_qs));
        QVERIFY(m_screen->click(u"Card nou"_qs));
        QVERIFY(m_screen->waitFor(u"Salvează"_qs));
        QVERIFY(titleBar(u"Card nou"_qs));
        QVERIFY(m_screen->type(u"Nume card"_qs, u"Cafenea"_qs));
        QTRY_VERIFY(titleBar(u"Cafenea"_qs));
        QVERIFY(m_screen->click(u"Salvează"_qs));
        QVERIFY(m_screen->waitGone(u"Salvează"_qs));

        const QList<CardStyle> &cards = m_app->store().cards();
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards.last().title, u"Cafenea"_qs);
        QCOMPARE(CardStore(m_session->dataDirectory()).cards(), cards);
        QQuickItem *first = m_screen->find(u"Prima"_qs);
        QQuickItem *added = m_screen->find(u"Cafenea"_qs);
        QVERIFY(first && added);
        QVERIFY(added->mapToScene({0, 0}).y() > first->mapToScene({0, 0}).y());
    }

    void dismissingTheNewCardSheetStoresNothing()
    {
        start({sampleCard(u"Prima"_qs)});
        const QByteArray before = fileBytes(cardsFile());
        QVERIFY(m_screen->click(u"Card nou"_qs));
        QVERIFY(m_screen->waitFor(u"Salvează"_qs));
        QVERIFY(m_screen->type(u"Nume card"_qs, u"Nu rămâne"_qs));
        QTest::keyClick(&m_screen->window(), Qt::Key_Escape);
        QVERIFY(answerDiscardDialog(u"Renunță"_qs));
        QVERIFY(m_screen->waitGone(u"Salvează"_qs));
        QCOMPARE(m_app->store().cards().size(), 1);
        QCOMPARE(fileBytes(cardsFile()), before);
        QVERIFY(m_screen->waitGone(u"Nu rămâne"_qs)); // once the sheet has slid away

        // A new sheet starts from a new default card.
        QVERIFY(m_screen->click(u"Card nou"_qs));
        QVERIFY(m_screen->waitFor(u"Salvează"_qs));
        QVERIFY(titleBar(u"Card nou"_qs));
    }

    /// Leaving an editor with unsaved edits asks whether to save them, drop them or stay; leaving
    /// without edits asks nothing. Every way out of the pushed editor and of the new-card sheet.
    void leavingWithEditsAsksFirst_data()
    {
        QTest::addColumn<bool>("inSheet");
        QTest::addColumn<QString>("leaveBy");
        QTest::addColumn<QString>("answer"); // empty: no edits, nothing asked
        QTest::newRow("sheet, Escape, stay") << true << u"escape"_qs << u"Anulează"_qs;
        QTest::newRow("sheet, press outside, stay") << true << u"outside"_qs << u"Anulează"_qs;
        QTest::newRow("sheet, press outside, drop") << true << u"outside"_qs << u"Renunță"_qs;
        QTest::newRow("sheet, grabber, save") << true << u"grabber"_qs << u"Salvează"_qs;
        QTest::newRow("sheet, press outside, no edits") << true << u"outside"_qs << QString();
        QTest::newRow("pushed, back, stay") << false << u"back"_qs << u"Anulează"_qs;
        QTest::newRow("pushed, Escape, save") << false << u"escape"_qs << u"Salvează"_qs;
        QTest::newRow("pushed, back, no edits") << false << u"back"_qs << QString();
    }
    void leavingWithEditsAsksFirst()
    {
        QFETCH(bool, inSheet);
        QFETCH(QString, leaveBy);
        QFETCH(QString, answer);
        const CardStyle card = sampleCard(u"Prima"_qs, u"1"_qs);
        start({card});
        const QByteArray before = fileBytes(cardsFile());
        QVERIFY(m_screen->click(inSheet ? u"Card nou"_qs : u"Prima"_qs));
        QVERIFY(m_screen->waitFor(u"Salvează"_qs));
        QQuickItem *sheet = inSheet ? popupItemOf(m_screen->find(u"Salvează"_qs)) : nullptr;
        QVERIFY(!inSheet || sheet);
        if (inSheet) { // settled in its place, and open: a press outside reaches it from then on
            QTRY_VERIFY(qAbs(sheet->y() - 12) < 1);
            QTRY_VERIFY(sheet->parent()->property("opened").toBool());
        }
        if (!answer.isEmpty())
            QVERIFY(m_screen->type(u"Nume card"_qs, u"Schimbat"_qs));

        QQuickWindow &window = m_screen->window();
        if (leaveBy == u"escape"_qs) {
            QTest::keyClick(&window, Qt::Key_Escape);
        } else if (leaveBy == u"back"_qs) {
            QVERIFY(m_screen->click(u"Înapoi"_qs));
        } else if (leaveBy == u"outside"_qs) {
            QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(window.width() / 2, 4));
        } else {
            const QPointF grabber = sheet->mapToScene({sheet->width() / 2, 14});
            m_screen->drag(grabber, grabber + QPointF(0, 300));
        }

        if (answer.isEmpty()) {
            QVERIFY(m_screen->waitGone(u"Salvează"_qs));
            QVERIFY(!m_screen->find(discardQuestion));
            QCOMPARE(fileBytes(cardsFile()), before);
            return;
        }
        QVERIFY(answerDiscardDialog(answer));
        if (answer == u"Anulează"_qs) {
            QTest::qWait(300);
            QVERIFY(m_screen->find(u"Salvează"_qs));
            QCOMPARE(nameField()->property("text").toString(), u"Schimbat"_qs);
            if (inSheet)
                QCOMPARE(sheet->y(), 12.0);
            QCOMPARE(fileBytes(cardsFile()), before);
            return;
        }
        QVERIFY(m_screen->waitGone(u"Salvează"_qs));
        if (answer == u"Renunță"_qs) {
            QCOMPARE(fileBytes(cardsFile()), before);
            QCOMPARE(m_app->store().cards(), QList<CardStyle>{card});
        } else {
            const QStringList expected
                = inSheet ? QStringList{u"Prima"_qs, u"Schimbat"_qs} : QStringList{u"Schimbat"_qs};
            QCOMPARE(titlesOf(m_app->store().cards()), expected);
            QCOMPARE(titlesOf(CardStore(m_session->dataDirectory()).cards()), expected);
        }
    }

    /// A new card's name field starts empty with "Card nou" as its placeholder, so what is typed is
    /// the whole title; a card saved with its title left empty is stored as "Card nou".
    void theNewCardsTitleIsAPlaceholder()
    {
        start();
        QVERIFY(m_screen->click(u"Card nou"_qs));
        QVERIFY(m_screen->waitFor(u"Salvează"_qs));
        QQuickItem *field = nameField();
        QVERIFY(field);
        QCOMPARE(field->property("text").toString(), QString());
        QCOMPARE(field->property("placeholderText").toString(), u"Card nou"_qs);
        m_screen->click(field);
        QTRY_VERIFY(field->hasActiveFocus());
        typeKeys(m_screen->window(), u"Lidl"_qs);
        QCOMPARE(field->property("text").toString(), u"Lidl"_qs);
        QTRY_VERIFY(titleBar(u"Lidl"_qs));
        QVERIFY(m_screen->click(u"Salvează"_qs));
        QVERIFY(m_screen->waitGone(u"Salvează"_qs));

        QTRY_VERIFY(!m_screen->findVisibleObject("QQuickPopup")); // the sheet has slid away
        QVERIFY(m_screen->click(u"Card nou"_qs));
        QVERIFY(m_screen->waitFor(u"Salvează"_qs));
        QVERIFY(m_screen->type(u"Valoare cod"_qs, u"9"_qs));
        QVERIFY(m_screen->click(u"Salvează"_qs));
        QVERIFY(m_screen->waitGone(u"Salvează"_qs));
        QCOMPARE(titlesOf(CardStore(m_session->dataDirectory()).cards()), (QStringList{u"Lidl"_qs, u"Card nou"_qs}));
    }

    /// A card with neither a title nor a code is not saved; one line says why, under the title.
    void aCardWithoutTitleAndCodeIsNotSaved()
    {
        start({sampleCard(u"Prima"_qs)});
        const QByteArray before = fileBytes(cardsFile());
        QVERIFY(m_screen->click(u"Prima"_qs));
        QVERIFY(m_screen->waitFor(u"Salvează"_qs));
        QVERIFY(m_screen->type(u"Nume card"_qs, u" "_qs));
        QVERIFY(m_screen->click(u"Salvează"_qs));
        const QString refusal = u"Cardul nu a fost salvat: dă-i un nume sau un cod."_qs;
        QVERIFY(m_screen->waitFor(refusal));
        QQuickItem *line = m_screen->find(refusal);
        QCOMPARE(line->parentItem(), nameField()->parentItem()); // in the title's section
        QVERIFY(m_screen->find(u"Salvează"_qs)); // the editor stays
        QCOMPARE(fileBytes(cardsFile()), before);

        QVERIFY(m_screen->type(u"Nume card"_qs, u"A doua"_qs));
        QVERIFY(m_screen->waitGone(refusal));
        QVERIFY(m_screen->click(u"Salvează"_qs));
        QVERIFY(m_screen->waitGone(u"Salvează"_qs));
        QCOMPARE(titlesOf(CardStore(m_session->dataDirectory()).cards()), QStringList{u"A doua"_qs});
    }

    /// On the card list too, Tab reaches every button and the search field, and each shows its ring.
    void theListsControlsShowAFocusRing()
    {
        start({sampleCard(u"Prima"_qs, u"1"_qs)});
        QQuickWindow &window = m_screen->window();
        QStringList reached;
        QStringList withoutRing;
        QQuickItem *first = nullptr;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(&window, Qt::Key_Tab);
            QQuickItem *focused = window.activeFocusItem();
            if (!focused || focused == first)
                break;
            if (!first)
                first = focused;
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(focused);
            const QString name = iface ? iface->text(QAccessible::Name) : QString();
            reached << name;
            const bool control = focused->inherits("QQuickAbstractButton") || focused->inherits("QQuickTextField");
            if (control && !focusRingShown(focused))
                withoutRing << name;
        }
        for (const QString &name : {u"Setări semnare"_qs, u"Card nou"_qs, u"Importă"_qs, u"Exportă"_qs, u"Caută"_qs})
            QVERIFY2(reached.contains(name), qPrintable(reached.join(u", "_qs)));
        QVERIFY2(withoutRing.isEmpty(), qPrintable(withoutRing.join(u", "_qs)));
    }

    /// Tab reaches every control of the editor and of its colour picker, and each shows a focus ring
    /// while it has the focus.
    void everyFocusedControlShowsAFocusRing()
    {
        start({sampleCard(u"Prima"_qs, u"1"_qs)});
        QVERIFY(m_screen->click(u"Prima"_qs));
        QVERIFY(m_screen->waitFor(u"Salvează"_qs));
        QQuickWindow &window = m_screen->window();
        // Tabs through the controls until the focus comes back to the first one; returns the names of
        // those below `root` (the editor, the colour picker).
        const auto tabAround = [&](QQuickItem *root, QStringList &withoutRing) {
            QStringList reached;
            QQuickItem *first = nullptr;
            for (int i = 0; i < 80; ++i) {
                QTest::keyClick(&window, Qt::Key_Tab);
                QQuickItem *focused = window.activeFocusItem();
                if (!focused || focused == first)
                    break;
                if (!first)
                    first = focused;
                if (!root->isAncestorOf(focused))
                    continue;
                QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(focused);
                const QString name = iface ? iface->text(QAccessible::Name) : QString();
                reached << name;
                if (!focusRingShown(focused))
                    withoutRing << name + u" ("_qs + QString::fromLatin1(focused->metaObject()->className()) + u')';
            }
            return reached;
        };
        QStringList withoutRing;
        QQuickItem *page = m_screen->find(u"Fundal"_qs);
        while (page && !page->inherits("QQuickPage"))
            page = page->parentItem();
        QVERIFY(page);
        const QStringList editor = tabAround(page, withoutRing);
        for (const QString &name : {u"Înapoi"_qs, u"Salvează"_qs, u"Format"_qs, u"Fundal"_qs, u"Gradient"_qs,
                                    u"Arată codul"_qs, u"Alege logo"_qs})
            QVERIFY2(editor.contains(name), qPrintable(editor.join(u", "_qs)));
        QVERIFY2(withoutRing.isEmpty(), qPrintable(withoutRing.join(u", "_qs)));

        // The colour picker.
        QVERIFY(m_screen->click(u"Text"_qs));
        QVERIFY(m_screen->waitFor(u"Luminozitate"_qs));
        const QStringList picker = tabAround(popupItemOf(m_screen->find(u"Luminozitate"_qs)), withoutRing);
        for (const QString &name : {u"Gata"_qs, u"#FF9500"_qs, u"Luminozitate"_qs})
            QVERIFY2(picker.contains(name), qPrintable(picker.join(u", "_qs)));
        QVERIFY2(withoutRing.isEmpty(), qPrintable(withoutRing.join(u", "_qs)));
    }

    /// What the window really shows (the screen's copy of it, which a frame repaints only where it
    /// changed), not a fresh render of the scene: the card preview paints only inside the form that
    /// scrolls it, and a preview that changes under a dialog stays under it.
    void theCardPreviewStaysInsideTheFormAndUnderDialogs()
    {
        CardStyle card = sampleCard(u"Sala"_qs, u"401"_qs);
        card.backgroundColorHex = u"#E01010"_qs;
        card.useGradient = false;
        start({card});
        QQuickWindow &window = m_screen->window();
        window.resize(360, 560);
        QTRY_COMPARE(window.size(), QSize(360, 560));
        QVERIFY(m_screen->click(u"Sala"_qs));
        QVERIFY(m_screen->waitFor(u"Fundal"_qs));
        QQuickItem *preview = nullptr;
        for (QQuickItem *item : m_screen->findAll(u"Sala"_qs)) {
            if (item->property("headerHeight").isValid())
                preview = item;
        }
        QVERIFY(preview);
        QQuickItem *form = preview;
        while (form && !form->inherits("QQuickFlickable"))
            form = form->parentItem();
        QVERIFY(form);
        const auto shown = [&] {
            QTest::qWait(100);
            return window.screen()->grabWindow(window.winId()).toImage();
        };
        const auto isRed = [](QRgb pixel) { return qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90; };
        const auto isGreen = [](QRgb pixel) { return qGreen(pixel) > 150 && qRed(pixel) < 120; };
        const QRectF formArea = form->mapRectToScene(QRectF(0, 0, form->width(), form->height()));
        const qreal headerHeight = preview->property("headerHeight").toReal();

        // Scrolled bit by bit: the strip under the header keeps the page colour, and nothing of the
        // card shows above the form.
        // Past the whole card too, the window made wider and narrower again in between, as a person
        // resizing it would.
        for (int step = 1; step * 20 <= preview->height() + 120; ++step) {
            window.resize(480, 560);
            QTRY_COMPARE(window.size(), QSize(480, 560));
            form->setProperty("contentY", 20.0 * step);
            window.resize(360, 560);
            QTRY_COMPARE(window.size(), QSize(360, 560));
            const QImage image = shown();
            const QPointF strip = preview->mapToScene({preview->width() / 2, headerHeight + 6});
            if (formArea.contains(strip))
                QVERIFY2(!isRed(image.pixel(strip.toPoint())), qPrintable(u"step %1"_qs.arg(step)));
            for (int y = 0; y < int(formArea.top()); y += 2)
                QVERIFY2(!isRed(image.pixel(20, y)), qPrintable(u"step %1, y %2"_qs.arg(step).arg(y)));
        }
        form->setProperty("contentY", 0.0);
        const QPoint inHeader = preview->mapToScene({24, headerHeight - 8}).toPoint();
        QTRY_VERIFY(isRed(shown().pixel(inHeader)));

        // The card changes (as when a logo finishes loading) under the dialog that asks before
        // leaving: the dialog stays on top.
        QVERIFY(m_screen->type(u"Nume card"_qs, u"Sala mare"_qs));
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(m_screen->waitFor(discardQuestion));
        QQuickItem *dialog = popupItemOf(m_screen->find(discardQuestion));
        QVERIFY(dialog);
        const QRectF dialogArea = dialog->mapRectToScene(QRectF(0, 0, dialog->width(), dialog->height()));
        const QRectF previewArea = preview->mapRectToScene(QRectF(0, 0, preview->width(), preview->height()));
        const QRectF overlap = dialogArea.intersected(previewArea).adjusted(16, 16, -16, -16);
        QVERIFY2(!overlap.isEmpty(), "the dialog does not cover the preview");
        QObject *editor = nullptr;
        for (QObject *object : preview->parentItem()->parentItem()->parentItem()->findChildren<QObject *>()) {
            if (object->inherits("tessera::CardEditorModel"))
                editor = object;
        }
        if (!editor) {
            for (QQuickItem *i = preview; i && !editor; i = i->parentItem()) {
                for (QObject *object : i->children()) {
                    if (object->inherits("tessera::CardEditorModel"))
                        editor = object;
                }
            }
        }
        QVERIFY(editor);
        shown();
        editor->setProperty("backgroundColor", QColor(0x20, 0xC0, 0x40));
        QTRY_VERIFY(!isRed(shown().pixel(inHeader)) || !previewArea.contains(inHeader));
        const QImage image = shown();
        for (int y = int(overlap.top()); y < int(overlap.bottom()); y += 3) {
            for (int x = int(overlap.left()); x < int(overlap.right()); x += 3)
                QVERIFY2(!isGreen(image.pixel(x, y)), qPrintable(u"%1,%2"_qs.arg(x).arg(y)));
        }
        QVERIFY(answerDiscardDialog(u"Anulează"_qs));
    }

    void sheetsSlideUpAndBackDown_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("closer"); // empty: Escape
        QTest::newRow("new-card") << u"Card nou"_qs << QString();
        QTest::newRow("add-pass") << u"Adaugă în Wallet"_qs << u"Anulează"_qs;
    }

    void sheetsSlideUpAndBackDown()
    {
        QFETCH(QString, opener);
        QFETCH(QString, closer);
        useSigner(m_signer.secret());
        start({sampleCard(u"Sala"_qs, u"401"_qs)});
        if (!m_screen->find(opener)) { // the wallet button is in the card's editor
            QVERIFY(m_screen->click(u"Sala"_qs));
            QVERIFY(m_screen->waitFor(opener));
        }
        // Where the shown sheet stands at every frame the window draws.
        QList<qreal> places;
        QPointer<QObject> sheet;
        const QMetaObject::Connection frames = connect(&m_screen->window(), &QQuickWindow::afterAnimating, this, [&] {
            if (QObject *shown = m_screen->findVisibleObject("QQuickPopup")) {
                sheet = shown;
                places.append(shown->property("y").toReal());
            }
        });
        const auto stopRecording = qScopeGuard([&] { disconnect(frames); });
        const auto lowest = [&] { return places.isEmpty() ? -1 : *std::max_element(places.cbegin(), places.cend()); };

        QVERIFY(m_screen->click(opener));
        QTRY_VERIFY_WITH_TIMEOUT(sheet && sheet->property("opened").toBool(), 30000);
        const qreal settled = sheet->property("y").toReal();
        QVERIFY2(lowest() > settled + 50, "the sheet did not come up from below");

        places.clear();
        if (closer.isEmpty())
            QTest::keyClick(&m_screen->window(), Qt::Key_Escape);
        else
            QVERIFY(m_screen->click(closer));
        QTRY_VERIFY(!sheet || !sheet->property("visible").toBool());
        QVERIFY2(lowest() > settled + 50, "the sheet did not go down before it went away");
    }

    void aColourChangedWithoutSavingIsDropped()
    {
        CardStyle card = sampleCard(u"Sala"_qs);
        card.backgroundColorHex = u"#102030"_qs;
        start({card});
        const QByteArray before = fileBytes(cardsFile());
        QVERIFY(m_screen->click(u"Sala"_qs));
        QVERIFY(m_screen->waitFor(u"Fundal"_qs));
        QVERIFY(m_screen->click(u"Fundal"_qs));
        QVERIFY(m_screen->waitFor(u"Gata"_qs));
        // A card's colours are opaque: the picker offers no opacity.
        QVERIFY(m_screen->find(u"Luminozitate"_qs));
        QVERIFY(!m_screen->find(u"Opacitate"_qs));
        QVERIFY(m_screen->click(u"#FF9500"_qs));
        QVERIFY(m_screen->click(u"Gata"_qs));
        QVERIFY(m_screen->waitGone(u"Gata"_qs));
        QTRY_COMPARE(m_screen->findAll(u"Fundal"_qs).first()->property("color").value<QColor>(),
                     QColor(0xFF, 0x95, 0x00));

        QVERIFY(m_screen->click(u"Înapoi"_qs));
        QVERIFY(answerDiscardDialog(u"Renunță"_qs));
        QVERIFY(m_screen->waitGone(u"Fundal"_qs));
        QCOMPARE(m_app->store().cards(), QList<CardStyle>{card});
        QCOMPARE(fileBytes(cardsFile()), before);
    }

    void cardTextsAreShownLiterally()
    {
        // Markup typed into a card is text like any other: never drawn as rich text, never fetched.
        CardStyle card = sampleCard(u"<b>Cafea</b>"_qs, u"<i>42</i>"_qs);
        card.organizationName = u"<img src=\"http://127.0.0.1:9/logo.png\">"_qs;
        start({card});
        const auto checkAllPlain = [this](const char *screen) {
            QList<QQuickItem *> texts;
            collectMarkupTexts(m_screen->window().contentItem(), texts);
            QVERIFY2(!texts.isEmpty(), screen);
            for (QQuickItem *text : std::as_const(texts))
                QVERIFY2(text->property("textFormat").toInt() == Qt::PlainText,
                         qPrintable(QStringLiteral("%1: %2").arg(QLatin1StringView(screen),
                                                                 text->property("text").toString())));
        };
        checkAllPlain("list");

        QVERIFY(m_screen->click(card.title));
        QVERIFY(m_screen->waitFor(u"Salvează"_qs));
        QQuickItem *title = titleBar(card.title);
        QVERIFY(title);
        // The bar is as wide as the literal text, tags and all.
        const QFontMetricsF metrics(title->property("font").value<QFont>());
        QVERIFY(qAbs(title->property("contentWidth").toReal() - metrics.horizontalAdvance(card.title)) < 2);
        checkAllPlain("editor");
    }

    void walletButtonWaitsForABarcodeValue()
    {
        start();
        QVERIFY(m_screen->click(u"Card nou"_qs));
        QVERIFY(m_screen->waitFor(u"Adaugă în Wallet"_qs));
        QVERIFY(!m_screen->find(u"Adaugă în Wallet"_qs)->isEnabled());
        QVERIFY(m_screen->type(u"Valoare cod"_qs, u"7"_qs));
        QTRY_VERIFY(m_screen->find(u"Adaugă în Wallet"_qs)->isEnabled());
    }

    void addToWalletShowsTheAddPassSheet()
    {
        useSigner(m_signer.secret());
        const CardStyle card = sampleCard(u"Cafeneaua Verde"_qs, u"CV-42"_qs);
        start({card});
        QVERIFY(m_screen->click(u"Cafeneaua Verde"_qs));
        QVERIFY(m_screen->waitFor(u"Adaugă în Wallet"_qs));
        QVERIFY(m_screen->click(u"Adaugă în Wallet"_qs));
        QVERIFY(m_screen->waitFor(u"Anulează"_qs, 30000));
        QVERIFY(m_screen->find(u"Adaugă"_qs));
        // The sheet's own items: the editor under it shows the same words.
        QQuickItem *sheet = popupItemOf(m_screen->find(u"Anulează"_qs));
        QVERIFY(sheet);
        const QList<QQuickItem *> barcodes = m_screen->findAllIn(sheet, u"Cod de bare"_qs);
        QCOMPARE(barcodes.size(), 1); // drawn from pass.json
        QVERIFY(barcodes.first()->inherits("QQuickImage"));
        QTRY_COMPARE(barcodes.first()->property("status").toInt(), 1); // Image.Ready
        QVERIFY(!barcodes.first()->property("sourceSize").toSize().isEmpty());
        QVERIFY(barcodes.first()->property("paintedWidth").toReal() > 0);
        const QList<QQuickItem *> backLabels = m_screen->findAllIn(sheet, u"Cod"_qs);
        QCOMPARE(backLabels.size(), 1); // the back field, its value beside its label
        QCOMPARE(m_screen->findAllIn(backLabels.first()->parentItem(), u"CV-42"_qs).size(), 1);
        QVERIFY(!m_screen->find(u"Operațiunea nu a putut fi finalizată."_qs));

        QVERIFY(m_screen->click(u"Adaugă"_qs));
        QVERIFY(m_screen->waitGone(u"Anulează"_qs));
        const QString stored = dataPath(u"Wallet/"_qs + card.idText() + u".pkpass"_qs);
        QVERIFY(QFile::exists(stored));
        QVERIFY(m_screen->find(u"Adaugă în Wallet"_qs)); // the editor stays open
    }

    /// The sheet sends the pass on with the desktop's tools, here stand-ins on PATH that record how
    /// they were called: KDE Connect to the one paired device, a mail with the pass attached, and the
    /// default program, which fails and says why.
    void theSheetSendsThePassWithTheDesktopsTools()
    {
        QTemporaryDir tools;
        const auto tool = [&](const QString &name, const QByteArray &script) {
            QFile file(tools.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n" + script);
            file.close();
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        };
        const QByteArray record = "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/$(basename \"$0\").args\"\n";
        tool(u"kdeconnect-cli"_qs,
             "if [ \"$1\" = --list-available ]; then echo 'a1b2_c3 Telefonul Anei'; exit 0; fi\n" + record);
        tool(u"xdg-email"_qs, record);
        tool(u"xdg-open"_qs, record + "echo 'nu există niciun program pentru acest tip' >&2\nexit 3\n");
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(tools.path()) + ':' + path);
        const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
        const auto recorded = [&](const QString &name) {
            QFile file(tools.filePath(name + u".args"_qs));
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                                  : QStringList();
        };

        openAddPassSheet();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(m_screen->waitFor(u"Trimite cu KDE Connect: Telefonul Anei"_qs, 30000));

        QVERIFY(m_screen->click(u"Trimite cu KDE Connect: Telefonul Anei"_qs));
        QVERIFY(m_screen->waitFor(u"Trimis cu KDE Connect la Telefonul Anei."_qs));
        const QStringList sent = recorded(u"kdeconnect-cli"_qs);
        QCOMPARE(sent.size(), 4);
        QCOMPARE(sent.at(0), u"--share"_qs);
        QCOMPARE(sent.at(2), u"--device"_qs);
        QCOMPARE(sent.at(3), u"a1b2_c3"_qs);
        QFile pass(sent.at(1));
        QVERIFY(pass.open(QIODevice::ReadOnly));
        QVERIFY(pass.fileName().endsWith(u".pkpass"_qs));
        QCOMPARE(pass.read(4), QByteArray("PK\x03\x04"));

        QVERIFY(m_screen->click(u"Trimite prin e-mail"_qs));
        QVERIFY(m_screen->waitFor(u"Programul de e-mail a deschis un mesaj cu pass-ul atașat."_qs));
        QCOMPARE(recorded(u"xdg-email"_qs), (QStringList{u"--attach"_qs, sent.at(1)}));

        QVERIFY(m_screen->click(u"Deschide"_qs));
        QVERIFY(m_screen->waitFor(u"Pass-ul nu a putut fi deschis pe acest calculator (nu există niciun program pentru "
                                  u"acest tip)."_qs));
        QCOMPARE(recorded(u"xdg-open"_qs), QStringList{sent.at(1)});
    }

    /// "Trimite pe telefon": the QR code in the sheet scans back to the link, a phone downloads the
    /// pass from it, the sheet says by whom, and once the sheet is closed nothing listens.
    void aPhoneDownloadsThePassFromTheSheetsQrCode()
    {
        qputenv("TESSERA_LINK_ADDRESS", "127.0.0.1");
        const auto restore = qScopeGuard([] { qunsetenv("TESSERA_LINK_ADDRESS"); });
        openAddPassSheet();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(m_screen->waitFor(u"Trimite pe telefon"_qs, 30000));
        QVERIFY(m_screen->click(u"Trimite pe telefon"_qs));
        QVERIFY(m_screen->waitFor(u"Codul QR al linkului"_qs));
        QQuickItem *qr = m_screen->find(u"Codul QR al linkului"_qs);
        m_screen->reveal(qr);
        QTRY_VERIFY(!qr->property("drawnSize").toSize().isEmpty());
        QVERIFY(m_screen->find(u"Pass-ul trece necriptat prin rețeaua locală."_qs));
        QTest::qWait(300);
        const std::optional<BarcodeScanner::Result> read = BarcodeScanner::scanNow(m_screen->window().grabWindow());
        QVERIFY(read);
        const QUrl link(read->value);
        QCOMPARE(link.scheme(), u"http"_qs);
        QCOMPARE(link.host(), u"127.0.0.1"_qs);
        QVERIFY(m_screen->find(read->value)); // the link in text too

        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(link)));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), u"application/vnd.apple.pkpass"_qs);
        QVERIFY(reply->rawHeader("Content-Disposition").startsWith("attachment"));
        QCOMPARE(reply->readAll().left(4), QByteArray("PK\x03\x04"));
        QVERIFY(m_screen->waitFor(u"Descărcat de 127.0.0.1"_qs));

        QVERIFY(m_screen->click(u"Anulează"_qs));
        QVERIFY(m_screen->waitGone(u"Codul QR al linkului"_qs));
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(link.port()));
        QVERIFY(!socket.waitForConnected(3000));
        QCOMPARE(socket.error(), QAbstractSocket::ConnectionRefusedError);
    }

    /// Once the link is open, its QR code is what a phone pointed at the sheet reads, without
    /// scrolling: it takes the place of the card's own code, here a QR code too.
    void theLinksQrCodeComesFirstInTheSheet_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("phone") << QSize(390, 844);
        QTest::newRow("desktop") << QSize(1280, 900);
    }
    void theLinksQrCodeComesFirstInTheSheet()
    {
        QFETCH(QSize, size);
        qputenv("TESSERA_LINK_ADDRESS", "127.0.0.1");
        const auto restore = qScopeGuard([] { qunsetenv("TESSERA_LINK_ADDRESS"); });
        openAddPassSheet(sampleCard(u"Cafeneaua Verde"_qs, u"CV-42"_qs, BarcodeFormat::qr));
        if (QTest::currentTestFailed())
            return;
        QQuickWindow &window = m_screen->window();
        window.resize(size);
        QTRY_COMPARE(window.size(), size);
        QVERIFY(m_screen->waitFor(u"Trimite pe telefon"_qs, 30000));
        QVERIFY(m_screen->click(u"Trimite pe telefon"_qs));
        QVERIFY(m_screen->waitFor(u"Codul QR al linkului"_qs));
        QQuickItem *qr = m_screen->find(u"Codul QR al linkului"_qs);
        QTRY_VERIFY(!qr->property("drawnSize").toSize().isEmpty());
        QTest::qWait(300);
        const std::optional<BarcodeScanner::Result> read = BarcodeScanner::scanNow(window.grabWindow());
        QVERIFY(read);
        QVERIFY2(read->value.startsWith(u"http://127.0.0.1:"_qs), qPrintable(read->value));
        QVERIFY(QRectF(QPointF(), size).contains(qr->mapRectToScene(QRectF(0, 0, qr->width(), qr->height()))));
        // The link as text can be copied.
        QVERIFY(m_screen->click(u"Copiază"_qs));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), read->value);
    }

    /// The address box's list opens above the sheet and offers loopback last; Escape closes the
    /// list and leaves the sheet open.
    void theAddressListOpensAboveTheSheet()
    {
        openAddPassSheet();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(m_screen->waitFor(u"Trimite pe telefon"_qs, 30000));
        QQuickItem *box = m_screen->find(u"Adresa din rețeaua locală"_qs);
        if (!box)
            QSKIP("this machine has no network address besides loopback");
        const int count = box->property("count").toInt();
        QString loopback;
        QMetaObject::invokeMethod(box, "textAt", Q_RETURN_ARG(QString, loopback), Q_ARG(int, count - 1));
        QCOMPARE(loopback, u"127.0.0.1 (lo)"_qs);
        const auto listEntry = [this](const QString &text) -> QQuickItem * {
            for (QQuickItem *item : m_screen->findAll(text)) {
                if (item->inherits("QQuickItemDelegate"))
                    return item;
            }
            return nullptr;
        };

        m_screen->click(box);
        QTRY_VERIFY(listEntry(loopback));
        QTest::keyClick(&m_screen->window(), Qt::Key_Escape);
        QTRY_VERIFY(!listEntry(loopback));
        QVERIFY(m_screen->find(u"Trimite pe telefon"_qs)); // the sheet stays

        m_screen->click(box);
        QTRY_VERIFY(listEntry(loopback));
        m_screen->click(listEntry(loopback));
        QTRY_COMPARE(box->property("currentIndex").toInt(), count - 1);
        QVERIFY(m_screen->click(u"Trimite pe telefon"_qs));
        QVERIFY(m_screen->waitFor(u"Codul QR al linkului"_qs));
        const QUrl link(m_screen->find(u"Codul QR al linkului"_qs)->property("value").toString());
        QCOMPARE(link.host(), u"127.0.0.1"_qs);
    }

    /// The pass's title shows once in the sheet: the strip Tessera draws carries it.
    void theSheetShowsThePassTitleOnce()
    {
        openAddPassSheet();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(m_screen->waitFor(u"Anulează"_qs, 30000));
        QQuickItem *sheet = popupItemOf(m_screen->find(u"Anulează"_qs));
        QVERIFY(sheet);
        QCOMPARE(m_screen->findAllIn(sheet, u"Cafeneaua Verde"_qs).size(), 0);
    }

    // A signing service that refuses the request, after an app that signed with the right secret
    // in this same process: each app reads the settings for itself. The editor shows the generic
    // text in its error section and the wallet button can be pressed again.
    void refusedSigningShowsTheErrorAndFreesTheButton()
    {
        QString wrong = m_signer.secret();
        wrong[0] = wrong[0] == u'0' ? u'1' : u'0';
        useSigner(wrong);
        CardStyle card;
        card.title = u"Sala"_qs;
        card.barcodeValue = u"401"_qs;
        start({card});
        QVERIFY(m_screen->click(u"Sala"_qs));
        QVERIFY(m_screen->waitFor(u"Adaugă în Wallet"_qs));
        QVERIFY(m_screen->click(u"Adaugă în Wallet"_qs));
        const QString error = u"Operațiunea nu a putut fi finalizată."_qs;
        QVERIFY(m_screen->waitFor(error, 30000));
        QTRY_VERIFY(m_screen->find(u"Adaugă în Wallet"_qs) && m_screen->find(u"Adaugă în Wallet"_qs)->isEnabled());
        QVERIFY(!m_screen->find(u"Anulează"_qs));
        QCOMPARE(m_app->store().cards(), QList<CardStyle>{card});
        QVERIFY(!QFile::exists(dataPath(u"Wallet/"_qs + card.idText() + u".pkpass"_qs)));

        // Pressed again, the error goes away at the press, while the signing service has not yet
        // answered, and comes back with its refusal.
        QVERIFY(m_screen->click(u"Adaugă în Wallet"_qs));
        QVERIFY(!m_screen->find(error));
        QVERIFY(m_screen->waitFor(error, 30000));
    }

    void scanningAPickedPhotoFillsValueAndFormat()
    {
        const QString qr = m_home.filePath(u"Pictures/qr.png"_qs);
        const QString blank = m_home.filePath(u"Pictures/alb.png"_qs);
        const QImage code = drawPassBarcode({u"TESSERA-42"_qs, u"PKBarcodeFormatQR"_qs, u"iso-8859-1"_qs, {}}, 8);
        QVERIFY(code.save(qr, "PNG"));
        QImage white(320, 240, QImage::Format_RGB32);
        white.fill(Qt::white);
        QVERIFY(white.save(blank, "PNG"));

        start();
        QVERIFY(m_screen->click(u"Card nou"_qs));
        QVERIFY(m_screen->waitFor(u"Scanează dintr-o poză"_qs));
        pickPhoto(u"Scanează dintr-o poză"_qs, u"alb.png"_qs);
        QVERIFY(m_screen->waitFor(noCodeMessage, 30000));
        // Said by the barcode fields, right under the scan button.
        QQuickItem *message = m_screen->find(noCodeMessage);
        QQuickItem *scanButton = nullptr;
        for (QQuickItem *item : m_screen->findAll(u"Scanează dintr-o poză"_qs)) {
            if (item->inherits("QQuickAbstractButton"))
                scanButton = item;
        }
        QVERIFY(message && scanButton);
        QCOMPARE(message->parentItem(), scanButton->parentItem());
        QTRY_VERIFY(message->mapToScene({0, 0}).y() >= scanButton->mapToScene({0, scanButton->height()}).y());

        pickPhoto(u"Scanează dintr-o poză"_qs, u"qr.png"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(m_screen->find(u"Valoare cod"_qs)->property("text").toString(), u"TESSERA-42"_qs,
                                  30000);
        QCOMPARE(m_screen->find(u"Format"_qs)->property("displayText").toString(), u"QR"_qs);
        QVERIFY(!m_screen->find(noCodeMessage)); // the new scan cleared it
        QVERIFY(m_app->store().cards().isEmpty());
    }

    void picturesWithUpperCaseExtensionsCanBePicked()
    {
        // Cameras name their files in capitals; Qt Quick's own file dialog matches names by case.
        QImage logo(64, 64, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QVERIFY(logo.save(m_home.filePath(u"Pictures/IMG_0001.JPG"_qs), "JPEG"));
        const QImage code = drawPassBarcode({u"MAJUSCULE-7"_qs, u"PKBarcodeFormatQR"_qs, u"iso-8859-1"_qs, {}}, 8);
        QVERIFY(code.save(m_home.filePath(u"Pictures/COD.PNG"_qs), "PNG"));

        start();
        QVERIFY(m_screen->click(u"Card nou"_qs));
        QVERIFY(m_screen->waitFor(u"Alege logo"_qs));
        pickPhoto(u"Alege logo"_qs, u"IMG_0001.JPG"_qs);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(m_screen->waitFor(u"Șterge logo"_qs, 30000));
        pickPhoto(u"Scanează dintr-o poză"_qs, u"COD.PNG"_qs);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(m_screen->find(u"Valoare cod"_qs)->property("text").toString(), u"MAJUSCULE-7"_qs,
                                  30000);
    }

    /// "Importă" opens a dialog in Documents that lists passes named in capitals; the chosen pass
    /// becomes a card on the list and the summary shows above it.
    void importingAPassShowsItsCardAndTheSummary()
    {
        const QString documents = m_home.filePath(u"Documents"_qs);
        QVERIFY(QDir().mkpath(documents));
        QVERIFY(writePassFile(documents + u"/BILET.PKPASS"_qs));

        start();
        QVERIFY(m_screen->click(u"Importă"_qs));
        QVERIFY(pickerShows(documents));
        QVERIFY(m_screen->waitFor(u"BILET.PKPASS"_qs));
        doubleClickInPicker(u"BILET.PKPASS"_qs);

        QVERIFY(m_screen->waitFor(u"1 card importat."_qs, 30000));
        // The row is laid out at the list's next polish, which may come after the summary's.
        QVERIFY(m_screen->waitFor(u"Librăria Cărturești"_qs));
        QCOMPARE(CardStore(m_session->dataPath({})).cards().size(), 1);
        QVERIFY(m_screen->click(u"Închide"_qs));
        QVERIFY(m_screen->waitGone(u"1 card importat."_qs));
    }

    /// Several files are picked in one go, and a folder other than Documents is reached from the
    /// picker itself.
    void importingSeveralFilesAtOnce()
    {
        const QString elsewhere = m_home.filePath(u"Descărcări"_qs);
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QDir().mkpath(m_home.filePath(u"Documents"_qs)));
        for (const QString &name : {u"unu.pkpass"_qs, u"doi.pkpass"_qs}) {
            QJsonObject json = PassFixtures::passJson(name);
            json[u"organizationName"_qs] = name;
            json[u"logoText"_qs] = name;
            QVERIFY(writePassFile(elsewhere + u'/' + name, PassFixtures::contentFiles(json)));
        }
        start();
        QVERIFY(m_screen->click(u"Importă"_qs));
        QVERIFY(pickerShows(m_home.filePath(u"Documents"_qs)));
        QVERIFY(m_screen->click(u"Dosarul părinte"_qs));
        QVERIFY(m_screen->waitFor(u"Descărcări"_qs));
        QVERIFY(m_screen->click(u"Descărcări"_qs));
        QVERIFY(m_screen->waitFor(u"unu.pkpass"_qs));
        QVERIFY(m_screen->click(u"unu.pkpass"_qs));
        QVERIFY(m_screen->click(u"doi.pkpass"_qs));
        // The picker's "Importă", over the list's.
        QList<QQuickItem *> importButtons = m_screen->findAll(u"Importă"_qs);
        importButtons.removeIf([](QQuickItem *item) { return !item->inherits("QQuickAbstractButton"); });
        QCOMPARE(importButtons.size(), 2);
        m_screen->click(importButtons.constLast());
        QVERIFY(m_screen->waitFor(u"2 carduri importate."_qs, 30000));
        QCOMPARE(CardStore(m_session->dataPath({})).cards().size(), 2);
    }

    /// A double click on a folder opens it and chooses nothing, whatever lies under the pointer
    /// once the folder is shown.
    void doubleClickingAFolderOpensItAndChoosesNothing()
    {
        const QString folder = m_home.filePath(u"Documents/Bilete"_qs);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writePassFile(folder + u"/bilet.pkpass"_qs));

        start();
        QVERIFY(m_screen->click(u"Importă"_qs));
        QVERIFY(pickerShows(m_home.filePath(u"Documents"_qs)));
        QVERIFY(m_screen->waitFor(u"Bilete"_qs));
        QQuickItem *entry = m_screen->find(u"Bilete"_qs);
        const QPointF at = entry->mapToScene({entry->width() / 2, entry->height() / 2});
        // A person's double click: the second click comes once the folder is shown, within the
        // double-click interval of the first, on the file now under the pointer.
        QQuickWindow &window = m_screen->window();
        const int first = QTest::lastMouseTimestamp + 1000;
        const auto mouse = [&](QEvent::Type type, int time) {
            qt_handleMouseEvent(&window, at, window.mapToGlobal(at),
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, type,
                                Qt::NoModifier, time);
        };
        mouse(QEvent::MouseButtonPress, first);
        mouse(QEvent::MouseButtonRelease, first + 60);
        QVERIFY(m_screen->waitFor(u"bilet.pkpass"_qs));
        mouse(QEvent::MouseButtonPress, first + 150);
        mouse(QEvent::MouseButtonRelease, first + 210);
        QTest::lastMouseTimestamp = first + 1000;
        QTest::qWait(200);
        QVERIFY(m_screen->find(u"Dosarul părinte"_qs)); // the picker stays open
        QVERIFY(!m_screen->find(u"✓"_qs)); // with nothing picked
        QVERIFY(m_app->store().cards().isEmpty());

        // The file is chosen by a double click of its own.
        doubleClickInPicker(u"bilet.pkpass"_qs);
        QVERIFY(m_screen->waitFor(u"1 card importat."_qs, 30000));
    }

    /// The import picker's first filter lists a Catima export's catima.csv of its own.
    void aCatimaCsvIsListedForImport()
    {
        const QString documents = m_home.filePath(u"Documents"_qs);
        QVERIFY(QDir().mkpath(documents));
        QFile csv(documents + u"/catima.csv"_qs);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        QVERIFY(csv.write(ImportFixtures::catimaCsvOf(1)) > 0);
        csv.close();

        start();
        QVERIFY(m_screen->click(u"Importă"_qs));
        QVERIFY(pickerShows(documents));
        QVERIFY(m_screen->waitFor(u"catima.csv"_qs));
        doubleClickInPicker(u"catima.csv"_qs);
        QVERIFY(m_screen->waitFor(u"1 card importat. Nu au fost păstrate: 2 grupuri."_qs, 30000));
        QVERIFY(m_screen->waitFor(u"Magazinul 1"_qs));
    }

    /// With no card there is nothing to export: "Exportă" waits for the first card.
    void exportWaitsForACard()
    {
        start();
        QQuickItem *exportButton = m_screen->find(u"Exportă"_qs);
        QVERIFY(exportButton);
        QVERIFY(!exportButton->isEnabled());
        m_app->store().upsert(sampleCard(u"Prima"_qs));
        QTRY_VERIFY(exportButton->isEnabled());
    }

    /// "Exportă" writes the file under the name typed in the picker, in a folder other than
    /// Documents (a path typed whole).
    void exportingWritesTheFileNamedInThePicker()
    {
        QVERIFY(QDir().mkpath(m_home.filePath(u"Documents"_qs)));
        const QString target = m_home.filePath(u"copii de siguranță"_qs);
        QVERIFY(QDir().mkpath(target));
        start({sampleCard(u"De exportat"_qs)});
        QVERIFY(m_screen->click(u"Exportă"_qs));
        QVERIFY(pickerShows(m_home.filePath(u"Documents"_qs)));
        QQuickItem *name = m_screen->find(u"Nume"_qs);
        QVERIFY(name);
        QTRY_COMPARE(name->property("text").toString(), u"carduri-tessera.zip"_qs);
        QVERIFY(m_screen->type(u"Nume"_qs, target + u"/cardurile mele"_qs));
        QVERIFY(m_screen->click(u"Salvează"_qs));
        QVERIFY(m_screen->waitGone(u"Dosarul părinte"_qs));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(target + u"/cardurile mele.zip"_qs), 30000);
        QFile written(target + u"/cardurile mele.zip"_qs);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.read(4) == "PK\x03\x04");
    }

    /// Cards scrolled out of the list are not drawn over what lies above it, on the software
    /// renderer too: at every scroll position, after the window was made narrower, the toolbar
    /// ("Importă", "Exportă", the search field) shows as it did with the list at its top.
    void cardsScrolledOutOfTheListLeaveTheToolbarUncovered()
    {
        QList<CardStyle> cards;
        for (int n = 1; n <= 14; ++n)
            cards << sampleCard(u"Cardul %1"_qs.arg(n), QString::number(n));
        start(cards);
        QQuickWindow &window = m_screen->window();
        const QSize narrow(360, 560);
        window.resize(narrow);
        QTRY_COMPARE(window.size(), narrow);
        QQuickItem *list = nullptr;
        for (QQuickItem *item : m_screen->findAll(u"Cardurile mele"_qs)) {
            if (item->inherits("QQuickListView"))
                list = item;
        }
        QVERIFY(list);
        QTest::qWait(100);
        const int listTop = qRound(list->mapToScene({0, 0}).y());
        QVERIFY(listTop > 60);
        const auto toolbar = [&] { return window.grabWindow().copy(0, 0, narrow.width(), listTop); };
        const QImage shown = toolbar();

        const qreal origin = list->property("originY").toReal() - list->property("topMargin").toReal();
        for (int offset = 0; offset <= 300; offset += 6) {
            window.resize(480, 560);
            QTRY_COMPARE(window.size(), QSize(480, 560));
            list->setProperty("contentY", origin + offset);
            window.resize(narrow);
            QTRY_COMPARE(window.size(), narrow);
            QTest::qWait(20);
            QVERIFY2(toolbar() == shown, qPrintable(u"scrolled by %1"_qs.arg(offset)));
        }
    }

    void swipingTheOnlyCardAwayEmptiesTheList()
    {
        start({sampleCard(u"Singura"_qs)});
        QQuickItem *row = m_screen->find(u"Singura"_qs);
        QVERIFY(row);
        const QPointF centre = row->mapToScene({row->width() / 2, row->height() / 2});
        m_screen->drag(centre + QPointF(120, 0), centre - QPointF(120, 0));
        QVERIFY(m_screen->waitFor(u"Șterge"_qs));
        QVERIFY(m_screen->click(u"Șterge"_qs));
        QVERIFY(m_screen->waitFor(u"Niciun card încă"_qs));
        QVERIFY(m_app->store().cards().isEmpty());
        QCOMPARE(fileBytes(cardsFile()), QByteArray("[]"));
    }

    // The search field and the keyboard.

    void searchIgnoresCaseAndDiacritics_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("no diacritics") << u"libraria"_qs << QStringList{u"Librăria Centrală"_qs};
        QTest::newRow("two words") << u"sala forma"_qs << QStringList{u"Sala Formă"_qs};
        QTest::newRow("capitals and comma-below") << u"ȘTIINȚA"_qs << QStringList{u"Știința Cărții"_qs};
        QTest::newRow("organisation") << u"carturesti"_qs << QStringList{u"Știința Cărții"_qs};
        QTest::newRow("barcode value") << u"4012"_qs << QStringList{u"Sala Formă"_qs};
    }
    void searchIgnoresCaseAndDiacritics()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        CardStyle books = sampleCard(u"Știința Cărții"_qs);
        books.organizationName = u"Cărturești"_qs;
        const QList<CardStyle> cards{sampleCard(u"Librăria Centrală"_qs), sampleCard(u"Sala Formă"_qs, u"401234"_qs),
                                     books};
        start(cards);
        QTest::keyClick(&m_screen->window(), Qt::Key_F, Qt::ControlModifier);
        QQuickItem *field = searchField();
        QVERIFY(field);
        QTRY_VERIFY(field->hasActiveFocus());
        typeKeys(m_screen->window(), query);
        for (const CardStyle &card : cards) {
            if (shown.contains(card.title))
                QTRY_VERIFY(m_screen->find(card.title));
            else
                QVERIFY2(m_screen->waitGone(card.title), qPrintable(card.title));
        }

        // Escape clears the field and brings back the whole list.
        QTest::keyClick(&m_screen->window(), Qt::Key_Escape);
        QCOMPARE(field->property("text").toString(), QString());
        for (const CardStyle &card : cards)
            QVERIFY(m_screen->waitFor(card.title));
    }

    void typingOnTheListSearchesAndNoMatchIsSaid()
    {
        start({sampleCard(u"Prima"_qs), sampleCard(u"A doua"_qs)});
        typeKeys(m_screen->window(), u"zzz"_qs);
        QVERIFY(m_screen->waitFor(u"Niciun card găsit"_qs));
        QCOMPARE(searchField()->property("text").toString(), u"zzz"_qs);
        QVERIFY(!m_screen->find(u"Prima"_qs));
        QVERIFY(!m_screen->find(u"Niciun card încă"_qs)); // the store is not empty
        QTest::keyClick(&m_screen->window(), Qt::Key_Escape);
        QVERIFY(m_screen->waitGone(u"Niciun card găsit"_qs));
        QVERIFY(m_screen->waitFor(u"Prima"_qs));
    }

    /// Keys that type no text start no search: the list stays whole.
    void controlKeysOnTheListStartNoSearch_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
    }
    void controlKeysOnTheListStartNoSearch()
    {
        QFETCH(int, key);
        start({sampleCard(u"Prima"_qs), sampleCard(u"A doua"_qs)});
        QTest::keyClick(&m_screen->window(), Qt::Key(key));
        QTest::qWait(100);
        QCOMPARE(searchField()->property("text").toString(), QString());
        QVERIFY(!m_screen->find(u"Niciun card găsit"_qs));
        QVERIFY(m_screen->find(u"Prima"_qs));
    }

    /// A card saved from the new-card sheet is shown, whatever the search was.
    void aNewCardClearsTheSearch()
    {
        start({sampleCard(u"Prima"_qs)});
        typeKeys(m_screen->window(), u"prima"_qs);
        QTRY_COMPARE(searchField()->property("text").toString(), u"prima"_qs);
        QTest::keyClick(&m_screen->window(), Qt::Key_N, Qt::ControlModifier);
        QVERIFY(m_screen->waitFor(u"Salvează"_qs));
        QVERIFY(m_screen->type(u"Nume card"_qs, u"Cafenea"_qs));
        QVERIFY(m_screen->click(u"Salvează"_qs));
        QVERIFY(m_screen->waitGone(u"Salvează"_qs));
        QTRY_COMPARE(searchField()->property("text").toString(), QString());
        QVERIFY(m_screen->waitFor(u"Cafenea"_qs));
    }

    /// A very long title takes two lines at most and ends in "…", inside its card.
    void aLongTitleStaysInsideItsCard()
    {
        const QString title = QString(u"Cardul de fidelitate al magazinului cu un nume foarte lung "_qs).repeated(4);
        start({sampleCard(title), sampleCard(u"A doua"_qs)});
        QQuickItem *text = nullptr;
        for (QQuickItem *item : m_screen->findAll(title)) {
            if (item->inherits("QQuickText"))
                text = item;
        }
        QVERIFY(text);
        QVERIFY(text->property("truncated").toBool());
        QVERIFY(text->property("lineCount").toInt() <= 2);
    }

    void keysDeleteTheSelectedCardOfAFilteredList()
    {
        start(
            {sampleCard(u"Cafea 1"_qs), sampleCard(u"Ceai"_qs), sampleCard(u"Cafea 2"_qs), sampleCard(u"Cafea 3"_qs)});
        typeKeys(m_screen->window(), u"cafea"_qs);
        QVERIFY(m_screen->waitGone(u"Ceai"_qs));
        // Back on the list, the second shown row is "Cafea 2", the third card of the store.
        QTest::keyClick(&m_screen->window(), Qt::Key_Down);
        QTest::keyClick(&m_screen->window(), Qt::Key_Down);
        QTest::keyClick(&m_screen->window(), Qt::Key_Delete);
        QVERIFY(m_screen->waitFor(u"Card șters"_qs));
        QCOMPARE(titlesOf(m_app->store().cards()), (QStringList{u"Cafea 1"_qs, u"Ceai"_qs, u"Cafea 3"_qs}));
        QCOMPARE(titlesOf(CardStore(m_session->dataDirectory()).cards()), titlesOf(m_app->store().cards()));
    }

    void keysOpenTheSelectedCardAndTheNewCardSheet()
    {
        start({sampleCard(u"Prima"_qs), sampleCard(u"A doua"_qs), sampleCard(u"A treia"_qs)});
        QQuickWindow &window = m_screen->window();
        QTest::keyClick(&window, Qt::Key_Down);
        QTest::keyClick(&window, Qt::Key_Return);
        QVERIFY(m_screen->waitFor(u"Salvează"_qs));
        QTRY_VERIFY(titleBar(u"A doua"_qs));

        // Escape goes back; the selection is where it was.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(m_screen->waitGone(u"Salvează"_qs));
        QTest::keyClick(&window, Qt::Key_Down);
        QTest::keyClick(&window, Qt::Key_Enter);
        QTRY_VERIFY(titleBar(u"A treia"_qs));

        // Ctrl+S saves and closes the editor.
        QVERIFY(m_screen->type(u"Nume card"_qs, u"A treia, schimbată"_qs));
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(m_screen->waitGone(u"Salvează"_qs));
        QCOMPARE(m_app->store().cards().at(2).title, u"A treia, schimbată"_qs);

        // Ctrl+N opens the new-card sheet, Ctrl+S in it stores the card.
        QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(m_screen->waitFor(u"Salvează"_qs));
        QVERIFY(titleBar(u"Card nou"_qs));
        QVERIFY(m_screen->type(u"Valoare cod"_qs, u"4"_qs));
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(m_screen->waitGone(u"Salvează"_qs));
        QCOMPARE(m_app->store().cards().size(), 4);
    }

    void everyControlHasAnAccessibleName()
    {
        start({sampleCard(u"Prima"_qs, u"1"_qs)});
        const auto unnamedFocusable = [this] {
            QStringList unnamed;
            QList<QQuickItem *> pending{m_screen->window().contentItem()};
            while (!pending.isEmpty()) {
                QQuickItem *item = pending.takeLast();
                if (!item->isVisible())
                    continue;
                if (item->activeFocusOnTab()) {
                    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
                    if (!iface || iface->text(QAccessible::Name).isEmpty())
                        unnamed << QString::fromLatin1(item->metaObject()->className());
                }
                pending.append(item->childItems());
            }
            return unnamed;
        };
        QCOMPARE(unnamedFocusable(), QStringList());
        QVERIFY(m_screen->click(u"Prima"_qs));
        QVERIFY(m_screen->waitFor(u"Salvează"_qs));
        QCOMPARE(unnamedFocusable(), QStringList());
    }

    // Undo of a deletion.

    void undoPutsTheCardBackInItsPlace_data()
    {
        QTest::addColumn<bool>("bySwipe");
        QTest::addColumn<bool>("byKeys"); // Ctrl+Z instead of "Anulează"
        QTest::newRow("delete key") << false << false;
        QTest::newRow("swipe") << true << false;
        QTest::newRow("delete key, Ctrl+Z") << false << true;
    }
    void undoPutsTheCardBackInItsPlace()
    {
        QFETCH(bool, bySwipe);
        QFETCH(bool, byKeys);
        start({sampleCard(u"Prima"_qs), sampleCard(u"A doua"_qs), sampleCard(u"A treia"_qs)});
        const QByteArray before = fileBytes(cardsFile());
        if (bySwipe) {
            QQuickItem *row = m_screen->find(u"A doua"_qs);
            QVERIFY(row);
            const QPointF centre = row->mapToScene({row->width() / 2, row->height() / 2});
            m_screen->drag(centre + QPointF(120, 0), centre - QPointF(120, 0));
            QVERIFY(m_screen->waitFor(u"Șterge"_qs));
            QVERIFY(m_screen->click(u"Șterge"_qs));
        } else {
            QTest::keyClick(&m_screen->window(), Qt::Key_Down);
            QTest::keyClick(&m_screen->window(), Qt::Key_Delete);
        }
        QVERIFY(m_screen->waitFor(u"Card șters"_qs));
        // The deletion is saved at once.
        QCOMPARE(titlesOf(CardStore(m_session->dataDirectory()).cards()), (QStringList{u"Prima"_qs, u"A treia"_qs}));

        if (byKeys)
            QTest::keyClick(&m_screen->window(), Qt::Key_Z, Qt::ControlModifier);
        else
            QVERIFY(m_screen->click(u"Anulează"_qs));
        QVERIFY(m_screen->waitGone(u"Card șters"_qs));
        QCOMPARE(titlesOf(m_app->store().cards()), (QStringList{u"Prima"_qs, u"A doua"_qs, u"A treia"_qs}));
        QCOMPARE(fileBytes(cardsFile()), before);
        QQuickItem *first = m_screen->find(u"Prima"_qs);
        QQuickItem *second = m_screen->find(u"A doua"_qs);
        QVERIFY(first && second);
        QVERIFY(second->mapToScene({0, 0}).y() > first->mapToScene({0, 0}).y());
    }

    void theUndoOfferGoesAwayAfterTenSeconds()
    {
        start({sampleCard(u"Prima"_qs), sampleCard(u"A doua"_qs)});
        QTest::keyClick(&m_screen->window(), Qt::Key_Delete);
        QVERIFY(m_screen->waitFor(u"Card șters"_qs));
        QVERIFY(!m_screen->waitGone(u"Card șters"_qs, 9000));
        QVERIFY(m_screen->waitGone(u"Card șters"_qs, 3000));
        QCOMPARE(titlesOf(m_app->store().cards()), QStringList{u"A doua"_qs});
    }

    /// Ctrl+Q closes the window from the list and from a sheet over it.
    void ctrlQClosesTheWindow_data()
    {
        QTest::addColumn<bool>("fromSheet");
        QTest::newRow("list") << false;
        QTest::newRow("new-card sheet") << true;
    }
    void ctrlQClosesTheWindow()
    {
        QFETCH(bool, fromSheet);
        start({sampleCard(u"Prima"_qs)});
        if (fromSheet) {
            QTest::keyClick(&m_screen->window(), Qt::Key_N, Qt::ControlModifier);
            QVERIFY(m_screen->waitFor(u"Salvează"_qs));
        }
        QTest::keyClick(&m_screen->window(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!m_screen->window().isVisible());
    }

    // "Arată codul": the drawn code is read back by the scanner.

    void theShownCodeScansBackToTheValue_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("fromList");
        QTest::newRow("QR, from the editor") << int(BarcodeFormat::qr) << u"TESSERA-Ș-42"_qs << false;
        QTest::newRow("Code 128, from the list") << int(BarcodeFormat::code128) << u"401234567890"_qs << true;
        QTest::newRow("PDF417, from the list") << int(BarcodeFormat::pdf417) << u"PDF-417-CARD"_qs << true;
        QTest::newRow("Aztec, from the editor") << int(BarcodeFormat::aztec) << u"AZ-9"_qs << false;
    }
    void theShownCodeScansBackToTheValue()
    {
        QFETCH(int, format);
        QFETCH(QString, value);
        QFETCH(bool, fromList);
        start({sampleCard(u"Prima"_qs, u"1"_qs), sampleCard(u"Sala"_qs, value, BarcodeFormat(format))});
        if (fromList) {
            QTest::keyClick(&m_screen->window(), Qt::Key_Down);
            QTest::keyClick(&m_screen->window(), Qt::Key_Space);
        } else {
            QVERIFY(m_screen->click(u"Sala"_qs));
            QVERIFY(m_screen->waitFor(u"Arată codul"_qs));
            QVERIFY(m_screen->click(u"Arată codul"_qs));
        }
        QVERIFY(m_screen->waitFor(u"Codul cardului"_qs));
        QQuickItem *code = m_screen->find(u"Codul cardului"_qs);
        QTRY_VERIFY(!code->property("drawnSize").toSize().isEmpty());
        QVERIFY(m_screen->find(value)); // the value in text
        // Large: the code takes most of the window's width or height; a linear code the width, its
        // quiet zones included, with bars half as high.
        const QSize drawn = code->property("drawnSize").toSize();
        const int width = m_screen->window().width();
        if (format == int(BarcodeFormat::code128))
            QVERIFY2(drawn.width() >= width * 0.9 && drawn.height() >= drawn.width() / 2 - 1,
                     qPrintable(u"%1x%2"_qs.arg(drawn.width()).arg(drawn.height())));
        else
            QVERIFY2(drawn.width() > width * 0.6 || drawn.height() > m_screen->window().height() * 0.4,
                     qPrintable(u"%1x%2"_qs.arg(drawn.width()).arg(drawn.height())));

        QTest::qWait(100); // one frame with the view fully drawn
        const QImage screen = m_screen->window().grabWindow();
        const std::optional<BarcodeScanner::Result> read = BarcodeScanner::scanNow(screen);
        QVERIFY(read);
        QCOMPARE(read->value, value);
        QCOMPARE(int(read->format), format);

        QVERIFY(m_screen->click(u"Gata"_qs));
        QVERIFY(m_screen->waitGone(u"Codul cardului"_qs));
    }

    /// "Pentru Catima" on the row menu draws the card's share link as a QR code that scans back to
    /// the link; a card without a number says why it has none.
    void theCatimaLinkScansBackToTheLink()
    {
        const CardStyle card = sampleCard(u"Farmacia & Co"_qs, u"12345"_qs, BarcodeFormat::code128);
        start({card, sampleCard(u"Fără cod"_qs, QString())});
        QTest::keyClick(&m_screen->window(), Qt::Key_Menu);
        QVERIFY(m_screen->waitFor(u"Pentru Catima"_qs));
        QVERIFY(m_screen->click(u"Pentru Catima"_qs));
        QVERIFY(m_screen->waitFor(u"Codul cardului"_qs));
        QTRY_VERIFY(!m_screen->find(u"Codul cardului"_qs)->property("drawnSize").toSize().isEmpty());
        QTest::qWait(100);
        const std::optional<BarcodeScanner::Result> read = BarcodeScanner::scanNow(m_screen->window().grabWindow());
        QVERIFY(read);
        QCOMPARE(read->value, *CatimaShareLink::link(card));
        QCOMPARE(read->format, BarcodeFormat::qr);
        QVERIFY(m_screen->click(u"Gata"_qs));
        QVERIFY(m_screen->waitGone(u"Codul cardului"_qs));

        QTest::keyClick(&m_screen->window(), Qt::Key_Down);
        QTest::keyClick(&m_screen->window(), Qt::Key_Menu);
        QVERIFY(m_screen->waitFor(u"Pentru Catima: cardul nu are cod"_qs));
        QVERIFY(!m_screen->find(u"Pentru Catima: cardul nu are cod"_qs)->isEnabled());
    }

    /// Ctrl+V on the list imports the Catima share links on the clipboard, as Catima shares them.
    void pastingACatimaLinkImportsItsCard()
    {
        start({sampleCard(u"Prima"_qs)});
        const CardStyle shared = sampleCard(u"Bibliotecă"_qs, u"B-77"_qs);
        QGuiApplication::clipboard()->setText(u"I want to share a card with you\n\nBibliotecă: "_qs
                                              + *CatimaShareLink::link(shared));
        QTest::keyClick(&m_screen->window(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(m_screen->waitFor(u"1 card importat."_qs, 30000));
        QTRY_COMPARE(titlesOf(m_app->store().cards()), (QStringList{u"Prima"_qs, u"Bibliotecă"_qs}));
        // Text without a link says so.
        QGuiApplication::clipboard()->setText(u"nimic de importat"_qs);
        QTest::keyClick(&m_screen->window(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(m_screen->waitFor(u"Textul nu conține niciun link de partajare Catima."_qs));
    }

    void aValueTheFormatCannotCarryIsExplained()
    {
        start({sampleCard(u"Librărie"_qs, u"Librărie-7"_qs, BarcodeFormat::code128)});
        QVERIFY(m_screen->click(u"Librărie"_qs));
        QVERIFY(m_screen->waitFor(u"Arată codul"_qs));
        QVERIFY(m_screen->click(u"Arată codul"_qs));
        const QString why = u"Codul nu poate fi desenat: Code 128 primește doar litere fără diacritice, cifre și semne "
                            u"de bază, iar valoarea conține „ă”."_qs;
        QVERIFY(m_screen->waitFor(why));
        QVERIFY(!m_screen->find(u"Codul cardului"_qs));
    }

    // The window.

    void theWindowIsResizableAndKeepsItsSizeBetweenRuns()
    {
        start({sampleCard(u"Prima"_qs)});
        QQuickWindow *window = &m_screen->window();
        QCOMPARE(window->minimumSize(), QSize(360, 560));
        // Wider than the screens' 720 (the offscreen screen is 800 x 600).
        window->resize(780, 580);
        QTRY_COMPARE(window->size(), QSize(780, 580));
        // On a wide window the list keeps a comfortable width, centred.
        QQuickItem *list = nullptr;
        for (QQuickItem *item : m_screen->findAll(u"Cardurile mele"_qs)) {
            if (item->inherits("QQuickListView"))
                list = item;
        }
        QVERIFY(list);
        QTRY_COMPARE(list->width(), 720.0);
        QCOMPARE(list->mapToScene({0, 0}).x(), 30.0);

        QVERIFY(window->close());
        QVERIFY(QFile::exists(WindowState::filePath()));
        QVERIFY(!QFile::exists(m_home.filePath(u".config/tessera/tessera.conf"_qs)));
        m_screen = nullptr;
        m_app = nullptr;
        m_session.reset();
        start();
        QTRY_COMPARE(m_screen->window().size(), QSize(780, 580));
    }

    void anUnreadableCardsFileIsNamedUntilASaveSucceeds()
    {
        use(std::make_unique<AppSession>(QByteArray("nu este JSON")));
        const QStringList kept = QDir(m_session->dataDirectory()).entryList({u"cards.json.unreadable-*"_qs});
        QCOMPARE(kept.size(), 1);
        const QString notice = u"Fișierul cards.json nu a putut fi citit; cardurile vechi sunt păstrate în %1."_qs.arg(
            dataPath(kept.first()));
        QVERIFY(m_screen->find(notice));
        QVERIFY(m_screen->find(u"Niciun card încă"_qs));

        QVERIFY(m_screen->click(u"Card nou"_qs));
        QVERIFY(m_screen->waitFor(u"Salvează"_qs));
        QVERIFY(m_screen->type(u"Nume card"_qs, u"Primul"_qs));
        QVERIFY(m_screen->click(u"Salvează"_qs));
        QVERIFY(m_screen->waitGone(notice));
        QCOMPARE(fileBytes(dataPath(kept.first())), QByteArray("nu este JSON"));
    }

    void aFailedSaveIsShownUntilASaveSucceeds()
    {
        start({sampleCard(u"Prima"_qs)});
        // A folder where cards.json belongs: the new file cannot be renamed over it.
        QVERIFY(QFile::remove(cardsFile()));
        QVERIFY(QDir().mkdir(cardsFile()));
        m_app->store().upsert(sampleCard(u"A doua"_qs));
        const QString error = m_app->store().saveError();
        QVERIFY(!error.isEmpty());
        QVERIFY(m_screen->waitFor(error));
        QVERIFY(m_screen->find(u"A doua"_qs)); // the change is kept in memory

        QVERIFY(QDir().rmdir(cardsFile()));
        m_app->store().upsert(sampleCard(u"A treia"_qs));
        QVERIFY(m_screen->waitGone(error));
        QCOMPARE(CardStore(m_session->dataDirectory()).cards().size(), 3);
    }
};

QTEST_MAIN(TestAppScreens)
#include "tst_appscreens.moc"
