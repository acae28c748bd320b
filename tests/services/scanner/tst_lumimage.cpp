// The decoder helper's picture operations that the detection passes rely on.

#include "services/scanner/decoder/LumImage_p.h"
#include "tests/services/scanner/DrawnBarcode.h"

#include <QPainter>
#include <QTest>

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

    void testDominantTiltOfAFlatPicture()
    {
        LumImage flat{64, 48, 64, std::vector<std::uint8_t>(64 * 48, 200)};
        QCOMPARE(dominantTilt(flat), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestLumImage)
#include "tst_lumimage.moc"
