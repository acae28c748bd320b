// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/CardVisuals.h"
#include "app/viewmodels/PassBarcodeImage.h"
#include "pass/PngEncoding.h"
#include "services/errors/ErrorDescription.h"
#include "services/signing/SigningConfigError.h"
#include "services/signing/SigningError.h"
#include "services/wallet/WalletError.h"

#include <ZXing/ReadBarcode.h>

#include <QGuiApplication>
#include <QTest>

#include <stdexcept>

using namespace tessera;

namespace {

// What a reader got out of a drawn code. `format` is ZXing's own name for the symbology, such as
// "QRCode", not the pass's name "PKBarcodeFormatQR", so the barcode rows carry both names.
struct Decoded
{
    QString text;
    QString format;
};

// Reads `image` back with ZXing's reader: the drawn code must scan as what the pass says.
std::optional<Decoded> readBack(const QImage &image)
{
    // One byte per pixel is what `Lum` below promises the reader. The view only points into these
    // pixels, so `gray` has to stay alive until the reading is done.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // QImage pads each row to a multiple of four bytes, so the row length is passed on its own: a
    // gray image 101 pixels wide has rows of 104 bytes, and reading it with 101 would skew the
    // code.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    return Decoded{QString::fromStdWString(result.text()), QString::fromStdString(ZXing::ToString(result.format()))};
}

} // namespace

// Checks what the user sees of a card: its colours, title, logo thumbnail and barcode, and the
// texts shown for errors. A slot ending in `_data` fills a table, and Qt Test runs the slot of the
// same name once for each row, fetching columns by name and type. Barcodes are tested by a round
// trip: `drawPassBarcode` draws the message and `readBack` has to find the same text and symbology
// in the pixels. The tests share no state, so they can run alone or in another order.
class TestCardVisuals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colorsGoThroughTheHexCodec_data()
    {
        QTest::addColumn<QColor>("picked");
        QTest::addColumn<QString>("hex");
        QTest::newRow("rgb") << QColor(0x12, 0x34, 0x56) << QStringLiteral("#123456");
        QTest::newRow("hsv converted to rgb") << QColor::fromHsv(0, 255, 255) << QStringLiteral("#FF0000");
        QTest::newRow("opacity is dropped") << QColor(0xAB, 0xCD, 0xEF, 0x40) << QStringLiteral("#ABCDEF");
        // Channels outside 0 to 1 are held to the range: 1.2 gives FF and -0.1 gives 00. The
        // middle one is 0.5 × 255 = 127.5, expected as 7F, so it is cut down and not rounded up to
        // 80.
        QTest::newRow("extended rgb clamps") << QColor::fromRgbF(1.2f, -0.1f, 0.5f) << QStringLiteral("#FF007F");
    }
    void colorsGoThroughTheHexCodec()
    {
        QFETCH(QColor, picked);
        QFETCH(QString, hex);
        QCOMPARE(CardVisuals::hexOf(picked), hex);
        // The way back is compared as text because QColor's equality also looks at the colour
        // model and the alpha: the HSV row would differ from its RGB twin. `name` writes
        // lower-case digits, hence `toUpper`.
        QCOMPARE(CardVisuals::colorOf(hex).name(QColor::HexRgb).toUpper(), hex);
    }

    void unreadableColourTextIsBlack() { QCOMPARE(CardVisuals::colorOf(QStringLiteral("mov")), QColor(Qt::black)); }

    void titlesAndFormatLabels()
    {
        CardStyle card;
        // Cleared by hand so that the check does not hang on the title a new CardStyle starts
        // with.
        card.title.clear();
        QCOMPARE(CardVisuals::screenTitle(card), QStringLiteral("Card nou"));
        card.title = QStringLiteral("Cafenea");
        QCOMPARE(CardVisuals::screenTitle(card), QStringLiteral("Cafenea"));
        QStringList labels;
        for (BarcodeFormat format : BarcodeFormats::allCases)
            labels << CardVisuals::formatLabel(format);
        // The whole list is compared, so a format added to `allCases`, or a change in its order,
        // fails here until the labels follow.
        QCOMPARE(labels, (QStringList{u"QR"_qs, u"PDF417"_qs, u"Aztec"_qs, u"Code 128"_qs}));
    }

    void logoThumbnailHasContinuousCorners()
    {
        // RGB32 carries no transparency, so the transparent corners found below can only come from
        // the thumbnail's own rounding.
        QImage red(400, 400, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QImage thumbnail = CardVisuals::logoThumbnail(pass::encodePng(red));
        QCOMPARE(thumbnail.size(), QSize(108, 108));
        QCOMPARE(qAlpha(thumbnail.pixel(0, 0)), 0); // outside the rounded corner
        QCOMPARE(qAlpha(thumbnail.pixel(107, 107)), 0);
        QCOMPARE(thumbnail.pixelColor(54, 54), QColor(Qt::red));
        QCOMPARE(thumbnail.pixelColor(54, 1).alpha(), 255); // the edge is straight away from corners
        QVERIFY(CardVisuals::logoSource(pass::encodePng(red)).toString().startsWith(u"data:image/png;base64,"));
    }

    // No bytes at all and an empty array are different values of the optional, and both have to
    // give no picture, just like bytes that fail to decode.
    void undecodableLogoIsLeftOut_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("bytes");
        QTest::newRow("absent") << std::optional<QByteArray>();
        QTest::newRow("empty") << std::optional<QByteArray>(QByteArray());
        QTest::newRow("text") << std::optional<QByteArray>(QByteArrayLiteral("nu este o poză"));
        QTest::newRow("truncated png") << std::optional<QByteArray>(
            QByteArray::fromHex("89504e470d0a1a0a0000000d4948"));
    }
    void undecodableLogoIsLeftOut()
    {
        QFETCH(std::optional<QByteArray>, bytes);
        QVERIFY(CardVisuals::logoThumbnail(bytes).isNull());
        QVERIFY(CardVisuals::logoSource(bytes).isEmpty());
    }

    void passBarcodeScansAsItsMessage_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("zxingFormat");
        QTest::newRow("qr") << u"PKBarcodeFormatQR"_qs << u"CV-2024-0042"_qs << u"iso-8859-1"_qs << u"QRCode"_qs;
        QTest::newRow("qr latin-1") << u"PKBarcodeFormatQR"_qs << u"café 7"_qs << u"iso-8859-1"_qs << u"QRCode"_qs;
        // Ș and Ț do not exist in ISO-8859-1, so this message needs UTF-8, while the é of the row
        // above fits in Latin-1.
        QTest::newRow("qr utf-8") << u"PKBarcodeFormatQR"_qs << u"ȘȚ-ăîâ"_qs << u"utf-8"_qs << u"QRCode"_qs;
        QTest::newRow("pdf417") << u"PKBarcodeFormatPDF417"_qs << u"401234567890"_qs << u"iso-8859-1"_qs
                                << u"PDF417"_qs;
        QTest::newRow("aztec") << u"PKBarcodeFormatAztec"_qs << u"AZ-77"_qs << u"iso-8859-1"_qs << u"Aztec"_qs;
        QTest::newRow("code 128") << u"PKBarcodeFormatCode128"_qs << u"Forma-401234"_qs << u"iso-8859-1"_qs
                                  << u"Code128"_qs;
    }
    void passBarcodeScansAsItsMessage()
    {
        QFETCH(QString, format);
        QFETCH(QString, message);
        QFETCH(QString, encoding);
        QFETCH(QString, zxingFormat);
        // The message comes before the format here, the other way round from the table's columns.
        // Both are strings, so swapping them would still compile.
        const QImage image = drawPassBarcode({message, format, encoding, {}});
        QVERIFY(!image.isNull());
        const std::optional<Decoded> decoded = readBack(image);
        // A failed QVERIFY leaves the function, which keeps the lines below from reading through
        // an empty optional.
        QVERIFY(decoded);
        QCOMPARE(decoded->text, message);
        QCOMPARE(decoded->format, zxingFormat);
    }

    void undrawableBarcodeGivesNoImage_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown format") << u"PKBarcodeFormatEAN13"_qs << u"123"_qs;
        QTest::newRow("empty message") << u"PKBarcodeFormatQR"_qs << QString();
        QTest::newRow("code 128 outside its characters") << u"PKBarcodeFormatCode128"_qs << u"ȘȚ€"_qs;
    }
    void undrawableBarcodeGivesNoImage()
    {
        QFETCH(QString, format);
        QFETCH(QString, message);
        // UTF-8 can hold every character of the rows, so the Code 128 row fails because of the
        // symbology and not because of the text encoding.
        QVERIFY(drawPassBarcode({message, format, u"utf-8"_qs, {}}).isNull());
    }

    void errorTexts()
    {
        // `auto` keeps the exact type of each error, and `make_exception_ptr` stores a copy of
        // that type. A parameter of a common base class would cut the error down to the base.
        const auto text = [](auto error) { return errorDescription(std::make_exception_ptr(error)); };
        QCOMPARE(text(WalletError(WalletError::Case::invalidPass)), u"Cardul nu a putut fi generat corect."_qs);
        QCOMPARE(text(WalletError(WalletError::Case::notAvailable)), u"Wallet nu e disponibil pe acest dispozitiv."_qs);
        // The server's own words are replaced by the general text, whereas the message of a
        // SigningConfigError below is shown as it is.
        QCOMPARE(text(SigningError::serverError(u"secret greșit"_qs)), genericErrorDescription());
        QCOMPARE(text(SigningError::badResponse()), genericErrorDescription());
        QCOMPARE(text(SigningConfigError(u"lipsește adresa serviciului de semnare"_qs)),
                 u"lipsește adresa serviciului de semnare"_qs);
        QCOMPARE(text(std::runtime_error("x")), genericErrorDescription());
        QCOMPARE(errorDescription(nullptr), QString());
    }
};

QTEST_MAIN(TestCardVisuals)
#include "tst_cardvisuals.moc"
