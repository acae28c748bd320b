// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/shell/Screenshots.h"

#include "app/shell/QmlAddPassPresenter.h"
#include "app/shell/TesseraApp.h"
#include "app/viewmodels/AddPassSheetModel.h"
#include "model/CardStyle.h"
#include "pass/ContentFiles.h"
#include "pass/PngEncoding.h"
#include "services/wallet/PassDescription.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

namespace tessera {

namespace {

// Drives a real window through a fixed series of scenes and saves each one as a PNG.
// renderScreenshots() calls renderAppearance() for light and then for dark, and each call builds
// its own TesseraApp on a temporary folder. The scenes depend on their order, as each starts from
// what the one before left on screen: the empty list is taken before the sample cards are stored,
// and the editor has to be open before its code view. The event loop is run by hand through
// settle(), between synthetic clicks, key presses and property changes. The first failure ends the
// run.
struct Sample
{
    const char16_t *title;
    const char16_t *organization;
    const char16_t *barcode;
    BarcodeFormat format;
    const char16_t *background;
    const char16_t *background2;
    const char16_t *foreground;
    bool gradient;
    QColor logoColor;
    QChar logoLetter;
};

// The solid colour square with one white letter is painted in memory, so the sample logos need no
// image files.
QByteArray sampleLogo(const QColor &color, QChar letter)
{
    QImage image(240, 240, QImage::Format_ARGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(150);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString(letter));
    // Painting has to be finished before the encoder reads the image.
    painter.end();
    return pass::encodePng(image);
}

QList<CardStyle> sampleCards()
{
    // Between them the samples cover a gradient and a plain background, QR and Code 128, light and
    // dark text, and a card with neither organization nor barcode.
    const Sample samples[] = {
        {u"Cafeneaua Verde", u"Cafeneaua Verde SRL", u"CV-2024-0042", BarcodeFormat::qr, u"#1F6F50", u"#2FA872",
         u"#FFFFFF", true, QColor(0x14, 0x4D, 0x37), u'C'},
        {u"Librăria Centrală", u"", u"", BarcodeFormat::code128, u"#F4E9D8", u"#F4E9D8", u"#3B2A1A", false,
         QColor(0x8A, 0x5A, 0x2B), u'L'},
        {u"Sala Forma", u"Forma Sport", u"401234567890", BarcodeFormat::code128, u"#1C1C1E", u"#3A3A3C", u"#FFFFFF",
         true, QColor(0xE8, 0x4A, 0x2F), u'F'},
    };
    QList<CardStyle> cards;
    for (const Sample &sample : samples) {
        CardStyle card;
        card.title = QString::fromUtf16(sample.title);
        card.organizationName = QString::fromUtf16(sample.organization);
        card.barcodeValue = QString::fromUtf16(sample.barcode);
        card.barcodeFormat = sample.format;
        card.backgroundColorHex = QString::fromUtf16(sample.background);
        card.backgroundColorHex2 = QString::fromUtf16(sample.background2);
        card.foregroundColorHex = QString::fromUtf16(sample.foreground);
        card.useGradient = sample.gradient;
        // The letter also works as a switch: the card marked L gets no image, so the pictures show
        // a card without a logo beside two that have one.
        if (sample.logoLetter != u'L')
            card.logoImageData = sampleLogo(sample.logoColor, sample.logoLetter);
        cards.append(card);
    }
    return cards;
}

// Only these six roles are set; the others stay as a default QPalette has them. setColor() without
// a colour group sets active, inactive and disabled alike, so the look does not depend on the
// window having focus.
QPalette appearancePalette(bool dark)
{
    QPalette palette;
    const QColor window = dark ? QColor(Qt::black) : QColor(0xF2, 0xF2, 0xF7);
    const QColor base = dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white);
    const QColor text = dark ? QColor(Qt::white) : QColor(Qt::black);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Button, base);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    return palette;
}

// Keeps events, timers and animations running for at least `milliseconds`. It returns on time
// alone, not when the screens have come to rest, so callers choose a span longer than the change
// they wait for.
void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents() leaves deleteLater() requests pending when no event loop is running
        // around it; without this line closed items would pile up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Runs the event loop until the sheet has finished sliding in (at most five seconds): the picture
// shows it at rest, whatever pace the machine draws frames at.
bool waitUntilOpened(const QObject *sheet)
{
    QElapsedTimer timer;
    timer.start();
    // A null sheet skips the loop and gives false. An object without an `opened` property reads as
    // false too, so it ends at the time limit and not in an endless wait.
    while (sheet && !sheet->property("opened").toBool()) {
        if (timer.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return sheet != nullptr;
}

// The events go straight to the window, with no help from the platform, so this works offscreen as
// well. The pause lets the press take effect before the release arrives.
void click(QQuickWindow &window, QPointF point)
{
    QMouseEvent press(QEvent::MouseButtonPress, point, window.mapToGlobal(point), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
    settle(50);
    // The second button argument is the state after the event: the left button is held after the
    // press, and none is after the release.
    QMouseEvent release(QEvent::MouseButtonRelease, point, window.mapToGlobal(point), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &release);
}

// The first visible item below `root`, in tree order, for which `matches` is true; or nullptr.
QQuickItem *findItem(QQuickItem *root, const std::function<bool(const QQuickItem *)> &matches)
{
    // An invisible item hides its children as well, so the whole branch is skipped. `root` must
    // not be null.
    if (!root->isVisible())
        return nullptr;
    if (matches(root))
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, matches))
            return found;
    }
    return nullptr;
}

// Escape, as the keyboard sends it: closes the shown sheet or view.
void pressEscape(QQuickWindow &window)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &release);
    // Leaves time for the closing animation, so that the next step does not act on a view that is
    // still going away.
    settle(400);
}

// Holds what both appearances share: the target folder and the error stream.
class Shooter
{
public:
    Shooter(QString directory, QTextStream &err)
        : m_directory(std::move(directory))
        , m_err(err)
    {
    }

    // Waits for the last change to be drawn, then grabs the window. The name carries the
    // appearance, so "list-dark" becomes list-dark.png and does not overwrite list-light.png.
    bool shoot(QQuickWindow &window, const QString &name)
    {
        settle(400);
        const QImage image = window.grabWindow();
        const QString path = QDir(m_directory).filePath(name + QStringLiteral(".png"));
        if (image.isNull() || !image.save(path, "PNG")) {
            m_err << QStringLiteral("nu am putut scrie %1").arg(path) << '\n';
            return false;
        }
        return true;
    }

private:
    QString m_directory;
    // Only a reference: the stream has to outlive the Shooter, which is why renderScreenshots()
    // creates it first.
    QTextStream &m_err;
};

// Takes the seven pictures of one appearance. Every early return has a message on the error
// stream, written either here or by the Shooter.
bool renderAppearance(bool dark, Shooter &shooter, QTextStream &err)
{
    const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
    // Set before the app exists, so that the screens are built with these colours from the start.
    QGuiApplication::setPalette(appearancePalette(dark));
    // Declared before `app`, so it is destroyed after it: the folder is still there while the
    // store and the engine shut down.
    QTemporaryDir data;
    if (!data.isValid()) {
        err << QStringLiteral("nu am putut crea un dosar temporar") << '\n';
        return false;
    }
    TesseraApp app(data.path());
    if (!app.load()) {
        err << QStringLiteral("ecranul principal nu s-a încărcat") << '\n';
        return false;
    }
    // load() gives true only when it found a window, so the pointer is not null here.
    QQuickWindow &window = *app.window();
    window.resize(390, 844);
    if (!shooter.shoot(window, QStringLiteral("empty") + suffix))
        return false;

    const QList<CardStyle> cards = sampleCards();
    for (const CardStyle &card : cards)
        app.store().upsert(card);
    if (!shooter.shoot(window, QStringLiteral("list") + suffix))
        return false;

    // The search, as typed into its field.
    QQuickItem *search
        = findItem(window.contentItem(), [](const QQuickItem *item) { return item->objectName() == u"search"; });
    if (!search) {
        err << QStringLiteral("câmpul de căutare lipsește") << '\n';
        return false;
    }
    search->setProperty("text", QStringLiteral("cafe"));
    if (!shooter.shoot(window, QStringLiteral("search") + suffix))
        return false;
    // Empties the search again: the scenes that follow show the full list and click its first row.
    search->setProperty("text", QString());

    // A wide window: the list keeps its width, centred.
    window.resize(1100, 720);
    if (!shooter.shoot(window, QStringLiteral("wide") + suffix))
        return false;
    window.resize(390, 844);
    // The click below aims at a fixed point, (195, 200) in a window 390 wide, so the narrow layout
    // must be back before it. A change to what stands above the list can make it miss the row.
    settle(200);

    // A tap on the first row opens its editor, as a person would open it.
    click(window, QPointF(window.width() / 2.0, 200));
    if (!shooter.shoot(window, QStringLiteral("editor") + suffix))
        return false;

    // "Arată codul" of the card in the editor: the view its button opens.
    QQuickItem *editor = findItem(window.contentItem(), [](const QQuickItem *item) {
        // The class name of a QML type can carry a generated suffix after the file's name, so only
        // the beginning is compared.
        return QByteArrayView(item->metaObject()->className()).startsWith("CardEditorView");
    });
    // findChild() follows QObject ownership and not the visual tree, so it also reaches objects
    // that are not items, which findItem() cannot see.
    QObject *showCode = editor ? editor->findChild<QObject *>(QStringLiteral("showCode")) : nullptr;
    const CardStyle &shown = cards.first();
    // Untyped parameters of a QML function are QVariants to C++, hence the wrapping.
    // invokeMethod() returns false when no function `show` takes these three arguments, and that
    // ends the run with the message below.
    if (!showCode
        || !QMetaObject::invokeMethod(showCode, "show", Q_ARG(QVariant, shown.title),
                                      Q_ARG(QVariant, shown.barcodeValue), Q_ARG(QVariant, 0))) {
        err << QStringLiteral("codul nu a putut fi arătat") << '\n';
        return false;
    }
    if (!shooter.shoot(window, QStringLiteral("showcode") + suffix))
        return false;
    // Closes the code view first, so that it does not show behind the add-pass sheet.
    pressEscape(window);

    // The sheet as the wallet hand-off shows it, from the pass files of the first card (unsigned:
    // the sheet reads only pass.json and the artwork).
    LoadedPass pass;
    const PassSettings settings{QString::fromUtf16(PassSettingsDefaults::passTypeIdentifier),
                                QString::fromUtf16(PassSettingsDefaults::teamIdentifier)};
    for (const auto &[name, bytes] : pass::makeContentFiles(cards.first(), settings))
        pass.files.insert(name, bytes);
    const AddPassSheetModel *sheet = nullptr;
    // read() gives a true value on failure, so the sheet is opened only when there is none. The
    // files must be in `pass` by now, since pass.json is taken from them.
    if (!PassDescription::read(pass.files.value(QStringLiteral("pass.json")), pass))
        sheet = QmlAddPassPresenter::open(app.engine(), window, pass, data.path());
    // One message covers three cases: an unreadable pass.json, a sheet that could not be made
    // (`sheet` is still null) and one that did not finish opening in time.
    if (!sheet || !waitUntilOpened(sheet->sheetItem())) {
        err << QStringLiteral("foaia de adăugare nu s-a deschis") << '\n';
        return false;
    }
    return shooter.shoot(window, QStringLiteral("addpass") + suffix);
}

} // namespace

int renderScreenshots(const QString &directory)
{
    QTextStream err(stderr);
    if (!QDir().mkpath(directory)) {
        err << QStringLiteral("nu am putut crea %1").arg(directory) << '\n';
        return 1;
    }
    Shooter shooter(directory, err);
    // The palette belongs to the whole application, so it is kept here and put back after both
    // runs, whether they succeeded or not.
    const QPalette original = QGuiApplication::palette();
    // When the light run fails, && skips the dark one.
    bool ok = renderAppearance(false, shooter, err) && renderAppearance(true, shooter, err);
    QGuiApplication::setPalette(original);
    return ok ? 0 : 1;
}

} // namespace tessera
