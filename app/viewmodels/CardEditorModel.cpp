// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/CardEditorModel.h"

#include "app/viewmodels/CardVisuals.h"
#include "model/CardStore.h"
#include "services/importing/CatimaShareLink.h"

#include <QDir>
#include <QImageReader>
#include <QStandardPaths>

#include <algorithm>

namespace tessera {

// Keeps the editable copy of one card apart from the store and tells QML when something derived
// from it changes. begin() fills the copy and the state it is compared with; under QML,
// componentComplete() calls it once the store and the requested id are known. The field setters
// hand a small change to setCardField(), which drops changes without effect and works out which
// signals are due. The setters for task flags and messages likewise stay silent when the value is
// the same. Set the store before begin(), which looks the card up there.
CardEditorModel::CardEditorModel(QObject *parent)
    : QObject(parent)
{
}

// Replaces the whole working copy, so cardChanged and canAddToWalletChanged go out without
// comparing. The card counts as stored only if the store set at this moment holds its id; a store
// set later does not change that.
void CardEditorModel::begin(const CardStyle &card)
{
    // Set for componentComplete(), which would otherwise replace a card begun from C++ with a
    // looked-up or new one.
    m_begun = true;
    m_card = card;
    m_editsStoredCard = m_store && m_store->card(card.id).has_value();
    // The logo URL is derived once and kept. It must be ready before cardChanged, the signal that
    // makes QML read it again.
    m_logoSource = CardVisuals::logoSource(m_card.logoImageData);
    Q_EMIT cardChanged();
    Q_EMIT canAddToWalletChanged();
    setUnmodified(m_card);
}

void CardEditorModel::setUnmodified(const CardStyle &card)
{
    // isModified() compares the two cards at each call, so the old answer has to be read before
    // the reference card is replaced.
    const bool wasModified = isModified();
    m_unmodified = card;
    if (wasModified != isModified())
        Q_EMIT isModifiedChanged();
}

void CardEditorModel::setHandOff(HandOff handOff)
{
    m_handOff = std::move(handOff);
}

void CardEditorModel::setWallet(WalletHandOff *wallet)
{
    if (wallet == m_wallet)
        return;
    m_wallet = wallet;
    Q_EMIT walletChanged();
}

void CardEditorModel::setStore(CardStore *store)
{
    if (store == m_store)
        return;
    // The working copy is not loaded again here: a store set after begin() leaves the card being
    // edited as it is.
    m_store = store;
    Q_EMIT storeChanged();
}

void CardEditorModel::setCardId(const QString &id)
{
    // Only remembers the text, because QML may assign cardId before store. componentComplete()
    // does the lookup, and cardId() returns the working copy's own id, not this text.
    m_requestedId = id;
}

void CardEditorModel::componentComplete()
{
    if (m_begun)
        return;
    // Text that does not parse, an id the store does not hold and a missing store end the same
    // way: stored stays empty and a new card is begun.
    const std::optional<QUuid> id = parseCanonicalUuid(QStringView(m_requestedId));
    std::optional<CardStyle> stored;
    if (id && m_store)
        stored = m_store->card(*id);
    if (stored) {
        begin(*stored);
        return;
    }
    // A new card starts without a title: the name field shows the default as its placeholder, and
    // saving stores the default where the title is still empty.
    CardStyle fresh;
    fresh.title.clear();
    begin(fresh);
}

QString CardEditorModel::catimaLink() const
{
    return CatimaShareLink::link(m_card).value_or(QString());
}

QString CardEditorModel::screenTitle() const
{
    return CardVisuals::screenTitle(m_card);
}

// Applies the change to a copy, so that setting a field to its present value is noticed and emits
// nothing. A first character in an empty barcode value turns canAddToWallet from false to true and
// is signalled; the second leaves it true, so only cardChanged follows.
void CardEditorModel::setCardField(const std::function<void(CardStyle &)> &change)
{
    CardStyle changed = m_card;
    change(changed);
    if (changed == m_card)
        return;
    // These three are read while m_card still holds the old values; after the move below there is
    // nothing left to compare with.
    const bool couldAdd = canAddToWallet();
    const bool wasModified = isModified();
    const bool logoChanged = changed.logoImageData != m_card.logoImageData;
    m_card = std::move(changed);
    // The URL is made anew only for new bytes, so typing a title does not process the logo at each
    // key. It comes before cardChanged, which announces logoSource too.
    if (logoChanged)
        m_logoSource = CardVisuals::logoSource(m_card.logoImageData);
    Q_EMIT cardChanged();
    if (couldAdd != canAddToWallet())
        Q_EMIT canAddToWalletChanged();
    if (wasModified != isModified())
        Q_EMIT isModifiedChanged();
}

void CardEditorModel::setTitle(const QString &title)
{
    // Cleared before the comparison in setCardField(), so the message goes even when the title
    // stays the same.
    setSaveError({});
    setCardField([&](CardStyle &card) { card.title = title; });
}

void CardEditorModel::setOrganizationName(const QString &name)
{
    setCardField([&](CardStyle &card) { card.organizationName = name; });
}

void CardEditorModel::setBarcodeValue(const QString &value)
{
    setSaveError({});
    setScanError({});
    setCardField([&](CardStyle &card) { card.barcodeValue = value; });
}

int CardEditorModel::barcodeFormatIndex() const
{
    const auto &all = BarcodeFormats::allCases;
    // A format missing from the list would give the number of formats, one past the last valid
    // index.
    return int(std::find(all.begin(), all.end(), m_card.barcodeFormat) - all.begin());
}

void CardEditorModel::setBarcodeFormatIndex(int index)
{
    if (index < 0 || index >= int(BarcodeFormats::allCases.size()))
        return;
    setCardField([&](CardStyle &card) { card.barcodeFormat = BarcodeFormats::allCases[std::size_t(index)]; });
}

QStringList CardEditorModel::formatLabels() const
{
    QStringList labels;
    for (const BarcodeFormat format : BarcodeFormats::allCases)
        labels.append(CardVisuals::formatLabel(format));
    return labels;
}

QColor CardEditorModel::backgroundColor() const
{
    return CardVisuals::colorOf(m_card.backgroundColorHex);
}

void CardEditorModel::setBackgroundColor(const QColor &color)
{
    // The card keeps hex text rather than a QColor, so two colors with the same text count as no
    // change.
    setCardField([&](CardStyle &card) { card.backgroundColorHex = CardVisuals::hexOf(color); });
}

QColor CardEditorModel::backgroundColor2() const
{
    return CardVisuals::colorOf(m_card.backgroundColorHex2);
}

void CardEditorModel::setBackgroundColor2(const QColor &color)
{
    setCardField([&](CardStyle &card) { card.backgroundColorHex2 = CardVisuals::hexOf(color); });
}

QColor CardEditorModel::foregroundColor() const
{
    return CardVisuals::colorOf(m_card.foregroundColorHex);
}

void CardEditorModel::setForegroundColor(const QColor &color)
{
    setCardField([&](CardStyle &card) { card.foregroundColorHex = CardVisuals::hexOf(color); });
}

void CardEditorModel::setUseGradient(bool on)
{
    setCardField([&](CardStyle &card) { card.useGradient = on; });
}

QString CardEditorModel::scanLabel() const
{
    return m_isScanning ? QStringLiteral("Se citește codul…") : QStringLiteral("Scanează dintr-o poză");
}

QUrl CardEditorModel::picturesFolder() const
{
    // writableLocation() names the folder without creating it, hence the check before it is
    // offered.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QUrl::fromLocalFile(QDir(pictures).exists() ? pictures : QDir::homePath());
}

QStringList CardEditorModel::pictureNameFilters() const
{
    // Qt Quick's own file dialog matches names case-sensitively, so every letter of an extension
    // becomes a set of both cases: "*.[jJ][pP][gG]" finds IMG_0001.JPG as well as photo.jpg.
    QStringList patterns;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray &format : formats) {
        QString pattern = QStringLiteral("*.");
        // Characters without case, such as digits, stay as they are: "jp2" becomes "*.[jJ][pP]2".
        for (const QChar c : QString::fromLatin1(format)) {
            if (c.isLetter())
                pattern += u'[' + c.toLower() + c.toUpper() + u']';
            else
                pattern += c;
        }
        patterns.append(pattern);
    }
    // All patterns share one filter entry, separated by spaces inside the parentheses, as file
    // dialogs expect.
    return {QStringLiteral("Imagini (") + patterns.join(u' ') + u')'};
}

void CardEditorModel::setScanning(bool on)
{
    if (on == m_isScanning)
        return;
    m_isScanning = on;
    Q_EMIT isScanningChanged();
}

void CardEditorModel::setAdding(bool on)
{
    if (on == m_isAdding)
        return;
    // canAddToWallet() depends on m_isAdding, so it is read before and after. With an empty
    // barcode value it is false both times and its signal is left out.
    const bool couldAdd = canAddToWallet();
    m_isAdding = on;
    Q_EMIT isAddingChanged();
    if (couldAdd != canAddToWallet())
        Q_EMIT canAddToWalletChanged();
}

void CardEditorModel::setErrorMessage(const QString &message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

void CardEditorModel::setLogoMessages(const QString &error, const QString &notice)
{
    // Both texts share one signal, so they are compared and set together: replacing an error by a
    // notice is announced once.
    if (error == m_logoError && notice == m_logoNotice)
        return;
    m_logoError = error;
    m_logoNotice = notice;
    Q_EMIT logoMessagesChanged();
}

void CardEditorModel::setScanError(const QString &message)
{
    if (message == m_scanError)
        return;
    m_scanError = message;
    Q_EMIT scanErrorChanged();
}

void CardEditorModel::setSaveError(const QString &message)
{
    if (message == m_saveError)
        return;
    m_saveError = message;
    Q_EMIT saveErrorChanged();
}

} // namespace tessera
