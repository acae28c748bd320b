// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/CardJson.h"
#include "model/CardStore.h"
#include "model/ConflictCopies.h"
#include "model/UnsavedChanges_p.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <unistd.h>

using namespace tessera;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

CardStyle cardTitled(const QString &title)
{
    CardStyle card;
    card.title = title;
    return card;
}

QStringList keptCopies(const QString &directory)
{
    return QDir(directory).entryList({QStringLiteral("cards.json.unreadable-*")}, QDir::Files);
}

} // namespace

class TestCardStore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    [[nodiscard]] QString cardsPath() const { return m_dir.filePath(QStringLiteral("cards.json")); }

private Q_SLOTS:
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void firstStartIsEmptyAndFirstUpsertWritesOneCard()
    {
        CardStore store(m_dir.path());
        QVERIFY(store.cards().isEmpty());
        QVERIFY(!QFile::exists(cardsPath()));
        const CardStyle card = cardTitled(QStringLiteral("Carrefour"));
        store.upsert(card);
        QCOMPARE(CardJson::decodeList(readAll(cardsPath())), QList<CardStyle>{card});
        QCOMPARE(CardStore(m_dir.path()).cards(), QList<CardStyle>{card});
        QVERIFY(keptCopies(m_dir.path()).isEmpty());
        QCOMPARE(QFileInfo(cardsPath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }

    // A file of several megabytes is read into huge pages, or into ordinary memory when the plain
    // paths are forced (the tst_cardstore_plain run); either way it reads back exactly.
    void aLargeFileReadsBackWhole()
    {
        QRandomGenerator random(20261217);
        QList<CardStyle> cards;
        for (int i = 0; i < 3; ++i) {
            CardStyle card = cardTitled(QStringLiteral("Card %1").arg(i));
            QByteArray logo(3 * 1024 * 1024 + 7 * i, Qt::Uninitialized);
            for (char &byte : logo)
                byte = char(random.bounded(256));
            card.logoImageData = logo;
            cards.append(card);
        }
        writeAll(cardsPath(), *CardJson::encodeList(cards));
        const CardFileContents contents = CardStore::readFile(m_dir.path());
        QVERIFY(!contents.unreadable);
        QCOMPARE(contents.stamp, FileStamp::of(cardsPath()));
        QCOMPARE(contents.cards, cards);
    }

    void upsertAppendsNewAndReplacesInPlace()
    {
        CardStore store(m_dir.path());
        QSignalSpy willChange(&store, &CardStore::cardsAboutToChange);
        QSignalSpy didChange(&store, &CardStore::cardsChanged);
        // Observers must see the old list on the will-change signal.
        qsizetype countSeenBefore = -1;
        connect(&store, &CardStore::cardsAboutToChange, this, [&] { countSeenBefore = store.cards().size(); });

        const CardStyle a = cardTitled(QStringLiteral("A"));
        const CardStyle b = cardTitled(QStringLiteral("B"));
        const CardStyle c = cardTitled(QStringLiteral("C"));
        store.upsert(a);
        QCOMPARE(countSeenBefore, 0);
        store.upsert(b);
        store.upsert(c);
        CardStyle changedB = b;
        changedB.title = QStringLiteral("B2");
        changedB.createdAt = 1.5;
        store.upsert(changedB);
        QCOMPARE(countSeenBefore, 3);
        QCOMPARE(store.cards(), (QList<CardStyle>{a, changedB, c}));
        QCOMPARE(willChange.size(), 4);
        QCOMPARE(didChange.size(), 4);
        QCOMPARE(CardStore(m_dir.path()).cards(), store.cards());
    }

    void deleteMatchesByIdOnly()
    {
        CardStore store(m_dir.path());
        const CardStyle a = cardTitled(QStringLiteral("A"));
        const CardStyle b = cardTitled(QStringLiteral("B"));
        store.upsert(a);
        store.upsert(b);
        CardStyle staleCopy = a;
        staleCopy.title = QStringLiteral("something else");
        QSignalSpy willChange(&store, &CardStore::cardsAboutToChange);
        store.deleteCard(staleCopy);
        QCOMPARE(store.cards(), QList<CardStyle>{b});

        // An unknown id changes nothing but still notifies and rewrites the file.
        const auto before = FileStamp::of(cardsPath());
        store.deleteCard(cardTitled(QStringLiteral("not stored")));
        QCOMPARE(store.cards(), QList<CardStyle>{b});
        QCOMPARE(willChange.size(), 2);
        QVERIFY(FileStamp::of(cardsPath()) != before);

        store.deleteCard(b);
        QCOMPARE(readAll(cardsPath()), QByteArray("[]"));
        QVERIFY(CardStore(m_dir.path()).cards().isEmpty());
    }

    void insertCardPutsADeletedCardBackWhereItWas()
    {
        CardStore store(m_dir.path());
        const CardStyle a = cardTitled(QStringLiteral("A"));
        const CardStyle b = cardTitled(QStringLiteral("B"));
        const CardStyle c = cardTitled(QStringLiteral("C"));
        for (const CardStyle &card : {a, b, c})
            store.upsert(card);
        store.deleteCard(b);
        store.insertCard(1, b);
        QCOMPARE(store.cards(), (QList<CardStyle>{a, b, c}));
        QCOMPARE(CardStore(m_dir.path()).cards(), store.cards());

        // Past the end it appends; a card that is still there is replaced where it stands.
        store.deleteCard(c);
        store.insertCard(7, c);
        CardStyle renamedA = a;
        renamedA.title = QStringLiteral("A2");
        store.insertCard(2, renamedA);
        QCOMPARE(store.cards(), (QList<CardStyle>{renamedA, b, c}));
    }

    void emptyArrayFileLoadsWithoutKeepingACopy()
    {
        writeAll(cardsPath(), " [ ] ");
        CardStore store(m_dir.path());
        QVERIFY(store.cards().isEmpty());
        QVERIFY(!store.loadedUnreadableFile());
        QVERIFY(store.keptUnreadableFile().isEmpty());
        store.upsert(cardTitled(QStringLiteral("A")));
        QVERIFY(keptCopies(m_dir.path()).isEmpty());
    }

    void unreadableFileIsKeptBeforeItIsReplaced_data()
    {
        QTest::addColumn<QByteArray>("content");
        QJsonObject noTitle = CardJson::toJsonObject(cardTitled(QStringLiteral("x")));
        noTitle.remove(QStringLiteral("title"));
        QTest::newRow("card-without-title") << "[" + *CardJson::encode(cardTitled(QStringLiteral("ok"))) + ","
                + QJsonDocument(noTitle).toJson(QJsonDocument::Compact) + "]";
        QTest::newRow("not-json") << QByteArray("this is not json \xFF");
        QTest::newRow("empty-file") << QByteArray();
        QTest::newRow("top-level-object") << QByteArray("{}");
    }

    void unreadableFileIsKeptBeforeItIsReplaced()
    {
        QFETCH(QByteArray, content);
        writeAll(cardsPath(), content);
        // An earlier kept copy is never overwritten, even one with the same time stamp.
        const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
        const QString earlier = cardsPath() + QStringLiteral(".unreadable-") + stamp;
        writeAll(earlier, "earlier copy");

        CardStore store(m_dir.path());
        QVERIFY(store.cards().isEmpty());
        QVERIFY(store.loadedUnreadableFile());
        QCOMPARE(readAll(cardsPath()), content); // loading never touches the file
        // The bytes are kept as the file is loaded, and named until a save succeeds; another start
        // before that names the same copy instead of making a second one.
        const QString keptPath = store.keptUnreadableFile();
        QVERIFY(keptPath.startsWith(cardsPath() + QStringLiteral(".unreadable-")));
        QVERIFY(keptPath != earlier);
        QCOMPARE(readAll(keptPath), content);
        QVERIFY(store.keptUnreadableFileNotice().contains(keptPath));
        QCOMPARE(CardStore(m_dir.path()).keptUnreadableFile(), keptPath);
        QCOMPARE(keptCopies(m_dir.path()).size(), 2);

        QSignalSpy keptChanged(&store, &CardStore::keptUnreadableFileChanged);
        const CardStyle card = cardTitled(QStringLiteral("new"));
        store.upsert(card);
        QVERIFY(store.keptUnreadableFile().isEmpty());
        QVERIFY(store.keptUnreadableFileNotice().isEmpty());
        QCOMPARE(keptChanged.size(), 1);
        QCOMPARE(CardJson::decodeList(readAll(cardsPath())), QList<CardStyle>{card});
        const QStringList kept = keptCopies(m_dir.path());
        QCOMPARE(kept.size(), 2);
        QCOMPARE(readAll(earlier), QByteArray("earlier copy"));
        bool found = false;
        for (const QString &name : kept)
            found = found || readAll(m_dir.filePath(name)) == content;
        QVERIFY(found);

        // Later saves and later loads make no further copies.
        store.upsert(cardTitled(QStringLiteral("second")));
        CardStore reloaded(m_dir.path());
        reloaded.upsert(cardTitled(QStringLiteral("third")));
        QCOMPARE(keptCopies(m_dir.path()).size(), 2);
    }

    /// Two stores on one folder stand for two processes: each change is applied to the list as
    /// cards.json holds it at that moment, so neither loses what the other saved.
    void everyChangeIsAppliedToTheFileAsItIsNow()
    {
        CardStore window(m_dir.path());
        CardStore other(m_dir.path());
        const CardStyle a = cardTitled(QStringLiteral("A"));
        const CardStyle b = cardTitled(QStringLiteral("B"));
        const CardStyle c = cardTitled(QStringLiteral("C"));
        window.upsert(a);
        QVERIFY(other.append({b, c})); // `other` loaded before `a` was saved
        QCOMPARE(other.cards(), (QList<CardStyle>{a, b, c}));

        QVERIFY(window.fileChangedOnDisk());
        QVERIFY(window.deleteCard(a));
        QCOMPARE(window.cards(), (QList<CardStyle>{b, c}));
        // The undo puts the card back into the list as it is then.
        const CardStyle d = cardTitled(QStringLiteral("D"));
        other.upsert(d);
        QVERIFY(window.insertCard(0, a));
        QCOMPARE(window.cards(), (QList<CardStyle>{a, b, c, d}));
        // An upsert says whether the card was there; one deleted elsewhere comes back.
        QVERIFY(other.deleteCard(b));
        CardStyle renamedB = b;
        renamedB.title = QStringLiteral("B2");
        const CardStore::Upserted upserted = window.upsert(renamedB);
        QVERIFY(upserted.saved);
        QVERIFY(!upserted.wasStored);
        QCOMPARE(CardStore(m_dir.path()).cards(), (QList<CardStyle>{a, c, d, renamedB}));
        QVERIFY(!window.fileChangedOnDisk());

        // A reload takes what another process saved, and tells observers.
        QSignalSpy changed(&window, &CardStore::cardsChanged);
        QVERIFY(other.deleteCard(c));
        window.reload();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(window.cards(), (QList<CardStyle>{a, d, renamedB}));
        // A read that another save overtook is not taken.
        CardFileContents overtaken = CardStore::readFile(m_dir.path());
        QVERIFY(other.deleteCard(d));
        window.takeReload(std::move(overtaken));
        QCOMPARE(window.cards(), (QList<CardStyle>{a, d, renamedB}));
        window.reload();
        QCOMPARE(window.cards(), (QList<CardStyle>{a, renamedB}));
    }

    /// A cards.json that another writer left unreadable is not replaced by a list that forgets it:
    /// its bytes are kept first, and the list in memory goes on.
    void anUnreadableFileFoundUnderTheLockIsKept()
    {
        CardStore store(m_dir.path());
        const CardStyle a = cardTitled(QStringLiteral("A"));
        store.upsert(a);
        writeAll(cardsPath(), "{ half a list");
        const CardStyle b = cardTitled(QStringLiteral("B"));
        store.upsert(b);
        QCOMPARE(CardStore(m_dir.path()).cards(), (QList<CardStyle>{a, b}));
        const QStringList kept = keptCopies(m_dir.path());
        QCOMPARE(kept.size(), 1);
        QCOMPARE(readAll(m_dir.filePath(kept.constFirst())), QByteArray("{ half a list"));
    }

    void conflictCopiesAreMerged_data()
    {
        QTest::addColumn<QString>("copyName");
        QTest::addColumn<bool>("readable");
        QTest::newRow("Syncthing") << u"cards.sync-conflict-20261217-101500-7ABCDEF.json"_qs << true;
        QTest::newRow("Nextcloud") << u"cards (conflicted copy 2026-12-17 101500).json"_qs << true;
        QTest::newRow("Dropbox") << u"cards (Ana's conflicted copy 2026-12-17).json"_qs << true;
        QTest::newRow("ownCloud") << u"cards_conflict-20261217-101500.json"_qs << true;
        QTest::newRow("Seafile") << u"cards (SFConflict ana@example.org 2026-12-17-10-15-00).json"_qs << true;
        QTest::newRow("unreadable") << u"cards.sync-conflict-20261217-101500-7ABCDEF.json"_qs << false;
    }

    void conflictCopiesAreMerged()
    {
        QFETCH(QString, copyName);
        QFETCH(bool, readable);
        QVERIFY(ConflictCopies::isConflictCopy(copyName));

        CardStyle same = cardTitled(QStringLiteral("La fel"));
        same.barcodeValue = QStringLiteral("1");
        CardStyle edited = cardTitled(QStringLiteral("Sală"));
        edited.barcodeValue = QStringLiteral("12345");
        CardStyle recoloured = cardTitled(QStringLiteral("Farmacie"));
        recoloured.barcodeValue = QStringLiteral("12345");
        writeAll(cardsPath(), *CardJson::encodeList({same, edited, recoloured}));

        // The other device renamed one card, recoloured another and added a third.
        CardStyle editedThere = edited;
        editedThere.title = QStringLiteral("Sala de forță");
        CardStyle recolouredThere = recoloured;
        recolouredThere.backgroundColorHex = QStringLiteral("#00FF00");
        CardStyle added = cardTitled(QStringLiteral("Bibliotecă"));
        added.barcodeValue = QStringLiteral("12345");
        const QString copyPath = m_dir.filePath(copyName);
        writeAll(copyPath,
                 readable ? *CardJson::encodeList({same, editedThere, recolouredThere, added})
                          : QByteArray("[{\"id\":"));

        CardStore store(m_dir.path());
        const QList<CardStyle> cards = store.cards();
        if (!readable) {
            QCOMPARE(cards, (QList<CardStyle>{same, edited, recoloured}));
            QVERIFY(QFile::exists(copyPath));
            QVERIFY(store.conflictNotice().contains(copyName));
            QVERIFY(store.conflictNotice().contains(QStringLiteral("nu a putut fi citită")));
            return;
        }
        // cards.json's versions stay; the renamed and the recoloured cards come in beside them under
        // new ids, and the added one under its own; all three are marked with the copy's name.
        QCOMPARE(cards.size(), 6);
        QCOMPARE(cards.mid(0, 3), (QList<CardStyle>{same, edited, recoloured}));
        const auto cameFrom = [&](CardStyle card, const QUuid &id) {
            card.id = id;
            card.conflictCopyOf = copyName;
            return card;
        };
        QVERIFY(cards.at(3).id != edited.id && cards.at(4).id != recoloured.id);
        QCOMPARE(cards.at(3), cameFrom(editedThere, cards.at(3).id));
        QCOMPARE(cards.at(4), cameFrom(recolouredThere, cards.at(4).id));
        QCOMPARE(cards.at(5), cameFrom(added, added.id));
        QCOMPARE(CardStore::readFile(m_dir.path()).cards, cards);
        QVERIFY(!QFile::exists(copyPath));
        QVERIFY(QFile::exists(m_dir.filePath(ConflictCopies::mergedFolderName() + u'/' + copyName)));
        QCOMPARE(store.conflictNotice(),
                 QStringLiteral("Din copiile de conflict ale sincronizării: 1 card nou și 2 versiuni diferite ale "
                                "unor carduri din „%1” (copiile sunt mutate în conflicts-merged); cardurile aduse "
                                "sunt marcate „Din copia de conflict” până sunt păstrate sau șterse.")
                     .arg(copyName));

        // A second copy of the same name does not replace the first one kept.
        writeAll(copyPath, *CardJson::encodeList({added}));
        store.reload();
        QCOMPARE(store.cards(), cards);
        QCOMPARE(QDir(m_dir.filePath(ConflictCopies::mergedFolderName())).entryList(QDir::Files).size(), 2);

        // Stored again by a person, a card is kept: it loses its mark.
        QVERIFY(store.upsert(cards.at(4)).saved);
        QVERIFY(CardStore::readFile(m_dir.path()).cards.at(4).conflictCopyOf.isEmpty());
    }

    /// Changes that waited in memory, carried over to a file that another writer replaced: none of
    /// theirs and none of ours is lost, and a deletion here does not undo a change there.
    void unsavedChangesAreCarriedOverCardByCard()
    {
        const CardStyle a = cardTitled(QStringLiteral("A"));
        const CardStyle b = cardTitled(QStringLiteral("B"));
        const CardStyle c = cardTitled(QStringLiteral("C"));
        CardStyle bHere = b;
        bHere.title = QStringLiteral("B aici");
        CardStyle cThere = c;
        cThere.title = QStringLiteral("C acolo");
        const CardStyle newHere = cardTitled(QStringLiteral("Nou aici"));
        const CardStyle newThere = cardTitled(QStringLiteral("Nou acolo"));
        const QList<CardStyle> base{a, b, c};
        // Here: a deleted, b edited, a card added after b. There: c edited, a card added at the end.
        const QList<CardStyle> ours{bHere, newHere, c};
        const QList<CardStyle> theirs{a, b, cThere, newThere};
        QCOMPARE(withUnsavedChanges(base, ours, theirs), (QList<CardStyle>{bHere, newHere, cThere, newThere}));
        // There, b was deleted and a edited: the edit here brings b back, the edit there keeps a.
        CardStyle aThere = a;
        aThere.title = QStringLiteral("A acolo");
        QCOMPARE(withUnsavedChanges(base, ours, {aThere, c}), (QList<CardStyle>{bHere, newHere, aThere, c}));
    }

    void namesThatAreNotConflictCopies_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("the list") << u"cards.json"_qs;
        QTest::newRow("its lock") << u"cards.json.lock"_qs;
        QTest::newRow("a kept unreadable file") << u"cards.json.unreadable-20261217T101500"_qs;
        QTest::newRow("a temporary file") << u".cards.json.tmp-1a2b"_qs;
        QTest::newRow("another file") << u"conflict.json"_qs;
        QTest::newRow("no conflict in the name") << u"cards (1).json"_qs;
    }

    void namesThatAreNotConflictCopies()
    {
        QFETCH(QString, name);
        QVERIFY(!ConflictCopies::isConflictCopy(name));
    }

    void failedSaveKeepsOldFileAndIsReported()
    {
        CardStore store(m_dir.path());
        const CardStyle first = cardTitled(QStringLiteral("first"));
        store.upsert(first);
        const QByteArray before = readAll(cardsPath());

        QSignalSpy failed(&store, &CardStore::saveFailed);
        QSignalSpy errorChanged(&store, &CardStore::saveErrorChanged);
        // The data folder is replaced by a plain file so nothing can be written there, whoever runs the
        // test (root ignores permission bits).
        const QString blocked = m_dir.filePath(QStringLiteral("blocked"));
        writeAll(blocked, "not a folder");
        CardStore blockedStore(blocked + QStringLiteral("/inner"));
        QSignalSpy blockedFailed(&blockedStore, &CardStore::saveFailed);
        blockedStore.upsert(first);
        QCOMPARE(blockedFailed.size(), 1);
        QVERIFY(blockedStore.saveError().startsWith(QStringLiteral("Cardurile nu au putut fi salvate")));
        QCOMPARE(blockedStore.cards(), QList<CardStyle>{first}); // the change stays in memory

        // A folder without write permission (effective for users other than root).
        if (::geteuid() != 0) {
            QVERIFY(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner));
            const CardStyle second = cardTitled(QStringLiteral("second"));
            store.upsert(second);
            QVERIFY(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QCOMPARE(failed.size(), 1);
            QVERIFY(store.saveError().contains(QStringLiteral("drept de scriere")));
            QCOMPARE(readAll(cardsPath()), before);
            QCOMPARE(store.cards(), (QList<CardStyle>{first, second}));
            QCOMPARE(errorChanged.size(), 1);
            // The next change tries again and clears the message.
            store.upsert(cardTitled(QStringLiteral("third")));
            QVERIFY(store.saveError().isEmpty());
            QCOMPARE(errorChanged.size(), 2);
            QCOMPARE(CardStore(m_dir.path()).cards().size(), 3);
        }
        // A full disk, as seen by the process: the file size limit stops the write half-way.
        const QByteArray intact = readAll(cardsPath());
        CardStyle big = cardTitled(QStringLiteral("big"));
        big.logoImageData = QByteArray(64 * 1024, 'x');
        rlimit original{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &original), 0);
        const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = original;
        limited.rlim_cur = 4096;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        const qsizetype failuresBefore = failed.size();
        store.upsert(big);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &original), 0);
        ::signal(SIGXFSZ, previousHandler);
        QCOMPARE(failed.size(), failuresBefore + 1);
        QVERIFY(store.saveError().contains(QStringLiteral("mărimea permisă")));
        QCOMPARE(readAll(cardsPath()), intact);
        QCOMPARE(store.cards().constLast(), big);
        store.upsert(cardTitled(QStringLiteral("after the fault")));
        QVERIFY(store.saveError().isEmpty());
        QCOMPARE(CardStore(m_dir.path()).cards(), store.cards());

        const QStringList leftovers
            = QDir(m_dir.path()).entryList({QStringLiteral(".cards.json.tmp-*")}, QDir::Files | QDir::Hidden);
        QVERIFY(leftovers.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCardStore)
#include "tst_cardstore.moc"
