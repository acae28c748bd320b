#include "app/CardListModel.h"

#include "app/CardVisuals.h"
#include "model/CardStore.h"

#include <algorithm>

namespace tessera {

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
    endChange();
    Q_EMIT storeChanged();
}

bool CardListModel::isEmpty() const
{
    return rowCount() == 0;
}

int CardListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_store)
        return 0;
    return int(m_store->cards().size());
}

QVariant CardListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CardStyle &card = m_store->cards().at(index.row());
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
    case LogoSourceRole: {
        auto cached = m_logoSources.constFind(card.id);
        if (cached == m_logoSources.cend())
            cached = m_logoSources.insert(card.id, CardVisuals::logoSource(card.logoImageData));
        return *cached;
    }
    default:
        return {};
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
    };
}

void CardListModel::deleteRows(const QList<int> &offsets)
{
    if (!m_store)
        return;
    QList<int> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QList<CardStyle> doomed;
    const QList<CardStyle> &cards = m_store->cards();
    for (const int offset : std::as_const(sorted)) {
        if (offset >= 0 && offset < cards.size())
            doomed.append(cards.at(offset));
    }
    for (const CardStyle &card : std::as_const(doomed))
        m_store->deleteCard(card);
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
    m_logoSources.clear();
    endResetModel();
    m_resetting = false;
    const bool empty = isEmpty();
    if (empty != m_wasEmpty) {
        m_wasEmpty = empty;
        Q_EMIT emptyChanged();
    }
}

} // namespace tessera
