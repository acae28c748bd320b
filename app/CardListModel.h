#pragma once

#include "model/CardStyle.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "model/CardStore.h"

namespace tessera {

/// The card list's rows: one per card of the store, in the store's order. Follows every change of
/// the store (a reset per change: the store rewrites its whole list at once).
class CardListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CardStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY emptyChanged)

public:
    enum Roles {
        CardIdRole = Qt::UserRole + 1,
        TitleRole,
        HasBarcodeRole,
        BackgroundColorRole,
        BackgroundColor2Role,
        UseGradientRole,
        ForegroundColorRole,
        LogoSourceRole,
    };
    Q_ENUM(Roles)

    explicit CardListModel(QObject *parent = nullptr);

    [[nodiscard]] CardStore *store() const { return m_store; }
    /// Observes `store` from now on; nullptr shows no rows.
    void setStore(CardStore *store);

    /// True while the store holds no card (the list shows its empty state then).
    [[nodiscard]] bool isEmpty() const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// Deletes the cards at `offsets` of the current list. Every card is looked up before the first
    /// one is deleted, so that each offset names the card that was shown there. Offsets outside the
    /// list and repeated offsets are ignored.
    Q_INVOKABLE void deleteRows(const QList<int> &offsets);

Q_SIGNALS:
    void storeChanged();
    void emptyChanged();

private:
    void beginChange();
    void endChange();

    QPointer<CardStore> m_store;
    bool m_wasEmpty = true;
    bool m_resetting = false;
    /// Preview logos by card id, made on first use and dropped on every change of the list.
    mutable QHash<QUuid, QUrl> m_logoSources;
};

} // namespace tessera
