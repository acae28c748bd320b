// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/viewmodels/DesktopShare.h"
#include "app/viewmodels/PhoneDelivery.h"
#include "services/wallet/LoadedPass.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tessera {

/// The add-pass sheet's content, read from the pass's own files (pass.json, icon, strip), never from
/// the card: what a wallet would show before the user adds the pass. "Adaugă" stores the pass in the
/// wallet folder; "Anulează" stores nothing. Either closes the sheet.
class AddPassSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the add-pass presenter for one loaded pass")
    Q_PROPERTY(QString organizationName READ organizationName CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QUrl iconSource READ iconSource CONSTANT)
    Q_PROPERTY(QUrl stripSource READ stripSource CONSTANT)
    Q_PROPERTY(QUrl barcodeSource READ barcodeSource CONSTANT)
    Q_PROPERTY(bool barcodeIsLinear READ barcodeIsLinear CONSTANT)
    Q_PROPERTY(QString barcodeText READ barcodeText CONSTANT)
    Q_PROPERTY(QVariantList backFields READ backFields CONSTANT)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor CONSTANT)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor CONSTANT)
    Q_PROPERTY(QColor labelColor READ labelColor CONSTANT)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(DesktopShare *share READ share CONSTANT)
    Q_PROPERTY(PhoneDelivery *phone READ phone CONSTANT)

public:
    /// The sheet for `pass`; "Adaugă" stores it in the wallet folder of `dataDirectory`.
    AddPassSheetModel(LoadedPass pass, QString dataDirectory, QObject *parent = nullptr);

    [[nodiscard]] QString organizationName() const { return m_pass.organizationName; }
    [[nodiscard]] QString description() const { return m_pass.description; }
    /// The pass's icon (icon@3x.png, else @2x, else icon.png) as a data URL; empty when none decodes.
    [[nodiscard]] QUrl iconSource() const { return m_icon; }
    /// The pass's strip (strip@3x.png, else @2x, else strip.png) as a data URL; empty when none decodes.
    [[nodiscard]] QUrl stripSource() const { return m_strip; }
    /// The barcode of pass.json drawn in its format; empty when the pass has none or it cannot be drawn.
    [[nodiscard]] QUrl barcodeSource() const { return m_barcode; }
    [[nodiscard]] bool barcodeIsLinear() const;
    /// The text under the barcode: its "altText", else its message.
    [[nodiscard]] QString barcodeText() const;
    /// The back fields in order, each a map with "label" and "value".
    [[nodiscard]] QVariantList backFields() const;
    /// pass.json's colours ("rgb(r, g, b)"); the wallet's defaults when absent or malformed.
    [[nodiscard]] QColor backgroundColor() const;
    [[nodiscard]] QColor foregroundColor() const;
    [[nodiscard]] QColor labelColor() const;
    /// Why "Adaugă" could not store the pass, or an empty text.
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }

    [[nodiscard]] const LoadedPass &pass() const { return m_pass; }

    /// The desktop's ways to send the pass on (KDE Connect, e-mail, its default program), for a copy
    /// of the pass written to sharedPassPath(); made on first use.
    [[nodiscard]] DesktopShare *share();
    /// "Trimite pe telefon": the one-time link on the local network to this pass; made on first use,
    /// closed when the sheet closes.
    [[nodiscard]] PhoneDelivery *phone();
    /// Where the pass is written for the desktop's tools: "<cache>/shared/<organisation>.pkpass".
    [[nodiscard]] QString sharedPassPath() const;

    /// "Adaugă": writes `<serialNumber>.pkpass` into the wallet folder (atomically, replacing a pass
    /// with the same serial number) and closes the sheet. On failure the sheet stays with the reason.
    Q_INVOKABLE void add();
    /// "Anulează": closes the sheet; nothing is stored.
    Q_INVOKABLE void cancel();
    /// Called by the sheet once it has gone away; the sheet's item is then deleted.
    Q_INVOKABLE void sheetClosed();

    /// The item that shows this sheet; deleted after sheetClosed().
    void setSheetItem(QObject *sheet) { m_sheet = sheet; }
    /// The item set with setSheetItem(), or nullptr once it is gone.
    [[nodiscard]] QObject *sheetItem() const { return m_sheet; }

Q_SIGNALS:
    void closeRequested();
    void errorMessageChanged();
    /// The pass was written to `filePath`.
    void added(const QString &filePath);

private:
    [[nodiscard]] QColor passColor(const QString &key, const QColor &fallback) const;

    LoadedPass m_pass;
    QString m_dataDirectory;
    QUrl m_icon;
    QUrl m_strip;
    QUrl m_barcode;
    QString m_errorMessage;
    QPointer<QObject> m_sheet;
    DesktopShare *m_share = nullptr;
    PhoneDelivery *m_phone = nullptr;
};

} // namespace tessera
