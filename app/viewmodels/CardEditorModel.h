// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

#include "app/viewmodels/WalletHandOff.h"
#include "model/CardStore.h"

namespace tessera {

/// The card editor's state: a working copy of one card, the flags of its running tasks and its error
/// text. Nothing reaches the store until saveAndClose() or addToWallet().
///
/// From QML: set `store`, `wallet` and, for an existing card, `cardId`; when the object is complete
/// the working copy is that card of the store, or a new default card with an empty title (the field
/// shows "Card nou" as its placeholder) when `cardId` is empty or unknown.
class CardEditorModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    Q_PROPERTY(CardStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(WalletHandOff *wallet READ wallet WRITE setWallet NOTIFY walletChanged)
    Q_PROPERTY(QString cardId READ cardId WRITE setCardId NOTIFY cardChanged)

    Q_PROPERTY(QString screenTitle READ screenTitle NOTIFY cardChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY cardChanged)
    Q_PROPERTY(QString organizationName READ organizationName WRITE setOrganizationName NOTIFY cardChanged)
    Q_PROPERTY(QString barcodeValue READ barcodeValue WRITE setBarcodeValue NOTIFY cardChanged)
    Q_PROPERTY(int barcodeFormatIndex READ barcodeFormatIndex WRITE setBarcodeFormatIndex NOTIFY cardChanged)
    Q_PROPERTY(QStringList formatLabels READ formatLabels CONSTANT)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY cardChanged)
    Q_PROPERTY(QColor backgroundColor2 READ backgroundColor2 WRITE setBackgroundColor2 NOTIFY cardChanged)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor WRITE setForegroundColor NOTIFY cardChanged)
    Q_PROPERTY(bool useGradient READ useGradient WRITE setUseGradient NOTIFY cardChanged)
    Q_PROPERTY(bool hasBarcode READ hasBarcode NOTIFY cardChanged)
    Q_PROPERTY(bool hasLogo READ hasLogo NOTIFY cardChanged)
    Q_PROPERTY(QUrl logoSource READ logoSource NOTIFY cardChanged)
    Q_PROPERTY(QString catimaLink READ catimaLink NOTIFY cardChanged)

    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(QString scanLabel READ scanLabel NOTIFY isScanningChanged)
    Q_PROPERTY(bool isAdding READ isAdding NOTIFY isAddingChanged)
    Q_PROPERTY(bool canAddToWallet READ canAddToWallet NOTIFY canAddToWalletChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(QString logoError READ logoError NOTIFY logoMessagesChanged)
    Q_PROPERTY(QString logoNotice READ logoNotice NOTIFY logoMessagesChanged)
    Q_PROPERTY(QString scanError READ scanError NOTIFY scanErrorChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)
    Q_PROPERTY(bool isModified READ isModified NOTIFY isModifiedChanged)

    Q_PROPERTY(QUrl picturesFolder READ picturesFolder CONSTANT)
    Q_PROPERTY(QStringList pictureNameFilters READ pictureNameFilters CONSTANT)

public:
    /// The wallet hand-off the editor awaits; default: the `wallet` property's.
    using HandOff = std::function<QCoro::Task<void>(CardStyle)>;

    explicit CardEditorModel(QObject *parent = nullptr);

    /// Starts editing a copy of `card` (C++ callers; QML sets cardId instead).
    void begin(const CardStyle &card);
    /// Replaces the wallet hand-off (tests and tools).
    void setHandOff(HandOff handOff);

    [[nodiscard]] const CardStyle &card() const { return m_card; }
    [[nodiscard]] CardStore *store() const { return m_store; }
    void setStore(CardStore *store);
    /// The application's wallet hand-off, used unless setHandOff() replaced it; without either,
    /// "Adaugă în Wallet" fails with WalletError::invalidPass.
    [[nodiscard]] WalletHandOff *wallet() const { return m_wallet; }
    void setWallet(WalletHandOff *wallet);
    [[nodiscard]] QString cardId() const { return m_card.idText(); }
    void setCardId(const QString &id);

    [[nodiscard]] QString screenTitle() const;
    [[nodiscard]] QString title() const { return m_card.title; }
    void setTitle(const QString &title);
    [[nodiscard]] QString organizationName() const { return m_card.organizationName; }
    void setOrganizationName(const QString &name);
    [[nodiscard]] QString barcodeValue() const { return m_card.barcodeValue; }
    void setBarcodeValue(const QString &value);
    /// The position of the card's format in formatLabels().
    [[nodiscard]] int barcodeFormatIndex() const;
    /// Sets the format at `index` of formatLabels(); other values are ignored.
    void setBarcodeFormatIndex(int index);
    /// "QR", "PDF417", "Aztec", "Code 128": the formats in their declaration order.
    [[nodiscard]] QStringList formatLabels() const;
    [[nodiscard]] QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);
    [[nodiscard]] QColor backgroundColor2() const;
    void setBackgroundColor2(const QColor &color);
    [[nodiscard]] QColor foregroundColor() const;
    void setForegroundColor(const QColor &color);
    [[nodiscard]] bool useGradient() const { return m_card.useGradient; }
    void setUseGradient(bool on);
    [[nodiscard]] bool hasBarcode() const { return !m_card.barcodeValue.isEmpty(); }
    [[nodiscard]] bool hasLogo() const { return m_card.logoImageData.has_value(); }
    /// The working copy's Catima share link, or an empty text while it has no barcode value.
    [[nodiscard]] QString catimaLink() const;
    /// The preview's logo, or an empty URL when there is none or its bytes are not a picture.
    [[nodiscard]] QUrl logoSource() const { return m_logoSource; }

    [[nodiscard]] bool isScanning() const { return m_isScanning; }
    /// "Scanează dintr-o poză", or "Se citește codul…" while a scan runs.
    [[nodiscard]] QString scanLabel() const;
    [[nodiscard]] bool isAdding() const { return m_isAdding; }
    /// False while the barcode value is empty or a pass is being added.
    [[nodiscard]] bool canAddToWallet() const { return hasBarcode() && !m_isAdding; }
    /// Why the last "Adaugă în Wallet" failed; cleared when it is pressed again.
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }
    [[nodiscard]] bool hasError() const { return !m_errorMessage.isEmpty(); }
    /// One line that is not an error: that the card being edited had been deleted elsewhere (another
    /// window, the command line, another device) and saving brought it back, or, after a pass was
    /// signed and handed to the wallet, that it carries development identifiers that no wallet
    /// accepts; empty otherwise.
    [[nodiscard]] QString notice() const { return m_notice; }
    /// Why the last picked logo was refused; cleared by the next logo action.
    [[nodiscard]] QString logoError() const { return m_logoError; }
    /// That the last picked photo was made smaller to become the logo; cleared by the next logo action.
    [[nodiscard]] QString logoNotice() const { return m_logoNotice; }
    /// That the last scanned photo held no barcode; cleared by the next scan or an edit of the code.
    [[nodiscard]] QString scanError() const { return m_scanError; }
    /// Why "Salvează" stored nothing (a card without a title and without a code); cleared when
    /// either is edited.
    [[nodiscard]] QString saveError() const { return m_saveError; }
    /// True while the working copy differs from the card as it began or as it was last stored.
    [[nodiscard]] bool isModified() const { return m_card != m_unmodified; }

    /// The folder the photo pickers open in: the user's Pictures folder, or the home folder when
    /// there is none.
    [[nodiscard]] QUrl picturesFolder() const;
    /// The photo pickers' name filter: every picture format Qt can read, its extension in any case.
    [[nodiscard]] QStringList pictureNameFilters() const;

    /// "Salvează": stores the working copy over the list as cards.json holds it now, then asks to
    /// close the screen; an empty title is stored as "Card nou". A card with neither a title nor a
    /// barcode value is not stored: saveError() says why and the screen stays. When the card had been
    /// deleted elsewhere meanwhile, saving brings it back and the screen stays, with notice() saying so.
    Q_INVOKABLE void saveAndClose();
    /// "Șterge logo": removes the logo from the working copy only; the logo picker's selection stays.
    Q_INVOKABLE void removeLogo();
    /// The logo picker's selection. A new selection loads the file off the GUI thread and sets its
    /// bytes as the logo exactly as loaded; the same selection again does nothing.
    Q_INVOKABLE void selectLogoPhoto(const QUrl &file);
    /// The barcode picker's selection. A new selection loads and decodes the file off the GUI
    /// thread; a picture is scanned (isScanning meanwhile) and fills value and format, or sets the
    /// "no code" message; anything else does nothing at all.
    Q_INVOKABLE void selectBarcodePhoto(const QUrl &file);
    /// "Adaugă în Wallet": clears the error, stores the working copy and awaits the wallet hand-off;
    /// a failure shows its text as the error, a success the warning of
    /// DevelopmentIdentifiers::configuredWarning() (usually none) as the notice. Ignored while
    /// disabled.
    Q_INVOKABLE void addToWallet();

    void classBegin() override { }
    void componentComplete() override;

Q_SIGNALS:
    void storeChanged();
    void walletChanged();
    void cardChanged();
    void isScanningChanged();
    void isAddingChanged();
    void canAddToWalletChanged();
    void errorMessageChanged();
    void noticeChanged();
    void logoMessagesChanged();
    void scanErrorChanged();
    void saveErrorChanged();
    void isModifiedChanged();
    /// The screen should close (after "Salvează").
    void closeRequested();
    /// The working copy was stored as a card that the list did not have before.
    void cardAdded();
    /// A load or scan task finished (tests wait on these).
    void logoLoaded();
    void scanFinished();
    void addFinished();

private:
    void setCardField(const std::function<void(CardStyle &)> &change);
    void setScanning(bool on);
    void setAdding(bool on);
    void setErrorMessage(const QString &message);
    void setNotice(const QString &notice);
    void setLogoMessages(const QString &error, const QString &notice);
    void setScanError(const QString &message);
    void setSaveError(const QString &message);
    /// Makes `card` the state isModified() compares with.
    void setUnmodified(const CardStyle &card);
    /// The working copy as it is stored: an empty title becomes the default one.
    [[nodiscard]] CardStyle cardToStore() const;
    /// Upserts the working copy; returns false when that brought back a card deleted elsewhere.
    bool storeWorkingCopy();
    QCoro::Task<void> loadLogo(QUrl file);
    void takeLogo(const QByteArray &bytes);
    void refuseLogo(const QString &reason);
    QCoro::Task<void> scanBarcodePhoto(QUrl file);
    QCoro::Task<void> runHandOff(CardStyle card);

    QPointer<CardStore> m_store;
    QPointer<WalletHandOff> m_wallet;
    CardStyle m_card;
    CardStyle m_unmodified; ///< the working copy as it began or was last stored
    QString m_requestedId;
    bool m_editsStoredCard = false; ///< the working copy began as a card of the store
    QString m_notice;
    bool m_begun = false;
    QUrl m_logoSource;
    QUrl m_selectedPhoto;
    QUrl m_selectedBarcodePhoto;
    bool m_isScanning = false;
    bool m_isAdding = false;
    QString m_errorMessage;
    QString m_logoError;
    QString m_logoNotice;
    QString m_scanError;
    QString m_saveError;
    HandOff m_handOff;
};

} // namespace tessera
