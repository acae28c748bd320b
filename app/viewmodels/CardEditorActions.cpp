// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor's actions: saving, the two photo flows and the wallet hand-off.
#include "app/viewmodels/CardEditorModel.h"

#include "app/viewmodels/CardVisuals.h"
#include "app/viewmodels/PictureFile_p.h"
#include "model/CardStore.h"
#include "services/errors/ErrorDescription.h"
#include "services/importing/LogoCheck.h"

#include "services/scanner/BarcodeScanner.h"
#include "services/signing/DevelopmentIdentifiers.h"
#include "services/wallet/WalletError.h"
#include <QBuffer>
#include <QFutureWatcher>
#include <QImage>
#include <QtConcurrent/QtConcurrentRun>

namespace tessera {

namespace {

// A photo too large for a logo, made smaller: at most 1024 pixels a side, as PNG, or as JPEG when
// the PNG is still over the limit. Empty when the bytes do not decode. Runs on a pool thread.
QByteArray logoFromPhoto(const QByteArray &bytes)
{
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return {};
    constexpr int side = 1024;
    if (image.width() > side || image.height() > side)
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    for (const char *format : {"PNG", "JPEG"}) {
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        if (image.save(&buffer, format, format[0] == 'J' ? 88 : -1) && LogoCheck::check(encoded).kept())
            return encoded;
    }
    return {};
}

} // namespace

CardStyle CardEditorModel::cardToStore() const
{
    CardStyle card = m_card;
    if (card.title.trimmed().isEmpty())
        card.title = CardVisuals::newCardTitle();
    return card;
}

bool CardEditorModel::storeWorkingCopy()
{
    setUnmodified(m_card);
    if (!m_store)
        return true;
    const CardStore::Upserted upserted = m_store->upsert(cardToStore());
    const bool broughtBack = upserted.saved && !upserted.wasStored && m_editsStoredCard;
    const bool added = !upserted.wasStored;
    m_editsStoredCard = true;
    setNotice(broughtBack ? QStringLiteral("Cardul fusese șters în altă parte între timp; salvarea l-a adus înapoi.")
                          : QString());
    if (added)
        Q_EMIT cardAdded();
    return !broughtBack;
}

void CardEditorModel::setNotice(const QString &notice)
{
    if (notice == m_notice)
        return;
    m_notice = notice;
    Q_EMIT noticeChanged();
}

void CardEditorModel::saveAndClose()
{
    if (m_card.title.trimmed().isEmpty() && m_card.barcodeValue.trimmed().isEmpty()) {
        setSaveError(QStringLiteral("Cardul nu a fost salvat: dă-i un nume sau un cod."));
        return;
    }
    setSaveError({});
    if (storeWorkingCopy())
        Q_EMIT closeRequested();
}

void CardEditorModel::removeLogo()
{
    setLogoMessages({}, {});
    setCardField([](CardStyle &card) { card.logoImageData.reset(); });
}

void CardEditorModel::selectLogoPhoto(const QUrl &file)
{
    if (file == m_selectedPhoto)
        return;
    m_selectedPhoto = file;
    setLogoMessages({}, {});
    if (!file.isEmpty())
        loadLogo(file); // runs on by itself; nothing cancels it
}

void CardEditorModel::selectBarcodePhoto(const QUrl &file)
{
    if (m_isScanning || file == m_selectedBarcodePhoto)
        return;
    m_selectedBarcodePhoto = file;
    setScanError({});
    if (!file.isEmpty())
        scanBarcodePhoto(file);
}

void CardEditorModel::addToWallet()
{
    if (!canAddToWallet())
        return;
    setErrorMessage({});
    setAdding(true);
    (void)storeWorkingCopy();
    runHandOff(cardToStore());
}

void CardEditorModel::refuseLogo(const QString &reason)
{
    setLogoMessages(QStringLiteral("Logoul nu a fost schimbat: %1.").arg(reason), {});
    Q_EMIT logoLoaded();
}

void CardEditorModel::takeLogo(const QByteArray &bytes)
{
    // The same rule as for an imported logo. A photo too large for one is made smaller, as a person
    // picking a photo expects; a file that is no picture leaves the old logo.
    const LogoCheck::Result checked = LogoCheck::check(bytes);
    if (checked.kept()) {
        setCardField([&](CardStyle &card) { card.logoImageData = bytes; });
        Q_EMIT logoLoaded();
        return;
    }
    if (checked.verdict == LogoCheck::Verdict::notPicture) {
        refuseLogo(checked.reason);
        return;
    }
    auto *watcher = new QFutureWatcher<QByteArray>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, reason = checked.reason] {
        watcher->deleteLater();
        const QByteArray smaller = watcher->result();
        if (smaller.isEmpty()) {
            refuseLogo(reason);
            return;
        }
        setCardField([&](CardStyle &card) { card.logoImageData = smaller; });
        setLogoMessages({}, QStringLiteral("Poza era prea mare pentru un logo: a fost micșorată."));
        Q_EMIT logoLoaded();
    });
    watcher->setFuture(QtConcurrent::run(&logoFromPhoto, bytes));
}

QCoro::Task<void> CardEditorModel::loadLogo(QUrl file)
{
    const QPointer<CardEditorModel> self(this);
    const std::optional<PictureFile> picture = co_await loadPictureFile(file, false);
    if (!self)
        co_return;
    if (picture)
        takeLogo(picture->bytes);
    else
        refuseLogo(QStringLiteral("fișierul nu poate fi citit"));
}

QCoro::Task<void> CardEditorModel::scanBarcodePhoto(QUrl file)
{
    const QPointer<CardEditorModel> self(this);
    const std::optional<PictureFile> picture = co_await loadPictureFile(file, true);
    if (!self)
        co_return;
    if (!picture || picture->image.isNull()) {
        Q_EMIT scanFinished();
        co_return;
    }
    setScanning(true);
    const std::optional<BarcodeScanner::Result> result = co_await BarcodeScanner::scan(picture->image);
    if (!self)
        co_return;
    if (result) {
        setCardField([&](CardStyle &card) { card.barcodeValue = result->value; });
        setCardField([&](CardStyle &card) { card.barcodeFormat = result->format; });
    } else {
        setScanError(QStringLiteral("Nu am putut citi niciun cod de bare din poza asta."));
    }
    setScanning(false);
    Q_EMIT scanFinished();
}

QCoro::Task<void> CardEditorModel::runHandOff(CardStyle card)
{
    const QPointer<CardEditorModel> self(this);
    // Kept here: the editor may close, and take its members along, while the hand-off runs.
    const HandOff handOff = m_handOff;
    const QPointer<WalletHandOff> wallet = m_wallet;
    QString failure;
    try {
        if (handOff)
            co_await handOff(std::move(card));
        else if (wallet)
            co_await wallet->addToWallet(std::move(card));
        else
            throw WalletError(WalletError::Case::invalidPass, QStringLiteral("nicio foaie de adăugare"));
    } catch (...) {
        failure = errorDescription(std::current_exception());
    }
    if (!self)
        co_return;
    // After a successful add the notice carries the warning about development identifiers, if any:
    // the pass was signed, but no wallet will accept it. It is not an error.
    if (!failure.isEmpty())
        setErrorMessage(failure);
    else if (const QString warning = DevelopmentIdentifiers::configuredWarning(); !warning.isEmpty())
        setNotice(warning);
    setAdding(false);
    Q_EMIT addFinished();
}

} // namespace tessera
