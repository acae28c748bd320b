// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/CardEditorModel.h"
#include "model/CardJson.h"
#include "model/CardStore.h"
#include "model/DurableFile.h"
#include "tests/app/AppSession.h"
#include "tests/fixtures/WriterProcesses.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tessera;
using namespace tessera::WriterProcesses;

using namespace Qt::StringLiterals;

namespace {

const QString program = QStringLiteral(TESSERA_PROGRAM);

CardStyle cardTitled(const QString &title)
{
    CardStyle card;
    card.title = title;
    card.barcodeValue = title;
    return card;
}

QSet<QUuid> idsOf(const QList<CardStyle> &cards)
{
    QSet<QUuid> ids;
    for (const CardStyle &card : cards)
        ids.insert(card.id);
    return ids;
}

} // namespace

/// The window open while `tessera` processes write the same cards: the window's own changes and
/// theirs all end up in cards.json, and the window's list follows the file.
class TestAppManyWriters : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    static QQuickItem *listOf(AppSession &session)
    {
        return qobject_cast<QQuickItem *>(session.screen().findVisibleObject("QQuickListView"));
    }

private Q_SLOTS:
    void theWindowAndTheCommandLineKeepEveryCard()
    {
        const QString imported = catimaExport(m_dir.path(), u"two.zip"_s, u"Importat"_s, 2);
        for (int round = 0; round < rounds(3); ++round) {
            const QList<CardStyle> seed{cardTitled(u"A"_s), cardTitled(u"B"_s), cardTitled(u"C"_s)};
            AppSession session(seed);
            QVERIFY(session.ok());
            CardStore &store = session.app().store();
            QQuickItem *list = listOf(session);
            QVERIFY(list);

            QSet<QUuid> expected = idsOf(seed);
            auto import = start(program, session.dataDirectory(), {u"import"_s, imported});
            for (int n = 0; n < 10; ++n) {
                auto add = start(program, session.dataDirectory(), {u"add"_s, u"--title"_s, u"Linia %1"_s.arg(n)});
                // The window changes the list while the processes run.
                if (n == 3) {
                    QVERIFY(store.deleteCard(seed.at(0)));
                    expected.remove(seed.at(0).id);
                } else if (n == 6) {
                    const CardStyle fromWindow = cardTitled(u"Din fereastră %1"_s.arg(round));
                    QVERIFY(store.upsert(fromWindow).saved);
                    expected.insert(fromWindow.id);
                }
                QTest::qWait(5);
                const auto added = savedIds(*add);
                QVERIFY(added && added->size() == 1);
                expected += *added;
            }
            const auto importedIds = savedIds(*import);
            QVERIFY(importedIds && importedIds->size() == 2);
            expected += *importedIds;

            qsizetype count = 0;
            QCOMPARE(storedIds(session.dataDirectory(), &count), expected);
            QCOMPARE(count, expected.size());
            // The window's list follows the file to its end.
            QTRY_COMPARE_WITH_TIMEOUT(idsOf(store.cards()), expected, 3000);
            QTRY_COMPARE(list->property("count").toInt(), int(expected.size()));
        }
    }

    /// Rows that another process removes or adds around the selected card leave the selection on it,
    /// and the search text as it was.
    void theSelectionAndTheSearchStayWhenTheFileChanges()
    {
        const QList<CardStyle> seed{cardTitled(u"Alfa"_s), cardTitled(u"Beta"_s), cardTitled(u"Gama"_s)};
        AppSession session(seed);
        QVERIFY(session.ok());
        QQuickItem *list = listOf(session);
        QVERIFY(list);
        list->setProperty("currentIndex", 2);

        auto remove = start(program, session.dataDirectory(), {u"delete"_s, seed.at(0).idText()});
        QVERIFY(savedIds(*remove));
        QTRY_COMPARE(list->property("count").toInt(), 2);
        // The view moves its current index when it lays the change out, which may follow the count.
        QTRY_COMPARE(list->property("currentIndex").toInt(), 1);
        auto *current = list->property("currentItem").value<QQuickItem *>();
        QVERIFY(current);
        QCOMPARE(current->property("cardId").toString(), seed.at(2).idText());

        QVERIFY(session.screen().type(u"Caută"_s, u"a"_s));
        auto add = start(program, session.dataDirectory(), {u"add"_s, u"--title"_s, u"Delta"_s});
        QVERIFY(savedIds(*add));
        QTRY_COMPARE(list->property("count").toInt(), 3);
        QQuickItem *search = session.screen().find(u"Caută"_s);
        QVERIFY(search);
        QCOMPARE(search->property("text").toString(), u"a"_s);
    }

    /// The window never waits for the lock on its thread: a change made while another writer holds it
    /// shows at once and is saved as soon as the lock is free.
    void aChangeWhileTheLockIsHeldIsSavedOnceItIsFree()
    {
        AppSession session(QList<CardStyle>{cardTitled(u"Vechi"_s)});
        QVERIFY(session.ok());
        CardStore &store = session.app().store();
        auto holder = holdLock(session.dataDirectory());
        QVERIFY(holder);

        const CardStyle card = cardTitled(u"În așteptare"_s);
        QVERIFY(store.upsert(card).saved);
        QVERIFY(store.savePending());
        QCOMPARE(store.cards().size(), 2);
        QCOMPARE(CardStore::readFile(session.dataDirectory()).cards.size(), 1);
        // Another writer's change meanwhile is not lost to the one that waits.
        holder->kill();
        holder->waitForFinished();
        holder->closeWriteChannel();
        QTRY_VERIFY(!store.savePending());
        auto add = start(program, session.dataDirectory(), {u"add"_s, u"--title"_s, u"Din linia de comandă"_s});
        QVERIFY(savedIds(*add));
        QTRY_COMPARE(store.cards().size(), 3);
        QCOMPARE(CardStore::readFile(session.dataDirectory()).cards.size(), 3);
        QVERIFY(store.saveError().isEmpty());
    }

    /// A change waiting in memory for the lock is carried over to the version that a syncing tool
    /// (which takes no lock) put in place meanwhile.
    void aWaitingChangeIsCarriedOverToANewerFile()
    {
        const CardStyle old = cardTitled(u"Vechi"_s);
        AppSession session(QList<CardStyle>{old});
        QVERIFY(session.ok());
        CardStore &store = session.app().store();
        auto holder = holdLock(session.dataDirectory());
        QVERIFY(holder);
        QVERIFY(store.deleteCard(old));
        QVERIFY(store.savePending());

        const CardStyle synced = cardTitled(u"De pe telefon"_s);
        QCOMPARE(DurableFile::replace(session.dataDirectory() + u"/cards.json"_s, *CardJson::encodeList({old, synced})),
                 0);
        holder->kill();
        holder->waitForFinished();
        holder->closeWriteChannel();
        QTRY_VERIFY(!store.savePending());
        QCOMPARE(CardStore::readFile(session.dataDirectory()).cards, QList<CardStyle>{synced});
        QTRY_COMPARE(store.cards(), QList<CardStyle>{synced});
    }

    /// An editor open on a card that another process deletes keeps its working copy; saving brings
    /// the card back and says so.
    void savingACardDeletedElsewhereBringsItBack()
    {
        const CardStyle card = cardTitled(u"Cinema"_s);
        AppSession session(QList<CardStyle>{card});
        QVERIFY(session.ok());
        CardStore &store = session.app().store();
        CardEditorModel editor;
        editor.setStore(&store);
        editor.begin(card);
        editor.setTitle(u"Cinema nou"_s);

        auto remove = start(program, session.dataDirectory(), {u"delete"_s, card.idText()});
        QVERIFY(savedIds(*remove));
        QTRY_VERIFY(store.cards().isEmpty());
        QCOMPARE(editor.title(), u"Cinema nou"_s);

        QSignalSpy closed(&editor, &CardEditorModel::closeRequested);
        editor.saveAndClose();
        QCOMPARE(closed.size(), 0);
        QVERIFY(editor.notice().contains(u"șters"_s));
        QCOMPARE(CardStore::readFile(session.dataDirectory()).cards.value(0).title, u"Cinema nou"_s);
        // Saved again, the card is there: the editor closes as usual.
        editor.saveAndClose();
        QCOMPARE(closed.size(), 1);
        QVERIFY(editor.notice().isEmpty());
    }
};

QTEST_MAIN(TestAppManyWriters)
#include "tst_appmanywriters.moc"
