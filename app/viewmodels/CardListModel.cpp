// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/CardListModel.h"

#include "app/viewmodels/CardVisuals.h"
#include "app/viewmodels/SearchText.h"
#include "model/CardStore.h"
#include "services/importing/CatimaShareLink.h"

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
    // Both statics are set up on the first call. The second exists for its side effect: the limit
    // is in place before the pool is first handed out, so logos are made one after another.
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
    // Without this, changes of the former store would go on driving the rows.
    if (m_store)
        m_store->disconnect(this);
    m_store = store;
    if (m_store) {
        connect(m_store, &CardStore::cardsChanged, this, &CardListModel::followStore);
        connect(m_store, &QObject::destroyed, this, &CardListModel::resetRows);
    }
    // The remembered deletions belong to the former store; undoing them now would insert its cards
    // into the new one.
    forgetDeleted();
    // The rows are laid out before storeChanged, so whoever reacts to it already sees the new
    // store's cards.
    resetRows();
    Q_EMIT storeChanged();
}

bool CardListModel::isEmpty() const
{
    // Looks at the store, not at the rows: a search that hides all cards does not make the list
    // empty, but hasNoMatch() true.
    return !m_store || m_store->cards().isEmpty();
}

void CardListModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    const QStringList terms = SearchText::terms(text);
    // A text with the same terms finds the same cards, so the rows stay and only the text change
    // is announced.
    if (terms != m_terms) {
        m_terms = terms;
        resetRows();
    }
    Q_EMIT searchTextChanged();
}

bool CardListModel::hasNoMatch() const
{
    return !isEmpty() && m_shown.isEmpty();
}

int CardListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, and only the invalid root index has rows.
    if (parent.isValid())
        return 0;
    return int(m_shown.size());
}

QVariant CardListModel::data(const QModelIndex &index, int role) const
{
    // Refuses invalid, out-of-range and nested indexes, so the at() below stays within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CardStyle &card = m_shown.at(index.row());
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
    case ConflictCopyOfRole:
        return card.conflictCopyOf;
    default:
        return {};
    }
}

// Answers from a cache keyed by card id and starts the work on a miss. The first call returns an
// empty URL; logoReady() fills the entry later and has the view ask again. An entry also remembers
// the bytes it was made from, so a changed logo counts as a miss.
QUrl CardListModel::logoSource(const CardStyle &card) const
{
    if (!card.logoImageData || card.logoImageData->isEmpty())
        return {};
    const QByteArray &bytes = *card.logoImageData;
    auto found = m_logos.find(card.id);
    // Copies of a QByteArray share their buffer, so equal pointers settle the usual case without
    // comparing bytes. Bytes that gave no picture are found here too, with an empty source, and
    // are not tried again at each repaint.
    if (found != m_logos.end() && (found->bytes.constData() == bytes.constData() || found->bytes == bytes))
        return found->source; // ready, or still being made
    // Entered before the work starts, so further calls for the same logo find the entry and do not
    // start a second job.
    m_logos.insert(card.id, Logo{bytes, {}});
    if (m_holdLogos) {
        // One mention per card is enough: setHoldLogos() takes the bytes from the cache entry,
        // which by then holds the newest logo.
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
    // Connected before the future is set, so a job that ends quickly is not missed. The captured
    // bytes keep the buffer alive, which lets logoReady() recognise it by its address.
    connect(watcher, &QFutureWatcherBase::finished, self, [self, watcher, id, bytes] {
        self->logoReady(id, bytes, watcher->result());
        // The watcher is still emitting its signal here, so it is deleted later, from the event
        // loop.
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(&logoPool(), [bytes] { return CardVisuals::logoSource(bytes); }));
}

// Holding delays logos asked for from now on; jobs already started run to their end. Releasing
// starts the waiting ones.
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
    // Compares addresses, not contents: the job holds the same shared buffer as the entry it was
    // started for, and a replaced entry has another.
    if (found == m_logos.end() || found->bytes.constData() != bytes.constData())
        return; // the card's logo changed meanwhile; a newer one is on its way
    found->source = source;
    if (source.isEmpty())
        return;
    // The card may have moved or been filtered out since the job began, so its row is looked up by
    // id. If it is not shown, the picture just waits in the cache.
    for (qsizetype row = 0; row < m_shown.size(); ++row) {
        if (m_shown.at(row).id == id) {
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
        {ConflictCopyOfRole, "conflictCopyOf"},
    };
}

// Takes rows of the filtered list but remembers places in the whole store. With A, B, C, D stored
// and a search showing B and D, rows 0 and 1 are remembered as places 1 and 3; undoing puts B back
// at 1, then D at 3.
void CardListModel::deleteRows(const QList<int> &offsets)
{
    if (!m_store)
        return;
    QList<int> sorted = offsets;
    // Ascending order is what undoDelete() relies on, and a row named twice must not be remembered
    // twice.
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Cards and places are gathered before the first deletion, since a change in the store comes
    // back through followStore() and shifts the rows.
    QList<Deleted> doomed;
    const QList<CardStyle> &cards = m_store->cards();
    for (const int offset : std::as_const(sorted)) {
        if (offset < 0 || offset >= m_shown.size())
            continue;
        const CardStyle &card = m_shown.at(offset);
        const auto stored = std::find_if(cards.cbegin(), cards.cend(),
                                         [&](const CardStyle &candidate) { return candidate.id == card.id; });
        doomed.append(Deleted{stored - cards.cbegin(), card});
    }
    if (doomed.isEmpty())
        return;
    for (const Deleted &deleted : std::as_const(doomed))
        m_store->deleteCard(deleted.card);
    // Replaces what an earlier call remembered, so only the latest deletion can be undone.
    m_deleted = doomed;
    Q_EMIT canUndoDeleteChanged();
}

void CardListModel::undoDelete()
{
    if (m_deleted.isEmpty())
        return;
    // Emptied before the store changes, so code reacting to the insertions no longer finds these
    // cards waiting for undo. Without a store they are dropped.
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

QString CardListModel::catimaLink(int row) const
{
    if (row < 0 || row >= m_shown.size())
        return {};
    return CatimaShareLink::link(m_shown.at(row)).value_or(QString());
}

int CardListModel::rowOf(const QString &cardId) const
{
    for (qsizetype row = 0; row < m_shown.size(); ++row) {
        if (m_shown.at(row).idText() == cardId)
            return int(row);
    }
    // Also the answer for a card that the store has but the search hides.
    return -1;
}

// Keeps the store's order, which followStore() compares the rows with.
QList<CardStyle> CardListModel::matchingCards() const
{
    QList<CardStyle> matching;
    if (!m_store)
        return matching;
    for (const CardStyle &card : m_store->cards()) {
        if (SearchText::matches(card, m_terms))
            matching.append(card);
    }
    return matching;
}

// Lays out all rows anew. Views lose track of single rows in a reset, so followStore() uses it
// only when it cannot describe the change in smaller steps.
void CardListModel::resetRows()
{
    beginResetModel();
    m_shown = matchingCards();
    forgetMissingLogos();
    endResetModel();
    updateStates();
}

// Turns the difference between the rows and the store into removals, insertions and changes, so
// views keep the rows that stay. From A, B, C, D to A, X, D, E, rows 1 to 2 go in one run, then X
// enters at 1 and E at 3.
void CardListModel::followStore()
{
    const QList<CardStyle> next = matchingCards();
    QSet<QUuid> nextIds;
    for (const CardStyle &card : next)
        nextIds.insert(card.id);

    // The rows whose cards are gone, in runs from the end.
    for (qsizetype last = m_shown.size() - 1; last >= 0;) {
        if (nextIds.contains(m_shown.at(last).id)) {
            --last;
            continue;
        }
        qsizetype first = last;
        while (first > 0 && !nextIds.contains(m_shown.at(first - 1).id))
            --first;
        // The model's contract: the range is announced while the list still has its old content,
        // and closed once it has the new one.
        beginRemoveRows({}, int(first), int(last));
        m_shown.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }

    // The cards that stay must stand in the same order; a list reordered elsewhere is laid out anew.
    QSet<QUuid> kept;
    for (const CardStyle &card : std::as_const(m_shown))
        kept.insert(card.id);
    qsizetype matched = 0;
    for (const CardStyle &card : next) {
        if (!kept.contains(card.id))
            continue;
        if (matched >= m_shown.size() || m_shown.at(matched).id != card.id) {
            resetRows();
            return;
        }
        ++matched;
    }
    // The rows left all have their id in next, so a shortfall means that one id stands in several
    // rows.
    if (matched != m_shown.size()) {
        resetRows();
        return;
    }

    // The new cards, in runs at their places.
    for (qsizetype first = 0; first < next.size(); ++first) {
        if (first < m_shown.size() && m_shown.at(first).id == next.at(first).id)
            continue;
        qsizetype last = first;
        // The run ends before the next kept card, which is already in the list and moves down with
        // the insertion.
        while (last + 1 < next.size() && !kept.contains(next.at(last + 1).id))
            ++last;
        beginInsertRows({}, int(first), int(last));
        for (qsizetype i = first; i <= last; ++i)
            m_shown.insert(i, next.at(i));
        endInsertRows();
        first = last;
    }

    // The cards that changed where they stand.
    for (qsizetype row = 0; row < m_shown.size(); ++row) {
        if (m_shown.at(row) == next.at(row))
            continue;
        m_shown[row] = next.at(row);
        const QModelIndex changed = index(int(row));
        // No roles are named, so views read all of them again. A changed logo is noticed by
        // logoSource() when it is asked for.
        Q_EMIT dataChanged(changed, changed);
    }
    forgetMissingLogos();
    updateStates();
}

void CardListModel::forgetMissingLogos()
{
    // Logos of cards that are gone are dropped; the others stay, so rows keep their pictures.
    if (!m_store) {
        m_logos.clear();
        return;
    }
    // Taken from the whole store, not from the rows, so a card hidden by a search keeps its logo.
    // A job still running for a dropped entry ends in logoReady() without effect.
    QSet<QUuid> present;
    for (const CardStyle &card : m_store->cards())
        present.insert(card.id);
    m_logos.removeIf([&](const auto &entry) { return !present.contains(entry.key()); });
}

// Both states are computed on demand, so the last announced values are kept to signal real changes
// only. Callers run it after the rows are updated, since hasNoMatch() reads them.
void CardListModel::updateStates()
{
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
