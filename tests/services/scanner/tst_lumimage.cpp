// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The decoder helper's picture operations that the detection passes rely on.

#include "services/scanner/decoder/CodeRegions_p.h"
#include "services/scanner/decoder/LumImage_p.h"
#include "tests/fixtures/DrawnBarcode.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTest>
#include <QTransform>

using namespace tessera;

using namespace Qt::StringLiterals;

namespace {

LumImage toLum(const QImage &image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    LumImage lum{gray.width(), gray.height(), int(gray.bytesPerLine()), {}};
    lum.pixels.assign(gray.constBits(), gray.constBits() + gray.sizeInBytes());
    return lum;
}

// `code` turned by `degrees` (clockwise on screen) in the middle of a grey scene.
QImage turnedInScene(const QImage &code, double degrees)
{
    QImage scene(900, 700, QImage::Format_RGB32);
    scene.fill(QColor(130, 130, 130));
    QPainter painter(&scene);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    painter.translate(scene.width() / 2.0, scene.height() / 2.0);
    painter.rotate(degrees);
    painter.drawImage(QPointF(-code.width() / 2.0, -code.height() / 2.0), code.convertToFormat(QImage::Format_RGB32));
    painter.end();
    return scene;
}

} // namespace

class TestLumImage : public QObject
{
    Q_OBJECT

private slots:
    void testDominantTiltUndoesTheTurn_data()
    {
        QTest::addColumn<QString>("symbology");
        QTest::addColumn<double>("degrees");
        QTest::newRow("code128-upright") << u"Code128"_s << 0.0;
        QTest::newRow("code128-12") << u"Code128"_s << 12.0;
        QTest::newRow("code128-minus-33") << u"Code128"_s << -33.0;
        QTest::newRow("aztec-22") << u"Aztec"_s << 22.0;
        // A quarter turn further is the same tilt: the codes are read at every quarter turn anyway.
        QTest::newRow("aztec-minus-75") << u"Aztec"_s << -75.0;
    }

    void testDominantTiltUndoesTheTurn()
    {
        QFETCH(QString, symbology);
        QFETCH(double, degrees);
        const LumImage scene = toLum(turnedInScene(drawBarcode(symbology, u"TESSERA-42"_s, 3), degrees));
        double expected = std::fmod(degrees, 90.0);
        if (expected >= 45.0)
            expected -= 90.0;
        if (expected < -45.0)
            expected += 90.0;
        // The tilt is measured to within the few degrees a matrix detector tolerates.
        const double tilt = dominantTilt(scene);
        QVERIFY2(std::abs(tilt - expected) <= 2.0, qPrintable(u"%1 for %2"_s.arg(tilt).arg(expected)));
    }

    void testCodeRegionHoldsTheCode_data()
    {
        QTest::addColumn<QString>("symbology");
        QTest::addColumn<QPoint>("centre");
        QTest::newRow("datamatrix-right") << u"DataMatrix"_s << QPoint(640, 300);
        QTest::newRow("qr-bottom-left") << u"QRCode"_s << QPoint(180, 520);
        QTest::newRow("code128-top") << u"Code128"_s << QPoint(450, 200);
    }

    void testCodeRegionHoldsTheCode()
    {
        QFETCH(QString, symbology);
        QFETCH(QPoint, centre);
        // A soft grey scene with shading and a large dark box, and the code turned at `centre`.
        QImage scene(900, 700, QImage::Format_RGB32);
        QPainter painter(&scene);
        QLinearGradient shading(0, 0, 900, 700);
        shading.setColorAt(0, QColor(90, 90, 90));
        shading.setColorAt(1, QColor(190, 190, 190));
        painter.fillRect(scene.rect(), shading);
        painter.fillRect(350, 400, 250, 200, QColor(40, 40, 40));
        const QImage code = drawBarcode(symbology, u"TESSERA-42"_s, 2).convertToFormat(QImage::Format_RGB32);
        painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
        painter.translate(centre);
        painter.rotate(20);
        painter.drawImage(QPointF(-code.width() / 2.0, -code.height() / 2.0), code);
        painter.end();

        const std::vector<Region> regions = codeRegions(toLum(scene), 3);
        QVERIFY(!regions.empty());
        const Region &first = regions.front();
        const QRect found(first.x, first.y, first.width, first.height);
        // The whole code, turned, lies inside the first region, which stays well short of the scene.
        const QRect turned = QTransform()
                                 .translate(centre.x(), centre.y())
                                 .rotate(20)
                                 .mapRect(QRect(-code.width() / 2, -code.height() / 2, code.width(), code.height()));
        QVERIFY2(found.contains(turned.marginsRemoved({10, 10, 10, 10})),
                 qPrintable(u"%1,%2 %3x%4"_s.arg(found.x()).arg(found.y()).arg(found.width()).arg(found.height())));
        QVERIFY(found.width() * found.height() < scene.width() * scene.height() / 3);
    }

    void testEnlargedBicubicKeepsEdgesInPlace()
    {
        // A dark left half on a 20 x 6 picture: enlarged 3 times, the edge stays at the middle, and the
        // flat parts stay flat (no ringing far from the edge, no drift at the borders).
        LumImage step{20, 6, 20, std::vector<std::uint8_t>(20 * 6, 230)};
        for (int y = 0; y < 6; ++y)
            std::fill_n(step.pixels.begin() + y * 20, 10, std::uint8_t(20));
        const LumImage big = enlargedBicubic(step, 3);
        QCOMPARE(big.width, 60);
        QCOMPARE(big.height, 18);
        for (int y = 0; y < big.height; ++y) {
            const std::uint8_t *row = big.row(y);
            QCOMPARE(row[0], std::uint8_t(20));
            QCOMPARE(row[25], std::uint8_t(20));
            QCOMPARE(row[36], std::uint8_t(230));
            QCOMPARE(row[59], std::uint8_t(230));
            QVERIFY(row[29] < 125 && row[30] > 125);
        }
    }

    void testLocalThresholdFollowsUnevenLight()
    {
        // Bands of 4 dark and 4 light columns under light that rises from left to right by more than
        // their contrast: a light band on the left is darker than a dark band on the right, and every
        // pixel still falls on its own band's side, the picture's edges included.
        constexpr int width = 96, height = 20;
        LumImage bands{width, height, width, std::vector<std::uint8_t>(width * height)};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                bands.pixels[y * width + x] = std::uint8_t(x * 150 / width + ((x / 4) % 2 ? 100 : 40));
        }
        const LumImage result = locallyThresholded(bands, 8);
        QCOMPARE(result.width, width);
        QCOMPARE(result.height, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                QCOMPARE(result.row(y)[x], std::uint8_t((x / 4) % 2 ? 255 : 0));
        }
    }

    void testDominantTiltOfAFlatPicture()
    {
        LumImage flat{64, 48, 64, std::vector<std::uint8_t>(64 * 48, 200)};
        QCOMPARE(dominantTilt(flat), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestLumImage)
#include "tst_lumimage.moc"
