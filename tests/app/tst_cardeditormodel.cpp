// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/CardEditorModel.h"
#include "app/viewmodels/CardVisuals.h"
#include "app/viewmodels/PassBarcodeImage.h"
#include "app/viewmodels/WalletHandOff.h"
#include "model/CardStore.h"
#include "pass/PngEncoding.h"
#include "services/signing/SigningError.h"
#include "services/signing/SigningSession.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroTimer>

using namespace tessera;

namespace {

// Runs CardEditorModel against a real CardStore in a temporary folder: starting on a card, editing
// its fields, saving, loading a logo, scanning a code from a picture and handing the card to the
// wallet. init() gives each test a new store with no saved list, and editorFor() returns an editor
// attached to that store and begun on a given card. Loading, scanning and the hand-off end with a
// signal, so a test creates its QSignalSpy before starting the work and lets a QTRY macro run the
// event loop before it looks at the result. Slots ending in _data supply the rows for the test of
// the same name.
const QString noCodeMessage = QStringLiteral("Nu am putut citi niciun cod de bare din poza asta.");

// Returns an empty URL if the file cannot be opened or is only partly written. The QFile is closed
// when it goes out of scope, so the bytes are on disk before the caller can use the URL.
QUrl writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return QUrl::fromLocalFile(file.fileName());
}

QByteArray pictureOf(const QImage &image)
{
    return pass::encodePng(image);
}

// A plain white 300 by 200 PNG with two uses: a valid logo small enough to be taken as it is, and
// a readable picture in which a scan finds no code.
QByteArray blankPicture()
{
    QImage white(300, 200, QImage::Format_RGB32);
    white.fill(Qt::white);
    return pictureOf(white);
}

} // namespace

class TestCardEditorModel : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole run, holding just the store's files; tests that need pictures or
    // other files make their own QTemporaryDir.
    QTemporaryDir m_dir;
    // Editors get this as a raw pointer, so it must outlive them. They are locals of a test and
    // are gone by the time init() replaces the store.
    std::unique_ptr<CardStore> m_store;

    // begin() takes the card itself, so the card need not be in the store. Several tests count on
    // this when they check that the store is still empty after an edit.
    [[nodiscard]] std::unique_ptr<CardEditorModel> editorFor(const CardStyle &card)
    {
        auto editor = std::make_unique<CardEditorModel>();
        editor->setStore(m_store.get());
        editor->begin(card);
        return editor;
    }

private Q_SLOTS:
    // Test mode moves the writable standard locations to test folders, so a run does not touch the
    // user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        QVERIFY(m_dir.isValid());
        // The folder outlives each test, so the list the last one saved has to go before the new
        // CardStore is built on it. The result is ignored because there is no file yet on the
        // first run.
        QFile::remove(m_dir.filePath(u"cards.json"_qs));
        m_store = std::make_unique<CardStore>(m_dir.path());
    }

    // Follows the order QML uses: properties are set first, and componentComplete() then decides
    // between the stored card and a new one. The card is read only after that call.
    void completedFromQmlTakesTheStoredCardOrANewOne()
    {
        CardStyle stored;
        stored.title = u"Sala"_qs;
        m_store->upsert(stored);

        CardEditorModel existing;
        existing.classBegin();
        existing.setStore(m_store.get());
        // The ID is passed in lower case, so finding the stored card must not depend on the letter
        // case of the text.
        existing.setCardId(stored.idText().toLower());
        existing.componentComplete();
        QCOMPARE(existing.card(), stored);

        CardEditorModel first;
        first.setStore(m_store.get());
        // With no card ID set, completion starts a new card. Two such editors are needed to show
        // that each new card gets its own ID, because a fixed ID would look fine with one.
        first.componentComplete();
        CardEditorModel second;
        second.setStore(m_store.get());
        second.componentComplete();
        QCOMPARE(first.card().title, QString()); // "Card nou" is the field's placeholder
        QVERIFY(!first.isModified());
        QCOMPARE(first.card().barcodeFormat, BarcodeFormat::code128);
        QCOMPARE(first.card().backgroundColorHex, u"#1C1C1E"_qs);
        QVERIFY(first.card().id != second.card().id);
        // Still only the card stored at the top: starting a new card does not put it in the store.
        QCOMPARE(m_store->cards().size(), 1);
    }

    void titleFollowsTheNameField()
    {
        CardStyle card;
        // Cleared explicitly, so the test does not depend on the title a default CardStyle
        // carries.
        card.title.clear();
        const auto editor = editorFor(card);
        QCOMPARE(editor->screenTitle(), u"Card nou"_qs);
        editor->setTitle(u"C"_qs);
        QCOMPARE(editor->screenTitle(), u"C"_qs);
        editor->setTitle({});
        QCOMPARE(editor->screenTitle(), u"Card nou"_qs);
    }

    void walletButtonNeedsABarcodeValue()
    {
        CardStyle card;
        card.title = u"Plin"_qs;
        card.organizationName = u"Org"_qs;
        // Title, organisation and logo are all filled in, which leaves the missing barcode value
        // as the one thing that can keep the button disabled.
        card.logoImageData = blankPicture();
        const auto editor = editorFor(card);
        QSignalSpy changed(editor.get(), &CardEditorModel::canAddToWalletChanged);
        QVERIFY(!editor->canAddToWallet());
        editor->setBarcodeValue(u"7"_qs);
        QVERIFY(editor->canAddToWallet());
        // One signal for the single step from disabled to enabled. The spy was made after begin(),
        // so nothing sent while the card was being set up is counted.
        QCOMPARE(changed.count(), 1);
    }

    void colourPickersWriteHexIntoTheirOwnField()
    {
        const CardStyle card;
        const auto editor = editorFor(card);
        // Hue 0.5 is 180 degrees, which at full saturation and value is cyan, so the text is
        // #00FFFF. The half-transparent alpha has to be dropped, as the field holds only six hex
        // digits.
        editor->setBackgroundColor(QColor::fromHsvF(0.5, 1.0, 1.0, 0.5));
        QCOMPARE(editor->card().backgroundColorHex, u"#00FFFF"_qs);
        editor->setForegroundColor(QColor(0x12, 0x34, 0x56));
        QCOMPARE(editor->card().foregroundColorHex, u"#123456"_qs);
        // Comparing the whole card, and not just the two colours, also catches a setter that
        // writes into another field.
        CardStyle expected = card;
        expected.backgroundColorHex = u"#00FFFF"_qs;
        expected.foregroundColorHex = u"#123456"_qs;
        QCOMPARE(editor->card(), expected);
    }

    void gradientOffKeepsTheSecondColour()
    {
        CardStyle card;
        card.backgroundColorHex2 = u"#ABCDEF"_qs;
        const auto editor = editorFor(card);
        // Turning the gradient off changes only the switch. The second colour stays in the card,
        // so turning the gradient on again shows the same colour as before.
        editor->setUseGradient(false);
        QCOMPARE(editor->card().backgroundColorHex2, u"#ABCDEF"_qs);
        editor->setUseGradient(true);
        QCOMPARE(editor->backgroundColor2(), QColor(0xAB, 0xCD, 0xEF));
    }

    void formatPickerOffersTheFourFormatsInOrder()
    {
        const auto editor = editorFor(CardStyle());
        QCOMPARE(editor->formatLabels(), (QStringList{u"QR"_qs, u"PDF417"_qs, u"Aztec"_qs, u"Code 128"_qs}));
        // A default card uses Code 128, the last of the four labels, hence index 3.
        QCOMPARE(editor->barcodeFormatIndex(), 3);
        editor->setBarcodeFormatIndex(2);
        QCOMPARE(editor->card().barcodeFormat, BarcodeFormat::aztec);
        // Valid indexes run from 0 to 3. An index of 7 is ignored, and the Aztec chosen just
        // before stays.
        editor->setBarcodeFormatIndex(7);
        QCOMPARE(editor->card().barcodeFormat, BarcodeFormat::aztec);
    }

    /// A card needs a title or a code to be stored; an empty title is stored as "Card nou".
    void saveStoresACardWithATitleOrACode_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("storedTitle"); // empty: refused
        QTest::newRow("title only") << u"Sala"_qs << QString() << u"Sala"_qs;
        QTest::newRow("code only") << QString() << u"401"_qs << u"Card nou"_qs;
        // Two spaces count as no title, but the code is enough to store the card, which then gets
        // the placeholder as its title.
        QTest::newRow("blank title, code") << u"  "_qs << u"401"_qs << u"Card nou"_qs;
        QTest::newRow("neither") << QString() << QString() << QString();
        // A space and a tab both count as empty, so this row is refused just like the one with
        // nothing typed.
        QTest::newRow("blanks only") << u" "_qs << u"\t"_qs << QString();
    }
    void saveStoresACardWithATitleOrACode()
    {
        QFETCH(QString, title);
        QFETCH(QString, barcode);
        QFETCH(QString, storedTitle);
        CardStyle card;
        card.title.clear();
        const auto editor = editorFor(card);
        QSignalSpy close(editor.get(), &CardEditorModel::closeRequested);
        // In the "neither" row the title stays empty, so this edit is what makes isModified() true
        // after the refusal. It also shows that an organisation alone is not enough to store a
        // card.
        editor->setOrganizationName(u"Org"_qs);
        editor->setTitle(title);
        editor->setBarcodeValue(barcode);
        editor->saveAndClose();
        if (storedTitle.isEmpty()) {
            QCOMPARE(close.count(), 0);
            QVERIFY(m_store->cards().isEmpty());
            // init() removed the list, so a cards.json here would mean that the refused save had
            // still written to disk.
            QVERIFY(!QFile::exists(m_dir.filePath(u"cards.json"_qs)));
            QVERIFY(!editor->saveError().isEmpty());
            QVERIFY(!editor->saveError().contains(u'\n'));
            QVERIFY(editor->isModified());
            editor->setTitle(u"Sala"_qs); // an edit clears the refusal
            QVERIFY(editor->saveError().isEmpty());
            return;
        }
        QCOMPARE(close.count(), 1);
        QVERIFY(editor->saveError().isEmpty());
        // In the "code only" row the store holds "Card nou" while the field stays empty. The card
        // still counts as saved, so a substituted title must not show up as an edit.
        QVERIFY(!editor->isModified());
        QCOMPARE(m_store->cards().size(), 1);
        QCOMPARE(m_store->cards().first().organizationName, u"Org"_qs);
        QCOMPARE(m_store->cards().first().title, storedTitle);
        QCOMPARE(editor->card().title, title); // the field keeps what was typed
        // A second store built on the same folder reads the file back, which proves that the card
        // reached the disk and not only the list in memory.
        QCOMPARE(CardStore(m_dir.path()).cards(), m_store->cards());
    }

    /// isModified says whether leaving would drop edits: an edit sets it, undoing the edit or
    /// storing the card clears it.
    void modifiedFollowsTheEditsSinceTheLastStore()
    {
        CardStyle card;
        card.title = u"Sala"_qs;
        card.barcodeValue = u"1"_qs;
        m_store->upsert(card);
        const auto editor = editorFor(card);
        QSignalSpy changed(editor.get(), &CardEditorModel::isModifiedChanged);
        QVERIFY(!editor->isModified());
        editor->setTitle(u"Sala"_qs); // the same text: no edit
        QVERIFY(!editor->isModified());
        editor->setBackgroundColor(QColor(0x10, 0x20, 0x30));
        QVERIFY(editor->isModified());
        // The hex text is turned into a QColor and back into text here. The result must equal the
        // original text, or undoing the colour by hand would still count as an edit.
        editor->setBackgroundColor(CardVisuals::colorOf(card.backgroundColorHex)); // back as it was
        QVERIFY(!editor->isModified());
        editor->setUseGradient(!card.useGradient);
        QVERIFY(editor->isModified());
        // This hand-off ends at once and does nothing, so the storing done by addToWallet() is all
        // that can clear the modified state.
        editor->setHandOff([](CardStyle) -> QCoro::Task<void> { co_return; });
        QSignalSpy finished(editor.get(), &CardEditorModel::addFinished);
        editor->addToWallet(); // stores the working copy
        QVERIFY(!editor->isModified());
        QTRY_COMPARE(finished.count(), 1);
        // The four changes are colour edited, colour restored, gradient switched, card stored.
        // Setting the same title again must not add a fifth.
        QCOMPARE(changed.count(), 4);
    }

    void logoIsTheFileAsLoadedAndRemovalKeepsTheSelection()
    {
        QTemporaryDir files;
        const QByteArray picture = blankPicture();
        const QUrl file = writeFile(files, u"logo.png"_qs, picture);
        const auto editor = editorFor(CardStyle());
        QSignalSpy loaded(editor.get(), &CardEditorModel::logoLoaded);
        editor->selectLogoPhoto(file);
        QTRY_COMPARE(loaded.count(), 1);
        // The logo holds the same bytes as the file; a picture that is small enough is not encoded
        // again.
        QCOMPARE(editor->card().logoImageData, std::optional<QByteArray>(picture));
        QVERIFY(editor->hasLogo());
        QVERIFY(!editor->logoSource().isEmpty());

        editor->removeLogo();
        QVERIFY(!editor->hasLogo());
        editor->selectLogoPhoto(file); // the same selection: no new load
        // A signal that must not come cannot be waited for, so the test gives an unwanted load 300
        // ms to show itself.
        QTest::qWait(300);
        QCOMPARE(loaded.count(), 1);
        QVERIFY(!editor->hasLogo());
        // Loading and removing a logo change only the working copy; nothing is stored until a
        // save.
        QVERIFY(m_store->cards().isEmpty());
    }

    /// A file that is not a picture of sane size leaves the old logo, and says why in one line.
    void aFileThatIsNotALogoLeavesTheOldOne_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Only the start of the message is compared. What follows the colon may differ between the
        // rows, but it has to stay on one line.
        QTest::addColumn<QString>("reason");
        QTest::newRow("text") << QByteArrayLiteral("nu este o poză") << u"Logoul nu a fost schimbat: "_qs;
        // Starts with the eight-byte PNG signature, followed by 2 << 20 = 2097152 zero bytes, so a
        // look at the first bytes alone would take it for a picture.
        QTest::newRow("too many bytes") << QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(2 << 20, '\0')
                                        << u"Logoul nu a fost schimbat: "_qs;
    }
    void aFileThatIsNotALogoLeavesTheOldOne()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir files;
        CardStyle card;
        card.logoImageData = blankPicture();
        const auto editor = editorFor(card);
        QSignalSpy loaded(editor.get(), &CardEditorModel::logoLoaded);
        editor->selectLogoPhoto(writeFile(files, u"logo.png"_qs, bytes));
        // logoLoaded is sent for a refused file too, so it marks the end of a load and not its
        // success.
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(editor->card().logoImageData, card.logoImageData);
        QVERIFY2(editor->logoError().startsWith(reason), qPrintable(editor->logoError()));
        QCOMPARE(editor->logoError().count(u'\n'), 0);
        // A refused logo is reported by logoError() and leaves the general error message empty.
        QVERIFY(editor->errorMessage().isEmpty());
    }

    /// Each logo action clears the lines the one before it left: a refused file, then a photo made
    /// smaller, then a logo taken as it is, then a removal.
    void eachLogoActionClearsTheLastOnesLines()
    {
        QTemporaryDir files;
        QImage photo(3000, 2000, QImage::Format_RGB32);
        photo.fill(qRgb(30, 120, 200));
        const auto editor = editorFor(CardStyle());
        QSignalSpy loaded(editor.get(), &CardEditorModel::logoLoaded);

        // Each step uses a new file name, because selecting the same file again starts no new load
        // and the count would not move.
        editor->selectLogoPhoto(writeFile(files, u"text.png"_qs, QByteArrayLiteral("nu este o poză")));
        QTRY_COMPARE(loaded.count(), 1);
        QVERIFY(!editor->logoError().isEmpty());
        QVERIFY(editor->logoNotice().isEmpty());

        editor->selectLogoPhoto(writeFile(files, u"mare.png"_qs, pictureOf(photo)));
        QVERIFY(editor->logoError().isEmpty()); // cleared at once, while the photo loads
        // The photo has 3000 x 2000 = 6 million pixels to decode and scale, so this wait allows
        // far more than the default time.
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, 30000);
        QVERIFY(editor->logoError().isEmpty());
        QVERIFY(!editor->logoNotice().isEmpty());

        editor->selectLogoPhoto(writeFile(files, u"logo.png"_qs, blankPicture()));
        QTRY_COMPARE(loaded.count(), 3);
        QVERIFY(editor->logoError().isEmpty());
        QVERIFY(editor->logoNotice().isEmpty());

        // Refused once more, so that the removal below has an error line to clear.
        editor->selectLogoPhoto(writeFile(files, u"text2.png"_qs, QByteArrayLiteral("tot nu")));
        QTRY_COMPARE(loaded.count(), 4);
        QVERIFY(!editor->logoError().isEmpty());
        editor->removeLogo();
        QVERIFY(editor->logoError().isEmpty());
        QVERIFY(editor->notice().isEmpty());
        QVERIFY(editor->errorMessage().isEmpty());
    }

    /// A photo too large for a logo is made smaller, and the editor says so.
    void aLargePhotoIsMadeSmaller()
    {
        QTemporaryDir files;
        QImage photo(3000, 2000, QImage::Format_RGB32);
        photo.fill(qRgb(30, 120, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // Saved by Qt itself and not through pictureOf(), so the photo does not come from the
        // project's own PNG encoder.
        QVERIFY(buffer.open(QIODevice::WriteOnly) && photo.save(&buffer, "PNG"));
        const auto editor = editorFor(CardStyle());
        QSignalSpy loaded(editor.get(), &CardEditorModel::logoLoaded);
        editor->selectLogoPhoto(writeFile(files, u"poza.png"_qs, bytes));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 30000);
        // Has to come before the next line, which dereferences the optional logo bytes; a failed
        // QVERIFY leaves the test here.
        QVERIFY(editor->hasLogo());
        const QImage logo = QImage::fromData(*editor->card().logoImageData);
        // The longer side comes down from 3000 to 1024. The shorter one becomes 2000 x 1024 / 3000
        // = 682.67, which is cut to 682 and not rounded up to 683.
        QCOMPARE(logo.size(), QSize(1024, 682));
        QVERIFY(!editor->logoNotice().isEmpty());
        QVERIFY(editor->logoError().isEmpty());
        QVERIFY(editor->notice().isEmpty());
    }

    void scanFillsValueAndFormatOrShowsTheMessage()
    {
        QTemporaryDir files;
        CardStyle card;
        card.barcodeFormat = BarcodeFormat::pdf417;
        // Starting with an old value and a format other than QR shows both rules: a failed scan
        // leaves the two fields alone, and a successful one replaces both.
        card.barcodeValue = u"vechi"_qs;
        const auto editor = editorFor(card);
        QSignalSpy finished(editor.get(), &CardEditorModel::scanFinished);
        QSignalSpy scanning(editor.get(), &CardEditorModel::isScanningChanged);

        editor->selectBarcodePhoto(writeFile(files, u"gol.png"_qs, blankPicture()));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QCOMPARE(editor->scanError(), noCodeMessage);
        QVERIFY(editor->errorMessage().isEmpty());
        QCOMPARE(editor->card().barcodeValue, u"vechi"_qs);
        QCOMPARE(editor->card().barcodeFormat, BarcodeFormat::pdf417);
        // Two changes for one scan, on and then off, even though no code was found.
        QCOMPARE(scanning.count(), 2);

        const QImage qr = drawPassBarcode({u"TESSERA-42"_qs, u"PKBarcodeFormatQR"_qs, u"iso-8859-1"_qs, {}}, 8);
        editor->selectBarcodePhoto(writeFile(files, u"qr.png"_qs, pictureOf(qr)));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 20000);
        QCOMPARE(editor->card().barcodeValue, u"TESSERA-42"_qs);
        QCOMPARE(editor->card().barcodeFormat, BarcodeFormat::qr);
        QCOMPARE(editor->scanError(), QString()); // the next scan clears the message
        QCOMPARE(editor->isScanning(), false);
        QVERIFY(m_store->cards().isEmpty());

        // So does a value typed after a failed scan.
        editor->selectBarcodePhoto(writeFile(files, u"gol2.png"_qs, blankPicture()));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 3, 20000);
        QCOMPARE(editor->scanError(), noCodeMessage);
        editor->setBarcodeValue(u"8"_qs);
        QCOMPARE(editor->scanError(), QString());
    }

    void aFileThatIsNotAPictureDoesNothing()
    {
        QTemporaryDir files;
        const CardStyle initial;
        const auto editor = editorFor(initial);
        QSignalSpy finished(editor.get(), &CardEditorModel::scanFinished);
        QSignalSpy scanning(editor.get(), &CardEditorModel::isScanningChanged);
        editor->selectBarcodePhoto(writeFile(files, u"text.png"_qs, QByteArrayLiteral("nu este o poză")));
        // scanFinished is sent even when there is no picture to scan, so a caller can wait for it
        // whatever the file was.
        QTRY_COMPARE(finished.count(), 1);
        // This file is never created, so a missing file is covered next to an unreadable one.
        editor->selectBarcodePhoto(QUrl::fromLocalFile(files.filePath(u"lipsă.png"_qs)));
        QTRY_COMPARE(finished.count(), 2);
        // The scanning state must not even flicker for such files, which is why changes are
        // counted and the final value alone is not enough.
        QCOMPARE(scanning.count(), 0);
        QCOMPARE(editor->scanLabel(), u"Scanează dintr-o poză"_qs);
        QCOMPARE(editor->scanError(), QString());
        QCOMPARE(editor->card(), initial);
    }

    void addingSavesFirstAndDisablesTheButtonUntilTheHandOffEnds()
    {
        CardStyle card;
        card.barcodeValue = u"123"_qs;
        const auto editor = editorFor(card);
        std::optional<CardStyle> handedOff;
        editor->setHandOff([&](CardStyle c) -> QCoro::Task<void> {
            handedOff = c;
            QTimer timer;
            // Keeps the hand-off open for 200 ms, time enough to look at the disabled button and
            // press it again before the error is thrown.
            timer.start(200);
            co_await timer;
            throw SigningError::serverError(u"refuzat"_qs);
        });
        QSignalSpy finished(editor.get(), &CardEditorModel::addFinished);
        editor->addToWallet();
        // Checked before the event loop runs again, so the card has to be stored by the time
        // addToWallet() returns.
        QCOMPARE(m_store->cards(), QList<CardStyle>{card}); // saved before the hand-off
        QVERIFY(editor->isAdding());
        QVERIFY(!editor->canAddToWallet());
        editor->addToWallet(); // disabled: ignored
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(handedOff, std::optional<CardStyle>(card));
        // The general message is shown; the text "refuzat" carried by the error does not reach the
        // user here.
        QCOMPARE(editor->errorMessage(), u"Operațiunea nu a putut fi finalizată."_qs);
        QVERIFY(!editor->isAdding());
        // A failed hand-off enables the button again, and the second press below uses that.
        QVERIFY(editor->canAddToWallet());

        editor->setHandOff([](CardStyle) -> QCoro::Task<void> { co_return; });
        editor->addToWallet();
        QVERIFY(editor->errorMessage().isEmpty()); // cleared when pressed
        QTRY_COMPARE(finished.count(), 2);
        QVERIFY(!editor->hasError());
    }

    void walletFolderThatCannotBeMadeIsNotAvailable()
    {
        // The real hand-off: a data folder that is a file cannot hold the wallet folder.
        QTemporaryDir dir;
        // A plain file takes the place of the data folder, so creating a folder below it must fail
        // on any platform.
        QFile blocker(dir.filePath(u"data"_qs));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The application's hand-off, as the editor gets it from QML.
        QQmlEngine engine;
        SigningSession signing;
        WalletService::Options options;
        options.signing = &signing;
        options.dataDirectory = blocker.fileName();
        // The service gets a pointer to the session and a reference to the engine, so both are
        // declared before it. The editor comes after it, and locals are destroyed in reverse
        // order, so the editor goes first.
        WalletHandOff wallet(options, engine);
        CardStyle card;
        card.barcodeValue = u"123"_qs;
        const auto editor = editorFor(card);
        editor->setWallet(&wallet);
        QSignalSpy finished(editor.get(), &CardEditorModel::addFinished);
        editor->addToWallet();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        // This failure has its own message, unlike the general one shown for the server error in
        // the test above.
        QCOMPARE(editor->errorMessage(), u"Wallet nu e disponibil pe acest dispozitiv."_qs);
        // The card is kept although the hand-off failed, because it is stored first.
        QCOMPARE(m_store->cards(), QList<CardStyle>{card});
        QVERIFY(editor->canAddToWallet());
    }

    void anEditorClosedDuringTheHandOffLeavesItRunning()
    {
        CardStyle card;
        card.barcodeValue = u"1"_qs;
        auto editor = editorFor(card);
        bool ended = false;
        editor->setHandOff([&](CardStyle) -> QCoro::Task<void> {
            QTimer timer;
            timer.start(100);
            co_await timer;
            // The coroutine reaches ended through the lambda's captures, which are not copied into
            // the coroutine. The lambda therefore has to stay alive until this line has run, even
            // after the editor that was given it is gone.
            ended = true;
        });
        editor->addToWallet();
        // No event loop has run since addToWallet(), so the 100 ms timer cannot have fired and the
        // editor goes away in the middle of the hand-off.
        editor.reset();
        QTRY_VERIFY(ended);
    }
};

// The generated main() creates the application object that the timers and awaited signals need.
// The .moc file is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestCardEditorModel)
#include "tst_cardeditormodel.moc"
