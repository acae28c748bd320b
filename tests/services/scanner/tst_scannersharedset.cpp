// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Scans every picture of the shared barcode set (scans, renderings and 12-megapixel phone-like
// photos). Accuracy figures live in the benchmark; this only guards against crashes, false reads
// and a large drop in reads.

#include "services/scanner/DecoderClient.h"
#include "services/scanner/PictureDecoding.h"
#include "services/scanner/ScannerFormats.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace tessera;

using namespace Qt::StringLiterals;

namespace {

// The bars of a UPC-A and of an EAN-13 whose first digit is 0 are the same; the reader names the
// 12-digit form. Either text is a right read of such a code.
bool sameCode(const QString &read, const QString &expected)
{
    return read == expected || (expected.size() == 13 && expected.startsWith(u'0') && read == expected.mid(1))
        || (read.size() == 13 && read.startsWith(u'0') && read.mid(1) == expected);
}

} // namespace

class TestScannerSharedSet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("TESSERA_DECODER", TESSERA_DECODER_PATH); }

    void testWholeSet()
    {
        const QString root = qEnvironmentVariable("TESSERA_SHARED_DIR", QStringLiteral(TESSERA_SHARED_DIR));
        const QDir folder(QDir(root).filePath(u"barcodes"_s));
        QFile list(folder.filePath(u"expected.jsonl"_s));
        if (!list.exists()) {
            // CI sets TESSERA_REQUIRE_SHARED_SET so that a missing set fails there instead of skipping.
            const QString reason
                = u"the shared barcode pictures are absent (%1); set TESSERA_SHARED_DIR"_s.arg(list.fileName());
            if (qEnvironmentVariableIntValue("TESSERA_REQUIRE_SHARED_SET") != 0)
                QFAIL(qPrintable(reason));
            QSKIP(qPrintable(reason));
        }
        QVERIFY2(list.open(QIODevice::ReadOnly), qPrintable(list.fileName()));
        int withCode = 0, exact = 0, withoutCode = 0;
        QStringList falseReads, wrongReads;
        while (!list.atEnd()) {
            const QByteArray line = list.readLine().trimmed();
            if (line.isEmpty())
                continue;
            const QJsonObject entry = QJsonDocument::fromJson(line).object();
            const QString file = entry.value(u"file"_s).toString();
            QFile picture(folder.filePath(file));
            QVERIFY2(picture.open(QIODevice::ReadOnly), qPrintable(file));
            const QImage image = decodePicture(picture.readAll());
            QVERIFY2(!image.isNull(), qPrintable(file));

            // A failure means the helper crashed, hung or answered garbage. The time limit is
            // generous: speed is the benchmark's business, and sanitizer builds are several times slower.
            const auto detected = DecoderClient::detect(image, {std::chrono::seconds(60), 1024});
            const auto *symbols = std::get_if<std::vector<DecoderClient::Symbol>>(&detected);
            QVERIFY2(symbols, qPrintable(file));
            const bool read = !symbols->empty() && !symbols->front().text.isEmpty();
            if (entry.value(u"text"_s).isNull()) {
                ++withoutCode;
                if (read)
                    falseReads << file + u": "_s + symbols->front().text;
                continue;
            }
            ++withCode;
            const auto format = BarcodeFormats::fromRawValue(entry.value(u"cardFormat"_s).toString());
            QVERIFY2(format, qPrintable(file));
            const QString expected = entry.value(u"text"_s).toString();
            if (read && symbols->front().text == expected
                && BarcodeScanner::mapFormat(symbols->front().symbology) == *format)
                ++exact;
            else if (read && !sameCode(symbols->front().text, expected))
                wrongReads << file + u": "_s + symbols->front().text;
        }
        QVERIFY(withoutCode > 0);
        QVERIFY2(falseReads.isEmpty(), qPrintable(falseReads.join(u"; "_s)));
        // A code read with another text (a partial read, a short code found inside a longer one) is
        // worse than no read: the card would carry a wrong number.
        QVERIFY2(wrongReads.isEmpty(), qPrintable(wrongReads.join(u"; "_s)));
        qInfo("exactly right: %d of %d", exact, withCode);
        QVERIFY2(exact * 100 >= withCode * 90, qPrintable(u"%1 of %2"_s.arg(exact).arg(withCode)));
    }
};

QTEST_GUILESS_MAIN(TestScannerSharedSet)
#include "tst_scannersharedset.moc"
