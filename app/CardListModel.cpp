#include "app/CardListModel.h"

#include "app/CardVisuals.h"
#include "app/SearchText.h"
#include "model/CardStore.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace tessera {

namespace {

// One thread for the logos: the window's first frames keep the other core.
QThreadPool &logoPool()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(1);
        return true;
    }();
    Q_UNUSED(configured);
    return pool;
}

} // namespace

CardListModel::CardListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void CardListModel::setStore(CardStore *store)
{
    if (store == m_store)
        return;
    beginChange();
    if (m_store)
        m_store->disconnect(this);
    m_store = store;
    if (m_store) {
        connect(m_store, &CardStore::cardsAboutToChange, this, &CardListModel::beginChange);
        connect(m_store, &CardStore::cardsChanged, this, &CardListModel::endChange);
        connect(m_store, &QObject::destroyed, this, [this] {
            beginChange();
            endChange();
        });
    }
    forgetDeleted();
    endChange();
    Q_EMIT storeChanged();
}

bool CardListModel::isEmpty() const
{
    return !m_store || m_store->cards().isEmpty();
}

void CardListModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    const QStringList terms = SearchText::terms(text);
    if (terms != m_terms) {
        m_terms = terms;
        beginChange();
        endChange();
    }
    Q_EMIT searchTextChanged();
}

bool CardListModel::hasNoMatch() const
{
    return !isEmpty() && m_rows.isEmpty();
}

int CardListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_rows.size());
}

QVariant CardListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CardStyle &card = m_store->cards().at(m_rows.at(index.row()));
    switch (role) {
    case CardIdRole:
        return card.idText();
    case Qt::DisplayRole:
    case TitleRole:
        return card.title;
    case HasBarcodeRole:
        return !card.barcodeValue.isEmpty();
    case BackgroundColorRole:
        return CardVisuals::colorOf(card.backgroundColorHex);
    case BackgroundColor2Role:
        return CardVisuals::colorOf(card.backgroundColorHex2);
    case UseGradientRole:
        return card.useGradient;
    case ForegroundColorRole:
        return CardVisuals::colorOf(card.foregroundColorHex);
    case LogoSourceRole:
        return logoSource(card);
    case BarcodeValueRole:
        return card.barcodeValue;
    case BarcodeFormatIndexRole: {
        const auto &all = BarcodeFormats::allCases;
        return int(std::find(all.begin(), all.end(), card.barcodeFormat) - all.begin());
    }
    default:
        return {};
    }
}

QUrl CardListModel::logoSource(const CardStyle &card) const
{
    if (!card.logoImageData || card.logoImageData->isEmpty())
        return {};
    const QByteArray &bytes = *card.logoImageData;
    auto found = m_logos.find(card.id);
    if (found != m_logos.end() && (found->bytes.constData() == bytes.constData() || found->bytes == bytes))
        return found->source; // ready, or still being made
    m_logos.insert(card.id, Logo{bytes, {}});
    if (m_holdLogos) {
        if (!m_heldLogos.contains(card.id))
            m_heldLogos.append(card.id);
    } else {
        startMakingLogo(card.id, bytes);
    }
    return {};
}

void CardListModel::startMakingLogo(const QUuid &id, const QByteArray &bytes) const
{
    // Decoding a large logo takes milliseconds: it is done on the pool, and the row changes when
    // the small picture is ready.
    // The watcher is the model's child: a model that goes first takes the answer with it. Its
    // signal comes through the event loop, never inside data().
    auto *self = const_cast<CardListModel *>(this);
    auto *watcher = new QFutureWatcher<QUrl>(self);
    connect(watcher, &QFutureWatcherBase::finished, self, [self, watcher, id, bytes] {
        self->logoReady(id, bytes, watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(&logoPool(), [bytes] { return CardVisuals::logoSource(bytes); }));
}

void CardListModel::setHoldLogos(bool hold)
{
    if (hold == m_holdLogos)
        return;
    m_holdLogos = hold;
    if (!hold) {
        // Only the logos still waiting: a card whose logo changed or went meanwhile has a newer
        // entry, or none.
        for (const QUuid &id : std::exchange(m_heldLogos, {})) {
            const auto found = m_logos.constFind(id);
            if (found != m_logos.cend() && found->source.isEmpty())
                startMakingLogo(id, found->bytes);
        }
    }
    Q_EMIT holdLogosChanged();
}

void CardListModel::logoReady(const QUuid &id, const QByteArray &bytes, const QUrl &source)
{
    auto found = m_logos.find(id);
    if (found == m_logos.end() || found->bytes.constData() != bytes.constData())
        return; // the card's logo changed meanwhile; a newer one is on its way
    found->source = source;
    if (!m_store || source.isEmpty())
        return;
    const QList<CardStyle> &cards = m_store->cards();
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (cards.at(m_rows.at(row)).id == id) {
            const QModelIndex changed = index(int(row));
            Q_EMIT dataChanged(changed, changed, {LogoSourceRole});
        }
    }
}

QHash<int, QByteArray> CardListModel::roleNames() const
{
    return {
        {CardIdRole, "cardId"},
        {TitleRole, "title"},
        {HasBarcodeRole, "hasBarcode"},
        {BackgroundColorRole, "backgroundColor"},
        {BackgroundColor2Role, "backgroundColor2"},
        {UseGradientRole, "useGradient"},
        {ForegroundColorRole, "foregroundColor"},
        {LogoSourceRole, "logoSource"},
        {BarcodeValueRole, "barcodeValue"},
        {BarcodeFormatIndexRole, "barcodeFormatIndex"},
    };
}

void CardListModel::deleteRows(const QList<int> &offsets)
{
    if (!m_store)
        return;
    QList<int> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QList<Deleted> doomed;
    const QList<CardStyle> &cards = m_store->cards();
    for (const int offset : std::as_const(sorted)) {
        if (offset >= 0 && offset < m_rows.size())
            doomed.append(Deleted{m_rows.at(offset), cards.at(m_rows.at(offset))});
    }
    if (doomed.isEmpty())
        return;
    for (const Deleted &deleted : std::as_const(doomed))
        m_store->deleteCard(deleted.card);
    m_deleted = doomed;
    Q_EMIT canUndoDeleteChanged();
}

void CardListModel::undoDelete()
{
    if (m_deleted.isEmpty())
        return;
    const QList<Deleted> deleted = std::exchange(m_deleted, {});
    // In ascending order of their old places, each goes back where it stood among the others.
    if (m_store) {
        for (const Deleted &card : deleted)
            m_store->insertCard(card.index, card.card);
    }
    Q_EMIT canUndoDeleteChanged();
}

void CardListModel::forgetDeleted()
{
    if (m_deleted.isEmpty())
        return;
    m_deleted.clear();
    Q_EMIT canUndoDeleteChanged();
}

int CardListModel::rowOf(const QString &cardId) const
{
    if (!m_store)
        return -1;
    const QList<CardStyle> &cards = m_store->cards();
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (cards.at(m_rows.at(row)).idText() == cardId)
            return int(row);
    }
    return -1;
}

void CardListModel::refilter()
{
    m_rows.clear();
    if (!m_store)
        return;
    const QList<CardStyle> &cards = m_store->cards();
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (SearchText::matches(cards.at(i), m_terms))
            m_rows.append(i);
    }
}

void CardListModel::beginChange()
{
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void CardListModel::endChange()
{
    if (!m_resetting)
        return;
    refilter();
    // Logos of cards that are gone are dropped; the others stay, so rows keep their pictures.
    if (m_store) {
        QSet<QUuid> present;
        for (const CardStyle &card : m_store->cards())
            present.insert(card.id);
        m_logos.removeIf([&](const auto &entry) { return !present.contains(entry.key()); });
    } else {
        m_logos.clear();
    }
    endResetModel();
    m_resetting = false;
    const bool empty = isEmpty();
    if (empty != m_wasEmpty) {
        m_wasEmpty = empty;
        Q_EMIT emptyChanged();
    }
    const bool noMatch = hasNoMatch();
    if (noMatch != m_hadNoMatch) {
        m_hadNoMatch = noMatch;
        Q_EMIT noMatchChanged();
    }
}

} // namespace tessera
