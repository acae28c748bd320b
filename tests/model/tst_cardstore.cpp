#include "model/CardJson.h"
#include "model/CardStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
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
        QFile::remove(cardsPath());
        store.deleteCard(cardTitled(QStringLiteral("not stored")));
        QCOMPARE(store.cards(), QList<CardStyle>{b});
        QCOMPARE(willChange.size(), 2);
        QVERIFY(QFile::exists(cardsPath()));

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
