// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pass/IconArtwork.h"
#include "pass/LogoImage.h"
#include "pass/StripArtwork.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QTest>

#include <optional>

using namespace tessera;

namespace {

// Renders pass icons and strips from small cards and measures the pixels, so that size, position,
// colour and fallback are checked without stored reference pictures. The helpers build a card with
// known colours, encode a logo in memory, and find the bounds of whatever differs from the
// background. Layout is given in points and images in pixels, three to a point, which is why many
// limits are written as a number times 3. Tests of equal behaviour render two cards and compare
// the images whole.
CardStyle plainCard(const QString &title)
{
    CardStyle card;
    card.title = title;
    card.backgroundColorHex = QStringLiteral("#204080");
    card.backgroundColorHex2 = QStringLiteral("#204080");
    card.useGradient = false;
    card.foregroundColorHex = QStringLiteral("#FFFF00");
    return card;
}

// The writer fills `bytes` through the buffer. A format that cannot be written stops the whole run
// here, since a bad logo would otherwise just be drawn as no logo and hide the cause.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        qFatal("cannot encode a %s test logo: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

// One flat colour makes the logo's edges easy to find and lets a single sample identify it.
QByteArray solidLogo(QSize size, QColor color, const char *format = "png")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return encoded(image, format);
}

// The pixel at layout point `point` (3 pixels per point), sampled at the middle of its 3 x 3 block.
QColor at(const QImage &image, QPointF point)
{
    return image.pixelColor(int(point.x() * 3) + 1, int(point.y() * 3) + 1);
}

// Compares red, green and blue separately and ignores alpha; the tolerance is the largest
// difference allowed in one channel.
bool near(QColor actual, QColor expected, int tolerance = 3)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance;
}

// The smallest rectangle of device pixels whose colour differs from `background`, or an empty one.
QRect inkBounds(const QImage &image, QColor background, const QRect &within = {})
{
    const QRect area = within.isNull() ? image.rect() : within;
    // A null rectangle united with another gives that other one, so the first differing pixel sets
    // the bounds. If no pixel differs, the result stays empty.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The tolerance of 8 leaves out the faintest antialiased edge pixels, so bounds may be
            // slightly tighter than the drawn shape.
            if (!near(image.pixelColor(x, y), background, 8))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

bool isPlain(const QImage &image, QColor color)
{
    return inkBounds(image, color).isEmpty();
}

} // namespace

class TestPassArtwork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rendersAtThreePixelsPerPoint()
    {
        CardStyle card = plainCard(QStringLiteral("Mega Image"));
        card.logoImageData = solidLogo({120, 80}, Qt::red);
        const QImage icon = IconArtwork{card}.render();
        const QImage strip = StripArtwork{card}.render();
        // The icon is 87 x 87 points, and the strip 375 x 144, which gives 1125 x 432 pixels.
        QCOMPARE(icon.size(), QSize(261, 261));
        QCOMPARE(icon.devicePixelRatio(), 3.0);
        QCOMPARE(strip.size(), QSize(1125, 432));
        QCOMPARE(strip.devicePixelRatio(), 3.0);

        // The PNG bytes decode to exactly the rendered pixels.
        QImage iconPng = QImage::fromData(pass::renderIcon(card), "PNG");
        QImage stripPng = QImage::fromData(pass::renderStrip(card), "PNG");
        // A PNG decoded this way has a pixel ratio of 1, and `QCOMPARE` compares the ratio of two
        // images as well as their pixels.
        iconPng.setDevicePixelRatio(3);
        stripPng.setDevicePixelRatio(3);
        QCOMPARE(iconPng.size(), QSize(261, 261));
        QCOMPARE(stripPng.size(), QSize(1125, 432));
        // Both sides are brought to one format, because images with equal pixels in different
        // formats do not compare equal.
        QCOMPARE(iconPng.convertToFormat(QImage::Format_RGB32), icon.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(stripPng.convertToFormat(QImage::Format_RGB32), strip.convertToFormat(QImage::Format_RGB32));
        // Rendering the same card twice must give the same bytes.
        QCOMPARE(pass::renderIcon(card), pass::renderIcon(card));
    }

    void firstCharacterIsOneGrapheme_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("lower-case") << QStringLiteral("lidl") << QStringLiteral("l");
        // The letter and the combining comma below are two code points but one character to a
        // reader, so both are kept.
        QTest::newRow("combining-mark") << QStringLiteral("s\u0326tefan") << QStringLiteral("s\u0326");
        QTest::newRow("precomposed") << QStringLiteral("Ștefan") << QStringLiteral("Ș");
        // A flag is a pair of regional indicators, four UTF-16 units in all; cutting after the
        // first would leave half a flag.
        QTest::newRow("flag") << QStringLiteral("🇷🇴 Card") << QStringLiteral("🇷🇴");
        // Woman, zero-width joiner and laptop are three code points that form one picture.
        QTest::newRow("emoji-zwj-sequence") << QStringLiteral("👩‍💻 IT") << QStringLiteral("👩‍💻");
        QTest::newRow("surrogate-pair") << QStringLiteral("𝔸bc") << QStringLiteral("𝔸");
    }

    void firstCharacterIsOneGrapheme()
    {
        QFETCH(QString, title);
        QTEST(PassArtwork::firstCharacter(title), "expected");
    }

    void iconShowsTheFirstCharacterAlone_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("firstCodePoint");
        // Here the second column holds the capital instead of the first code point, so the test
        // also proves that the letter is not turned into a capital.
        QTest::newRow("lower-case-letter") << QStringLiteral("bilet") << QStringLiteral("B");
        QTest::newRow("combining-mark") << QStringLiteral("e\u0301tudiant") << QStringLiteral("e");
        QTest::newRow("flag") << QStringLiteral("🇷🇴 Card") << QStringLiteral("🇷");
    }

    void iconShowsTheFirstCharacterAlone()
    {
        QFETCH(QString, title);
        QFETCH(QString, firstCodePoint);
        const QImage icon = IconArtwork{plainCard(title)}.render();
        const QString whole = PassArtwork::firstCharacter(title);
        // An equal image means that nothing of the title after its first character is drawn.
        QCOMPARE(icon, IconArtwork{plainCard(whole)}.render());
        QVERIFY(icon != IconArtwork{plainCard(firstCodePoint)}.render());
        // Without this check, a renderer that drew nothing would still pass the comparison with
        // the whole character.
        QVERIFY(!isPlain(icon, QColor(0x20, 0x40, 0x80)));
    }

    void lowerCaseLetterKeepsItsCase()
    {
        const QImage lower = IconArtwork{plainCard(QStringLiteral("x"))}.render();
        const QImage upper = IconArtwork{plainCard(QStringLiteral("X"))}.render();
        QVERIFY(lower != upper);
        // A lower-case x stands on the baseline of an upper-case X but is shorter.
        const QColor background(0x20, 0x40, 0x80);
        const QRect lowerInk = inkBounds(lower, background);
        const QRect upperInk = inkBounds(upper, background);
        // Equal bottom edges show that both letters stand on the same baseline and neither is
        // centred by its own height.
        QCOMPARE(lowerInk.bottom(), upperInk.bottom());
        QVERIFY(lowerInk.height() < upperInk.height() * 0.85);
    }

    void iconLetterIsBoldFortyPointsCentred()
    {
        const QImage icon = IconArtwork{plainCard(QStringLiteral("H"))}.render();
        const QRect ink = inkBounds(icon, QColor(0x20, 0x40, 0x80));
        // Inter's capital height is 0.727 em: about 29 points, 87 pixels at 40 points and 3x.
        QVERIFY2(ink.height() >= 26 * 3 && ink.height() <= 32 * 3, qPrintable(QString::number(ink.height())));
        // The icon is 261 pixels wide, so its middle pixel is 130. The check allows 4 pixels
        // sideways and 12, or 4 points, up and down.
        QVERIFY(qAbs(ink.center().x() - 130) <= 4);
        QVERIFY(qAbs(ink.center().y() - 130) <= 12);
        // Mostly the foreground colour inside the stems.
        QVERIFY(near(icon.pixelColor(ink.left() + 6, ink.center().y()), QColor(0xFF, 0xFF, 0x00), 6));
    }

    void emptyTitleGivesThePlainBackground()
    {
        CardStyle card = plainCard(QString());
        // The gradient is switched on with a red second colour to show that the icon takes no
        // notice of it.
        card.useGradient = true;
        card.backgroundColorHex2 = QStringLiteral("#FF0000");
        QVERIFY(isPlain(IconArtwork{card}.render(), QColor(0x20, 0x40, 0x80)));
        card.useGradient = false;
        QVERIFY(isPlain(StripArtwork{card}.render(), QColor(0x20, 0x40, 0x80)));
    }

    void stripGradientRunsCornerToCorner()
    {
        CardStyle card = plainCard(QString());
        card.backgroundColorHex = QStringLiteral("#FF0000");
        card.backgroundColorHex2 = QStringLiteral("#0000FF");
        card.useGradient = true;
        const QImage strip = StripArtwork{card}.render();
        QVERIFY(near(strip.pixelColor(0, 0), Qt::red));
        QVERIFY(near(strip.pixelColor(1124, 431), Qt::blue));
        // The midpoint of the other diagonal lies half-way between the two colours.
        QVERIFY(near(strip.pixelColor(1124, 0), QColor(127, 0, 127), 4));
        // The blend is stretched with the strip. Measured along the real diagonal, the top right
        // corner would lie at 375² / (375² + 144²), about 0.87 of the way to blue, and not at one
        // half.
        QVERIFY(near(strip.pixelColor(0, 431), QColor(127, 0, 127), 4));
        // The icon uses the first colour only.
        QVERIFY(isPlain(IconArtwork{card}.render(), Qt::red));

        // The second colour stays set, so only the switch decides whether it is used.
        card.useGradient = false;
        QVERIFY(isPlain(StripArtwork{card}.render(), Qt::red));
    }

    void stripTitleSitsAfterTheLogoAndIsCentred()
    {
        const QColor background(0x20, 0x40, 0x80);
        CardStyle card = plainCard(QStringLiteral("HHH"));
        const QRect alone = inkBounds(StripArtwork{card}.render(), background);
        // Semibold 20 points: a capital about 14.5 points high, starting 16 points from the left.
        QVERIFY2(alone.left() >= 16 * 3 && alone.left() <= 18 * 3, qPrintable(QString::number(alone.left())));
        QVERIFY2(alone.height() >= 13 * 3 && alone.height() <= 16 * 3, qPrintable(QString::number(alone.height())));
        // 216 is half of the strip's 432 pixels; the title may sit up to 3 points off the middle.
        QVERIFY(qAbs(alone.center().y() - 216) <= 9);

        card.logoImageData = solidLogo({64, 64}, background.lighter(300));
        const QImage withLogo = StripArtwork{card}.render();
        // The logo box ends at 16 + 40 = 56 points, so a search from 58 points on finds the title
        // alone.
        const QRect titleInk = inkBounds(withLogo, background, QRect(58 * 3, 0, 1125 - 58 * 3, 432));
        // The title starts 12 points after the logo box, at 68; the 2 points of play leave room
        // for the blank margin at the left of the letter H.
        QVERIFY2(titleInk.left() >= 68 * 3 && titleInk.left() <= 70 * 3, qPrintable(QString::number(titleInk.left())));
        // The logo moves the title sideways only, never up or down.
        QCOMPARE(titleInk.top(), alone.top());
    }

    void logoReplacesTheLetterFittedWithin59Points()
    {
        CardStyle card = plainCard(QStringLiteral("Kaufland"));
        card.logoImageData = solidLogo({200, 100}, Qt::green);
        const QImage icon = IconArtwork{card}.render();
        const QRect ink = inkBounds(icon, QColor(0x20, 0x40, 0x80));
        // 200 x 100 fitted in 59 x 59 points: 59 x 29.5 points, centred.
        QVERIFY(qAbs(ink.width() - 59 * 3) <= 1);
        // 29.5 points are 88.5 pixels, so the height can come out as 88 or 89.
        QVERIFY(qAbs(ink.height() - 88) <= 2);
        QVERIFY(qAbs(ink.center().x() - 130) <= 1);
        QVERIFY(qAbs(ink.center().y() - 130) <= 1);
        QVERIFY(near(at(icon, {43.5, 43.5}), Qt::green));
        // The fitted logo covers y from 28.75 to 58.25 points, so 20 points is above it, where the
        // background must show through.
        QVERIFY(near(at(icon, {43.5, 20}), QColor(0x20, 0x40, 0x80)));
    }

    void stripLogoIsClippedToContinuousCorners()
    {
        CardStyle card = plainCard(QString());
        card.logoImageData = solidLogo({90, 90}, Qt::green);
        const QImage strip = StripArtwork{card}.render();
        const QColor background(0x20, 0x40, 0x80);
        // The 40 x 40 box stands at x 16...56, y 52...92.
        QVERIFY(near(at(strip, {36, 72}), Qt::green));
        // The middle of an edge must be filled right up to the border; only the corners are cut.
        QVERIFY(near(at(strip, {16.5, 72}), Qt::green));
        QVERIFY(near(at(strip, {36, 52.5}), Qt::green));
        // This sample is pixel (49, 157), one in from the corner of the box at (48, 156), and the
        // rounding must have removed it.
        QVERIFY(near(at(strip, {16.2, 52.2}), background));
        QVERIFY(near(at(strip, {55.5, 91.5}), background));
        // Pixel 47 is the last one left of the box, which starts at 48, so the logo must not spill
        // over.
        QVERIFY(near(at(strip, {15.5, 72}), background));
        QVERIFY(near(at(strip, {57, 72}), background));
    }

    void logoFormatsQtCanRead_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << QByteArray("png");
        QTest::newRow("jpeg") << QByteArray("jpeg");
        QTest::newRow("bmp") << QByteArray("bmp");
        QTest::newRow("webp") << QByteArray("webp");
        QTest::newRow("tiff") << QByteArray("tiff");
    }

    void logoFormatsQtCanRead()
    {
        QFETCH(QByteArray, format);
        CardStyle card = plainCard(QStringLiteral("A"));
        card.logoImageData = solidLogo({64, 64}, QColor(0, 200, 0), format.constData());
        // JPEG and WebP can change colours slightly, hence the wider tolerance of 6.
        QVERIFY(near(at(IconArtwork{card}.render(), {43.5, 43.5}), QColor(0, 200, 0), 6));
        QVERIFY(near(at(StripArtwork{card}.render(), {36, 72}), QColor(0, 200, 0), 6));
    }

    void logoOrientationIsApplied()
    {
        // Stored 800 x 400, left half red, right half blue; its EXIF orientation turns it a quarter
        // clockwise, so it shows 400 x 800 with red on top.
        QImage stored(800, 400, QImage::Format_RGB32);
        stored.fill(Qt::blue);
        // The painter is a temporary and ends with this statement, so the image is complete before
        // it is written.
        QPainter(&stored).fillRect(0, 0, 400, 400, Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        QVERIFY(writer.write(stored));

        CardStyle card = plainCard(QString());
        card.logoImageData = bytes;
        const QImage icon = IconArtwork{card}.render();
        const QRect ink = inkBounds(icon, QColor(0x20, 0x40, 0x80));
        // Turned, 400 x 800 fits the 59-point square as 29.5 x 59 points, or 88.5 x 177 pixels. If
        // the orientation were ignored, width and height would change places.
        QVERIFY2(qAbs(ink.width() - 88) <= 2, qPrintable(QString::number(ink.width())));
        QVERIFY2(qAbs(ink.height() - 59 * 3) <= 1, qPrintable(QString::number(ink.height())));
        // The logo spans y from 14 to 73 points with its middle at 43.5, so 25 falls in the upper
        // half and 62 in the lower. A turn the wrong way would swap the colours.
        QVERIFY(near(at(icon, {43.5, 25}), Qt::red, 12));
        QVERIFY(near(at(icon, {43.5, 62}), Qt::blue, 12));
        QCOMPARE(PassArtwork::decodeLogo(bytes).size(), QSize(400, 800));
    }

    void unreadableLogoDrawsLikeNoLogo_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("logo");
        QTest::newRow("text") << std::optional<QByteArray>(QByteArray("this is not a picture"));
        // A logo that is present but has no bytes is not the same value as no logo, yet it must
        // draw the same.
        QTest::newRow("empty") << std::optional<QByteArray>(QByteArray());
        // Forty bytes hold the PNG signature and the whole header chunk, 33 bytes together, but no
        // complete picture data. The size can be read while the pixels cannot.
        QTest::newRow("truncated-png") << std::optional<QByteArray>(solidLogo({64, 64}, Qt::green).left(40));
    }

    void unreadableLogoDrawsLikeNoLogo()
    {
        QFETCH(std::optional<QByteArray>, logo);
        CardStyle withoutLogo = plainCard(QStringLiteral("Profi"));
        CardStyle withBadLogo = withoutLogo;
        withBadLogo.logoImageData = logo;
        QCOMPARE(IconArtwork{withBadLogo}.render(), IconArtwork{withoutLogo}.render());
        // The title must start where it does without a logo, so no room may be kept for a picture
        // that cannot be drawn.
        QCOMPARE(StripArtwork{withBadLogo}.render(), StripArtwork{withoutLogo}.render());
    }

    void longTitleStaysInsideTheRow()
    {
        const QColor background(0x20, 0x40, 0x80);
        CardStyle card
            = plainCard(QStringLiteral("Hipermarketul cu cel mai lung nume din toată România, filiala Cluj"));
        const QImage strip = StripArtwork{card}.render();
        const QRect ink = inkBounds(strip, background);
        // 359 is the strip's width of 375 points less a margin of 16 on the right.
        QVERIFY2(ink.right() < 359 * 3, qPrintable(QString::number(ink.right())));
        // The title must also fill most of the row, so cutting it far too early fails as well.
        QVERIFY(ink.right() > 300 * 3);
        // Line breaks in a title must not start new lines: the text still has to fit the width and
        // stay under 20 points high.
        card.title.replace(u' ', u'\n');
        const QRect brokenInk = inkBounds(StripArtwork{card}.render(), background);
        QVERIFY(brokenInk.right() < 359 * 3);
        QVERIFY(brokenInk.height() < 20 * 3);
    }
};

// Drawing text needs fonts, and so a GUI application object, which the guiless variant of this
// macro does not create.
QTEST_MAIN(TestPassArtwork)
#include "tst_passartwork.moc"
