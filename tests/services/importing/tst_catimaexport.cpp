#include "model/CardStore.h"
#include "services/importing/CardImport.h"
#include "services/importing/CatimaExport.h"
#include "services/importing/Csv.h"
#include "services/importing/ZipReader.h"
#include "tests/services/importing/ImportFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace tessera;
using namespace tessera::ImportFixtures;
using namespace Qt::StringLiterals;

namespace {

CardStyle card(const QString &title, const QString &value, BarcodeFormat format, const QString &background)
{
    CardStyle card;
    card.title = title;
    card.barcodeValue = value;
    card.barcodeFormat = format;
    card.backgroundColorHex = background;
    return card;
}

QList<CardStyle> sampleCards()
{
    CardStyle first = card(u"Lidl, Iași"_s, u"4001234567890"_s, BarcodeFormat::code128, u"#0050AA"_s);
    first.organizationName = u"Lidl România"_s;
    first.logoImageData = png(qRgb(0, 80, 170));
    CardStyle second = card(u"Farmacia \"Tei\"\nnon-stop"_s, u" QR 2 "_s, BarcodeFormat::qr, u"#FFFFFF"_s);
    // A JPEG logo goes out as PNG.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(200, 10, 10));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    second.logoImageData = jpeg;
    return {first, second, card(u"Bilet"_s, u"AZ-3"_s, BarcodeFormat::aztec, u"#000000"_s),
            card(u"Permis"_s, u"PDF-4"_s, BarcodeFormat::pdf417, u"#FF8000"_s)};
}

} // namespace

class TestCatimaExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void writesCatimaCsv()
    {
        const QByteArray csv = CatimaExport::csv(sampleCards());
        const QByteArray expected
            = "2\r\n\r\n_id\r\n\r\n"
              "_id,store,note,validfrom,expiry,balance,balancetype,cardid,barcodeid,barcodetype,barcodeencoding,"
              "headercolor,starstatus,lastused,archive\r\n"
              "1,\"Lidl, Iași\",Lidl România,,,0,,4001234567890,,CODE_128,,-16756566,0,0,0\r\n"
              "2,\"Farmacia \"\"Tei\"\"\nnon-stop\",,,,0,,\" QR 2 \",,QR_CODE,,-1,0,0,0\r\n"
              "3,Bilet,,,,0,,AZ-3,,AZTEC,,-16777216,0,0,0\r\n"
              "4,Permis,,,,0,,PDF-4,,PDF_417,,-32768,0,0,0\r\n"
              "\r\ncardId,groupId\r\n"_ba;
        QCOMPARE(csv, expected);
        QVERIFY(std::holds_alternative<QList<QStringList>>(Csv::parse(csv)));
    }

    void roundTrips_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << QString();
        QTest::newRow("encrypted") << u"cheie"_s;
    }
    void roundTrips()
    {
        QFETCH(QString, password);
        const QList<CardStyle> cards = sampleCards();
        const QString path = m_dir.filePath(u"export-%1.zip"_s.arg(password.isEmpty() ? u"plain"_s : password));
        const auto written = CatimaExport::writeFile(path, cards, password);
        const QString *message = std::get_if<QString>(&written);
        QVERIFY2(!message, message ? qPrintable(*message) : "");
        QCOMPARE(std::get<CatimaExport::Written>(written).logos, 2);
        QCOMPARE(CatimaExport::summary(std::get<CatimaExport::Written>(written), path),
                 u"4 carduri exportate în „%1”."_s.arg(QFileInfo(path).fileName()));

        auto zip = ZipReader::open(fileBytes(path), ZipReader::collectionLimits(), password);
        QVERIFY(std::holds_alternative<std::unique_ptr<ZipReader>>(zip));
        auto &reader = *std::get<std::unique_ptr<ZipReader>>(zip);
        QCOMPARE(reader.names(), (QStringList{u"catima.csv"_s, u"card_1_icon.png"_s, u"card_2_icon.png"_s}));
        QCOMPARE(reader.hasEncryptedEntries(), !password.isEmpty());
        const auto icon = reader.read(u"card_2_icon.png"_s);
        QVERIFY(std::get<QByteArray>(icon).startsWith("\x89PNG"));
        QCOMPARE(QImage::fromData(std::get<QByteArray>(icon)).pixel(8, 8) & 0xF0F0F0u, qRgb(200, 10, 10) & 0xF0F0F0u);

        const QString folder = m_dir.filePath(u"empty-%1"_s.arg(password));
        QDir().mkpath(folder);
        CardStore store(folder);
        const auto outcome = CardImport::apply(store, CardImport::readFiles({path}, password));
        QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join(u'\n')));
        QCOMPARE(store.cards().size(), cards.size());
        for (qsizetype i = 0; i < cards.size(); ++i) {
            const CardStyle &back = store.cards().at(i);
            QCOMPARE(back.title, cards.at(i).title);
            QCOMPARE(back.barcodeValue, cards.at(i).barcodeValue);
            QCOMPARE(back.barcodeFormat, cards.at(i).barcodeFormat);
            QCOMPARE(back.backgroundColorHex, cards.at(i).backgroundColorHex);
        }
        QCOMPARE(store.cards().at(0).logoImageData, cards.at(0).logoImageData);
        // The organisation travels as the note, which an import reports as not kept.
        QCOMPARE(outcome.counts.notes, 1);
    }

    void replacesTheFileWhole()
    {
        const QString path = m_dir.filePath(u"replace.zip"_s);
        QVERIFY(writeFile(path, "vechi"_ba));
        QVERIFY(std::holds_alternative<CatimaExport::Written>(CatimaExport::writeFile(path, sampleCards())));
        QVERIFY(ZipReader::looksLikeZip(fileBytes(path)));
        QCOMPARE(QDir(m_dir.path()).entryList({u".replace.zip*"_s}, QDir::Hidden | QDir::Files), QStringList());

        const auto refused = CatimaExport::writeFile(m_dir.filePath(u"lipsă/export.zip"_s), sampleCards());
        QVERIFY(std::holds_alternative<QString>(refused));
        QVERIFY2(std::get<QString>(refused).contains(u"nu poate fi scris"_s), qPrintable(std::get<QString>(refused)));
    }

    void leavesOutLogosThatAreNoPictures()
    {
        CardStyle broken = card(u"X"_s, u"1"_s, BarcodeFormat::qr, u"#000000"_s);
        broken.logoImageData = "nu e imagine"_ba;
        const auto written = CatimaExport::archive({broken});
        QCOMPARE(std::get<CatimaExport::Written>(written).unreadableLogos, 1);
        QVERIFY(CatimaExport::summary(std::get<CatimaExport::Written>(written), u"a.zip"_s)
                    .contains(u"1 logo nu este o imagine lizibilă"_s));
    }
};

QTEST_MAIN(TestCatimaExport)
#include "tst_catimaexport.moc"
