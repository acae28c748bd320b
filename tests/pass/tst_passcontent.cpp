// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "archive/ZipWriter.h"
#include "pass/ContentFiles.h"
#include "pass/IconArtwork.h"
#include "pass/Manifest.h"
#include "pass/PassJson.h"
#include "pass/StripArtwork.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <zip.h>

using namespace tessera;

namespace {

// Generates the files of a pass from a CardStyle and follows them into a zip archive. The first
// test compares names, order, bytes and image sizes with what the single generators return. The
// second computes the manifest, adds it and a signature entry, then reads the archive back through
// libzip. The manifest must be made before those two entries are inserted, because it lists the
// content files and not itself.
const PassSettings settings{QStringLiteral("pass.ro.exemplu.carduri"), QStringLiteral("AB12CD34EF")};

// A new QImage has undefined pixels, so the fill must precede the white line. Only row 60 ends up
// opaque, and QBuffer writes the encoded PNG straight into the returned array.
QByteArray pngLogo()
{
    QImage image(300, 120, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int x = 0; x < 300; ++x)
        image.setPixelColor(x, 60, Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestPassContent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void makesTheSevenFilesInOrder_data()
    {
        QTest::addColumn<bool>("withLogo");
        QTest::newRow("without-logo") << false;
        QTest::newRow("with-logo") << true;
    }

    void makesTheSevenFilesInOrder()
    {
        QFETCH(bool, withLogo);
        CardStyle card;
        card.title = QStringLiteral("Farmacia Tei");
        card.barcodeValue = QStringLiteral("9900123456789");
        if (withLogo)
            card.logoImageData = pngLogo();

        const PassFiles files = pass::makeContentFiles(card, settings);
        // QCOMPARE leaves the test on a mismatch, so the dereferenced lookups below run only when
        // every name is present.
        QCOMPARE(files.names(),
                 (QStringList{QStringLiteral("pass.json"), QStringLiteral("icon.png"), QStringLiteral("icon@2x.png"),
                              QStringLiteral("icon@3x.png"), QStringLiteral("strip.png"),
                              QStringLiteral("strip@2x.png"), QStringLiteral("strip@3x.png")}));
        QCOMPARE(*files.find(u"pass.json"), pass::makePassJSON(card, settings));
        const QByteArray icon = *files.find(u"icon.png");
        const QByteArray strip = *files.find(u"strip.png");
        QCOMPARE(icon, pass::renderIcon(card));
        QCOMPARE(strip, pass::renderStrip(card));
        // All three scales carry identical bytes; the larger names do not mean larger images.
        QCOMPARE(*files.find(u"icon@2x.png"), icon);
        QCOMPARE(*files.find(u"icon@3x.png"), icon);
        QCOMPARE(*files.find(u"strip@2x.png"), strip);
        QCOMPARE(*files.find(u"strip@3x.png"), strip);
        // Bytes that do not decode as PNG give a null image of size 0 x 0, so this checks the
        // format too. A logo must not change either size.
        QCOMPARE(QImage::fromData(icon, "PNG").size(), QSize(261, 261));
        QCOMPARE(QImage::fromData(strip, "PNG").size(), QSize(1125, 432));
    }

    void completePassArchiveReadsBack()
    {
        CardStyle card;
        card.title = QStringLiteral("Ștrand");
        card.logoImageData = pngLogo();
        PassFiles files = pass::makeContentFiles(card, settings);
        const QByteArray manifest = pass::makeManifest(files);
        files.insert(QStringLiteral("manifest.json"), manifest);
        files.insert(QStringLiteral("signature"), QByteArray("placeholder signature"));
        const QByteArray archiveBytes = zipArchive(files.entries());

        zip_error_t error;
        zip_error_init(&error);
        // The 0 keeps libzip from freeing the buffer. It reads archiveBytes in place, so that
        // array must outlive the archive, which takes over the source once opened.
        zip_source_t *source
            = zip_source_buffer_create(archiveBytes.constData(), zip_uint64_t(archiveBytes.size()), 0, &error);
        QVERIFY(source);
        zip_t *archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        QVERIFY2(archive, zip_error_strerror(&error));
        QCOMPARE(zip_get_num_entries(archive, 0), zip_int64_t(9));

        const QJsonObject listed = QJsonDocument::fromJson(manifest).object();
        QCOMPARE(listed.size(), 7);
        for (zip_uint64_t index = 0; index < 9; ++index) {
            zip_stat_t stat;
            QCOMPARE(zip_stat_index(archive, index, 0, &stat), 0);
            const QString name = QString::fromUtf8(stat.name);
            QByteArray content(qsizetype(stat.size), Qt::Uninitialized);
            zip_file_t *file = zip_fopen_index(archive, index, 0);
            QVERIFY(file);
            QCOMPARE(zip_fread(file, content.data(), stat.size), zip_int64_t(stat.size));
            zip_fclose(file);
            QCOMPARE(content, *files.find(name));
            // Relies on the archive keeping insertion order: entries 0 to 6 must match their
            // lowercase hex SHA-1 in the manifest, while 7 and 8, the manifest and signature, must
            // not be listed.
            if (index < 7) {
                QCOMPARE(listed.value(name).toString(),
                         QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex()));
            } else {
                QVERIFY(!listed.contains(name));
            }
        }
        zip_discard(archive);
        zip_error_fini(&error);
    }

    void malformedSettingsStopTheBuild()
    {
        // The second value is accepted in the other tests, so the exception comes down to
        // "pass.x".
        QVERIFY_THROWS_EXCEPTION(
            PassSettingsError,
            (void)pass::makeContentFiles(CardStyle(), {QStringLiteral("pass.x"), QStringLiteral("AB12CD34EF")}));
    }
};

QTEST_MAIN(TestPassContent)
#include "tst_passcontent.moc"
