// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/AddPassSheetModel.h"

#include "app/viewmodels/CardVisuals.h"
#include "app/viewmodels/PassBarcodeImage.h"
#include "model/DurableFile.h"
#include "services/errors/FailureText.h"
#include "services/wallet/WalletFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVariantMap>

namespace tessera {

namespace {

// Gives the add-pass sheet what it shows of a LoadedPass and carries out its buttons. The pictures
// are decoded once, in the constructor, while texts and colours are worked out from the pass on
// each call. add() stores the pass and asks the sheet to close; a failure leaves the sheet open
// with a message. The objects for sharing and for sending to a phone are made on first use and
// then kept, and sheetClosed() ends the phone delivery and lets the sheet go.
QUrl firstPicture(const QMap<QString, QByteArray> &files, const QString &base)
{
    // The sharpest version comes first. A missing file gives empty bytes, which decode to a null
    // image just as damaged ones do, so the search moves on to the next size.
    for (const QString &suffix : {QStringLiteral("@3x.png"), QStringLiteral("@2x.png"), QStringLiteral(".png")}) {
        const QImage image = QImage::fromData(files.value(base + suffix));
        if (!image.isNull())
            return CardVisuals::pngDataUrl(image);
    }
    return {};
}

} // namespace

AddPassSheetModel::AddPassSheetModel(LoadedPass pass, QString dataDirectory, QObject *parent)
    : QObject(parent)
    , m_pass(std::move(pass))
    , m_dataDirectory(std::move(dataDirectory))
{
    // Reads m_pass and not the parameter `pass`, which has been moved from by now.
    m_icon = firstPicture(m_pass.files, QStringLiteral("icon"));
    m_strip = firstPicture(m_pass.files, QStringLiteral("strip"));
    if (m_pass.barcode)
        m_barcode = CardVisuals::pngDataUrl(drawPassBarcode(*m_pass.barcode));
}

bool AddPassSheetModel::barcodeIsLinear() const
{
    // Code 128 is the only barcode format of Wallet passes made of plain bars; the others are
    // two-dimensional. Without a barcode this is false.
    return m_pass.barcode && m_pass.barcode->format == u"PKBarcodeFormatCode128";
}

QString AddPassSheetModel::barcodeText() const
{
    if (!m_pass.barcode)
        return {};
    // The pass's own caption is preferred; the encoded message stands in when it is empty.
    return m_pass.barcode->altText.isEmpty() ? m_pass.barcode->message : m_pass.barcode->altText;
}

QVariantList AddPassSheetModel::backFields() const
{
    QVariantList fields;
    for (const PassField &field : m_pass.backFields)
        fields.append(QVariantMap{{QStringLiteral("label"), field.label}, {QStringLiteral("value"), field.value}});
    return fields;
}

// Reads a colour written as "rgb(31, 111, 80)" from pass.json. A missing key or any other notation
// gives `fallback`.
QColor AddPassSheetModel::passColor(const QString &key, const QColor &fallback) const
{
    static const QRegularExpression rgb(
        QStringLiteral(R"(^\s*rgb\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})\s*\)\s*$)"));
    const QRegularExpressionMatch match = rgb.match(m_pass.passJson.value(key).toString());
    if (!match.hasMatch())
        return fallback;
    const int r = match.captured(1).toInt();
    const int g = match.captured(2).toInt();
    const int b = match.captured(3).toInt();
    // The pattern accepts up to three digits, so "rgb(300, 0, 0)" gets this far and is turned down
    // here.
    if (r > 255 || g > 255 || b > 255)
        return fallback;
    return QColor(r, g, b);
}

QColor AddPassSheetModel::backgroundColor() const
{
    return passColor(QStringLiteral("backgroundColor"), QColor(0xF2, 0xF2, 0xF7));
}

QColor AddPassSheetModel::foregroundColor() const
{
    return passColor(QStringLiteral("foregroundColor"), Qt::black);
}

QColor AddPassSheetModel::labelColor() const
{
    return passColor(QStringLiteral("labelColor"), QColor(0x6C, 0x6C, 0x70));
}

void AddPassSheetModel::add()
{
    const auto stored = WalletFolder(m_dataDirectory).store(m_pass);
    // store() returns either a Failure or a string. On failure neither signal below is sent.
    if (const auto *failure = std::get_if<Failure>(&stored)) {
        m_errorMessage = failureMessage(*failure);
        Q_EMIT errorMessageChanged();
        return;
    }
    // Sent before closeRequested(), so listeners have the stored pass's string before the sheet
    // starts to close.
    Q_EMIT added(std::get<QString>(stored));
    Q_EMIT closeRequested();
}

QString AddPassSheetModel::sharedPassPath() const
{
    // A name a person recognises in the mail or on the phone, without characters that file systems
    // or mail programs refuse.
    QString name = m_pass.organizationName.trimmed();
    // "Forma/Sport: Cluj" becomes "Forma-Sport- Cluj".
    name.replace(QRegularExpression(QStringLiteral(R"([/\\:*?"<>|\x00-\x1f])")), QStringLiteral("-"));
    // A leading dot would make the file hidden, so such a name is replaced, as an empty one is.
    if (name.isEmpty() || name.startsWith(u'.'))
        name = QStringLiteral("card");
    // Eighty UTF-16 units take at most 240 bytes in UTF-8; with ".pkpass" that makes 247, below
    // the usual limit of 255 for a file name.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("shared/") + name.left(80) + QStringLiteral(".pkpass"));
}

DesktopShare *AddPassSheetModel::share()
{
    // The file is written on the first call only; later calls return the same object.
    if (!m_share) {
        // The copy stays after the sheet closes: a mail program reads its attachment later.
        const QString path = sharedPassPath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        // 0600 lets only the user read the copy, since a pass can hold personal data. A result of
        // 0 means success.
        if (const int error = DurableFile::replace(path, m_pass.archive, 0600); error != 0) {
            m_errorMessage = QStringLiteral("Pass-ul nu a putut fi pregătit pentru trimitere: %1.")
                                 .arg(DurableFile::describeError(error));
            Q_EMIT errorMessageChanged();
        }
        m_share = new DesktopShare(path, this);
    }
    return m_share;
}

void AddPassSheetModel::cancel()
{
    Q_EMIT closeRequested();
}

PhoneDelivery *AddPassSheetModel::phone()
{
    if (!m_phone) {
        // The organization's name is used when logoText is missing or not a string; an empty
        // logoText is kept.
        const QString title = m_pass.passJson.value(QStringLiteral("logoText")).toString(m_pass.organizationName);
        m_phone = new PhoneDelivery(m_pass.archive, title, this);
    }
    return m_phone;
}

void AddPassSheetModel::sheetClosed()
{
    // Nothing keeps listening once the sheet is gone.
    if (m_phone)
        m_phone->stop();
    // deleteLater() waits for control to return to the event loop, so the sheet may still be in
    // the middle of its own closing handler when this is called.
    if (m_sheet)
        m_sheet->deleteLater();
}

} // namespace tessera
