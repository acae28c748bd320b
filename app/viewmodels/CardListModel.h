// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "model/CardStore.h"

namespace tessera {

/// The card list's rows: one per card of the store that matches the search text, in the store's
/// order. Follows every change of the store, its own or one read from cards.json, row by row:
/// removed, inserted and changed rows are reported as such, so that a view keeps its selection and
/// scroll position. (A change that reorders the remaining cards resets the rows.)
///
/// Row logos are made off the GUI thread, only for the rows a view asks for: until a row's logo is
/// ready its logoSource is empty, then the row's data changes. While holdLogos is true they are
/// only noted, and made once it turns false.
class CardListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CardStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY emptyChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool noMatch READ hasNoMatch NOTIFY noMatchChanged)
    Q_PROPERTY(bool canUndoDelete READ canUndoDelete NOTIFY canUndoDeleteChanged)
    Q_PROPERTY(bool holdLogos READ holdsLogos WRITE setHoldLogos NOTIFY holdLogosChanged)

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
        BarcodeValueRole,
        BarcodeFormatIndexRole, ///< the format's place in BarcodeFormats::allCases
        ConflictCopyOfRole, ///< the conflict copy that brought the card in; empty for other cards
    };
    Q_ENUM(Roles)

    explicit CardListModel(QObject *parent = nullptr);

    [[nodiscard]] CardStore *store() const { return m_store; }
    /// Observes `store` from now on; nullptr shows no rows.
    void setStore(CardStore *store);

    /// True while the store holds no card (the list shows its empty state then), whatever the search.
    [[nodiscard]] bool isEmpty() const;

    /// The search text; empty (the default) shows every card. See SearchText::matches().
    [[nodiscard]] QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    /// True while the store has cards but none matches the search text.
    [[nodiscard]] bool hasNoMatch() const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// Deletes the cards shown at row `offsets`. Every card is looked up before the first one is
    /// deleted, so that each offset names the card that was shown there. Offsets outside the list and
    /// repeated offsets are ignored. The deleted cards can be put back with undoDelete().
    Q_INVOKABLE void deleteRows(const QList<int> &offsets);

    /// True while the cards of the last deleteRows() can be put back.
    [[nodiscard]] bool canUndoDelete() const { return !m_deleted.isEmpty(); }
    /// Puts the cards of the last deleteRows() back at their old places in the store (which saves)
    /// and forgets them. Does nothing when there is nothing to undo.
    Q_INVOKABLE void undoDelete();
    /// Forgets the last deletion: it can no longer be undone.
    Q_INVOKABLE void forgetDeleted();

    /// True while the row logos asked for are noted but not yet made; false by default. The window
    /// holds them until its first frame is up, so that decoding them does not delay it.
    [[nodiscard]] bool holdsLogos() const { return m_holdLogos; }
    /// Turning it false starts making every logo asked for meanwhile.
    void setHoldLogos(bool hold);

    /// The Catima share link of the card at `row` (CatimaShareLink::link), or an empty text when the
    /// row does not exist or its card has no barcode value.
    Q_INVOKABLE [[nodiscard]] QString catimaLink(int row) const;

    /// The row that shows the card with id text `cardId`, or -1.
    Q_INVOKABLE int rowOf(const QString &cardId) const;

Q_SIGNALS:
    void storeChanged();
    void emptyChanged();
    void searchTextChanged();
    void noMatchChanged();
    void canUndoDeleteChanged();
    void holdLogosChanged();

private:
    struct Logo
    {
        QByteArray bytes; ///< the logo the source was (or is being) made from
        QUrl source; ///< empty while it is being made
    };
    struct Deleted
    {
        qsizetype index; ///< its place in the store's list before the deletion
        CardStyle card;
    };

    [[nodiscard]] QList<CardStyle> matchingCards() const;
    void resetRows();
    void followStore();
    void forgetMissingLogos();
    void updateStates();
    [[nodiscard]] QUrl logoSource(const CardStyle &card) const;
    void startMakingLogo(const QUuid &id, const QByteArray &bytes) const;
    void logoReady(const QUuid &id, const QByteArray &bytes, const QUrl &source);

    QPointer<CardStore> m_store;
    QString m_searchText;
    QStringList m_terms;
    /// The cards of the shown rows, in order.
    QList<CardStyle> m_shown;
    bool m_wasEmpty = true;
    bool m_hadNoMatch = false;
    QList<Deleted> m_deleted;
    /// Row logos by card id; kept across changes of the list while the card's logo bytes stay.
    mutable QHash<QUuid, Logo> m_logos;
    bool m_holdLogos = false;
    /// The cards whose logos were asked for while they were held.
    mutable QList<QUuid> m_heldLogos;
};

} // namespace tessera
