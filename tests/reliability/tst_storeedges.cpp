// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/CardJson.h"
#include "model/CardStore.h"
#include "model/ConflictCopies.h"
#include "tests/fixtures/WriterProcesses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <fcntl.h>

#include <vector>

using namespace tessera;
using namespace tessera::WriterProcesses;

using namespace Qt::StringLiterals;

namespace {

const QString program = QStringLiteral(TESSERA_PROGRAM);

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

CardStyle cardTitled(const QString &title)
{
    CardStyle card;
    card.title = title;
    card.barcodeValue = title;
    return card;
}

// Runs `tessera` on `data` to its end (a hang fails the test instead of stopping it).
struct Run
{
    int exitCode = -1;
    QString err;
};
Run run(const QString &data, const QStringList &arguments)
{
    auto process = start(program, data, arguments);
    Run result;
    if (!process->waitForFinished(60000)) {
        process->kill();
        process->waitForFinished();
        result.err = u"(still running after a minute)"_s;
        return result;
    }
    result.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    result.err = QString::fromUtf8(process->readAllStandardError());
    return result;
}

} // namespace

/// cards.json and its neighbours at their edges, as an attacker or an odd syncing tool leaves them,
/// each met by real `tessera` processes.
class TestStoreEdges : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_folders = 0;

    QString newFolder()
    {
        const QString path = m_dir.filePath(u"data-%1"_s.arg(++m_folders));
        QDir().mkpath(path);
        return path;
    }

private Q_SLOTS:
    /// A conflict copy whose only change is a colour keeps both versions: the copy's comes in as a
    /// card of its own, marked with the copy's name.
    void aConflictCopyWithAnotherColourKeepsBothVersions()
    {
        const QString data = newFolder();
        const CardStyle card = cardTitled(u"Farmacie"_s);
        QVERIFY(writeAll(data + u"/cards.json"_s, *CardJson::encodeList({card})));
        CardStyle recoloured = card;
        recoloured.backgroundColorHex = u"#00FF00"_s;
        const QString copyName = u"cards.sync-conflict-20261218-101500-7ABCDEF.json"_s;
        QVERIFY(writeAll(data + u'/' + copyName, *CardJson::encodeList({recoloured, card})));

        const Run listed = run(data, {u"list"_s});
        QCOMPARE(listed.exitCode, 0);
        QVERIFY2(listed.err.contains(u"1 versiune diferită a unui card din „%1”"_s.arg(copyName)),
                 qPrintable(listed.err));
        const QList<CardStyle> cards = CardStore::readFile(data).cards;
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards.at(0), card);
        recoloured.id = cards.at(1).id;
        recoloured.conflictCopyOf = copyName;
        QVERIFY(recoloured.id != card.id);
        QCOMPARE(cards.at(1), recoloured);
        QVERIFY(QFile::exists(data + u'/' + ConflictCopies::mergedFolderName() + u'/' + copyName));
    }

    void aLockThatIsNotARegularFileStopsEveryWriter_data()
    {
        QTest::addColumn<QString>("pointsTo");
        QTest::newRow("a link to cards.json") << u"cards.json"_s;
        QTest::newRow("a dangling link out of the folder") << u"../elsewhere/made-by-the-lock"_s;
        QTest::newRow("a folder") << QString();
    }

    /// A lock that is a symbolic link locked cards.json itself, whose every save is a new file: two
    /// writers ran at once and lost cards. Such a lock is refused, by every writer, and nothing is
    /// created through it.
    void aLockThatIsNotARegularFileStopsEveryWriter()
    {
        QFETCH(QString, pointsTo);
        const QString data = newFolder();
        const QByteArray before = *CardJson::encodeList({cardTitled(u"Existent"_s)});
        QVERIFY(writeAll(data + u"/cards.json"_s, before));
        const QString lock = data + u"/cards.json.lock"_s;
        QVERIFY(pointsTo.isEmpty() ? QDir().mkdir(lock) : QFile::link(pointsTo, lock));

        std::vector<std::unique_ptr<QProcess>> adds;
        for (int n = 0; n < 12; ++n)
            adds.push_back(start(program, data, {u"add"_s, u"--title"_s, u"Paralel %1"_s.arg(n)}));
        for (auto &add : adds) {
            QVERIFY(add->waitForFinished(60000));
            QCOMPARE(add->exitCode(), 1);
            const QString err = QString::fromUtf8(add->readAllStandardError());
            QVERIFY2(err.contains(lock) && err.contains(u"nu este un fișier obișnuit"_s), qPrintable(err));
        }
        QCOMPARE(readAll(data + u"/cards.json"_s), before);
        QVERIFY(!QFileInfo::exists(m_dir.filePath(u"elsewhere/made-by-the-lock"_s)));
        QVERIFY(!QFileInfo::exists(data + u"/made-by-the-lock"_s));
    }

    /// A writer stuck holding the lock: a change says after a second that another Tessera is writing,
    /// and fails at the end of its wait naming the lock. Reading (with a conflict copy that a change
    /// would merge) takes no lock and does not wait.
    void aStuckLockHolderIsWaitedForAWhileOnly()
    {
        const QString data = newFolder();
        QVERIFY(writeAll(data + u"/cards.json"_s, *CardJson::encodeList({cardTitled(u"Existent"_s)})));
        const QString copy = data + u"/cards (conflicted copy).json"_s;
        QVERIFY(writeAll(copy, *CardJson::encodeList({cardTitled(u"Din copie"_s)})));
        auto holder = holdLock(data);
        QVERIFY(holder);

        QProcess add;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"TESSERA_LOCK_WAIT_MS"_s, u"3000"_s);
        add.setProcessEnvironment(environment);
        add.setReadChannel(QProcess::StandardError);
        add.start(program, {u"--data-dir"_s, data, u"add"_s, u"--title"_s, u"Nou"_s});
        // Said while it still waits.
        QVERIFY(add.waitForReadyRead(60000) || add.state() != QProcess::Running);
        QCOMPARE(add.state(), QProcess::Running);
        QString err = QString::fromUtf8(add.readAllStandardError());
        QVERIFY2(err.contains(u"Alt Tessera scrie acum cardurile"_s), qPrintable(err));
        QVERIFY(add.waitForFinished(60000));
        QCOMPARE(add.exitCode(), 1);
        err += QString::fromUtf8(add.readAllStandardError());
        QVERIFY2(err.contains(data + u"/cards.json.lock"_s), qPrintable(err));
        QCOMPARE(CardStore::readFile(data).cards.size(), 1);

        auto list = start(program, data, {u"list"_s});
        QVERIFY(list->waitForFinished(60000));
        QCOMPARE(list->exitCode(), 0);
        QVERIFY(!list->readAllStandardError().contains("Alt Tessera"));
        QVERIFY(list->readAllStandardOutput().contains("Existent"));
        QVERIFY(QFile::exists(copy)); // merged by the first writer that gets the lock

        holder->kill();
        holder->waitForFinished();
        holder->closeWriteChannel();
        auto next = start(program, data, {u"add"_s, u"--title"_s, u"După"_s});
        QVERIFY(savedIds(*next));
        QCOMPARE(CardStore::readFile(data).cards.size(), 3);
        QVERIFY(!QFile::exists(copy));
    }

    /// Nothing but regular files is opened: a FIFO as a conflict copy (or behind a link) or as
    /// cards.json never blocks a command, and a copy that is a link is not followed, wherever it
    /// points.
    void fifosAndLinksNeverBlockAndAreNotMerged()
    {
        const QString data = newFolder();
        const QString other = newFolder();
        QVERIFY(writeAll(other + u"/cards.json"_s, *CardJson::encodeList({cardTitled(u"Alt dosar"_s)})));
        QVERIFY(writeAll(data + u"/cards.json"_s, *CardJson::encodeList({cardTitled(u"Al meu"_s)})));
        const QString fifo = u"cards.sync-conflict-20261218-101500-FIFO.json"_s;
        QCOMPARE(::mkfifo(QFile::encodeName(data + u'/' + fifo).constData(), 0600), 0);
        const QString toFifo = u"cards (conflicted copy 1).json"_s;
        const QString toOther = u"cards (conflicted copy 2).json"_s;
        QVERIFY(QFile::link(data + u'/' + fifo, data + u'/' + toFifo));
        QVERIFY(QFile::link(other + u"/cards.json"_s, data + u'/' + toOther));

        for (const QStringList &arguments : {QStringList{u"list"_s}, QStringList{u"add"_s, u"--title"_s, u"Nou"_s}}) {
            const Run ran = run(data, arguments);
            QCOMPARE(ran.exitCode, 0);
            QVERIFY2(ran.err.contains(u"„%1” nu este un fișier obișnuit"_s.arg(fifo))
                         && ran.err.contains(u"„%1” este o legătură simbolică"_s.arg(toFifo))
                         && ran.err.contains(u"„%1” este o legătură simbolică"_s.arg(toOther)),
                     qPrintable(ran.err));
        }
        QStringList titles;
        for (const CardStyle &card : CardStore::readFile(data).cards)
            titles.append(card.title);
        QCOMPARE(titles, (QStringList{u"Al meu"_s, u"Nou"_s}));

        const QString fifoList = newFolder();
        QCOMPARE(::mkfifo(QFile::encodeName(fifoList + u"/cards.json"_s).constData(), 0600), 0);
        const Run listed = run(fifoList, {u"list"_s});
        QCOMPARE(listed.exitCode, 0);
    }

    /// A cards.json that is a symbolic link into a synced folder is written through: the file there
    /// is replaced beside itself, and the link stays.
    void aLinkedCardsJsonIsWrittenThrough()
    {
        const QString data = newFolder();
        const QString synced = newFolder();
        QVERIFY(writeAll(synced + u"/portofel.json"_s, *CardJson::encodeList({cardTitled(u"Primul"_s)})));
        QVERIFY(QFile::link(u"../%1/portofel.json"_s.arg(QFileInfo(synced).fileName()), data + u"/cards.json"_s));
        for (const QString &title : {u"Al doilea"_s, u"Al treilea"_s}) {
            auto add = start(program, data, {u"add"_s, u"--title"_s, title});
            QVERIFY(savedIds(*add));
        }
        QVERIFY(QFileInfo(data + u"/cards.json"_s).isSymLink());
        QCOMPARE(CardStore::readFile(synced).cards.size(), 0); // the synced file has its own name
        QCOMPARE(CardStore::readFile(data).cards.size(), 3);
        QCOMPARE(CardJson::decodeList(readAll(synced + u"/portofel.json"_s))->size(), 3);
        QCOMPARE(QDir(synced).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"portofel.json"_s});
    }

    /// A copy that cannot be read is remembered by its stamp and not read again until it changes;
    /// one over the budget is named and never read.
    void anUnreadableCopyIsReadOnceAndAHugeOneNever()
    {
        const QString data = newFolder();
        QVERIFY(writeAll(data + u"/cards.json"_s, "[]"));
        const QByteArray valid = *CardJson::encodeList({cardTitled(u"Din copie"_s)});
        const QString copy = data + u"/cards (conflicted copy).json"_s;
        QVERIFY(writeAll(copy, QByteArray(valid.size(), 'x')));
        const QString huge = data + u"/cards.sync-conflict-20261218-101500-HUGE.json"_s;
        QFile hugeFile(huge);
        QVERIFY(hugeFile.open(QIODevice::WriteOnly) && hugeFile.resize(ConflictCopies::maxCopyBytes() + 1));
        hugeFile.close();

        Run listed = run(data, {u"list"_s});
        QCOMPARE(listed.exitCode, 0);
        QVERIFY2(listed.err.contains(u"„cards (conflicted copy).json” nu a putut fi citită"_s)
                     && listed.err.contains(u"„%1” depășește 256 MiB"_s.arg(QFileInfo(huge).fileName())),
                 qPrintable(listed.err));
        const QByteArray remembered = readAll(data + u"/cards.json.unread-copies"_s);
        QCOMPARE(remembered.count('\n'), 1);

        // The same file (inode, size, time) with other bytes is not read again: it stays unmerged.
        struct stat before = {};
        QCOMPARE(::stat(QFile::encodeName(copy).constData(), &before), 0);
        QFile inPlace(copy);
        QVERIFY(inPlace.open(QIODevice::ReadWrite) && inPlace.write(valid) == valid.size());
        inPlace.close();
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(copy).constData(), times, 0), 0);
        listed = run(data, {u"list"_s});
        QVERIFY(listed.err.contains(u"nu a putut fi citită"_s));
        QVERIFY(CardStore::readFile(data).cards.isEmpty());
        QCOMPARE(readAll(data + u"/cards.json.unread-copies"_s), remembered);

        // Changed, it is read again, and merged.
        QVERIFY(writeAll(copy, valid));
        listed = run(data, {u"list"_s});
        QCOMPARE(listed.exitCode, 0);
        QCOMPARE(CardStore::readFile(data).cards.size(), 1);
        QVERIFY(!QFile::exists(data + u"/cards.json.unread-copies"_s));
        QVERIFY(QFile::exists(huge));
    }

    /// A copy's file name is printed with its control characters escaped: a terminal sequence in it
    /// acts on nothing.
    void aCopysNameIsPrintedWithItsControlsEscaped()
    {
        const QString data = newFolder();
        QVERIFY(writeAll(data + u"/cards.json"_s, "[]"));
        const QString copyName = u"cards.sync-conflict-\x1b]0;titlu\x07\x1b[2J\u202E.json"_s;
        QVERIFY(writeAll(data + u'/' + copyName, "[{"));
        const Run listed = run(data, {u"list"_s});
        QCOMPARE(listed.exitCode, 0);
        QVERIFY2(
            listed.err.contains(u"„cards.sync-conflict-\\x1B]0;titlu\\x07\\x1B[2J\\u202E.json” nu a putut fi citită"_s),
            qPrintable(listed.err));
        QVERIFY(!listed.err.contains(QChar(0x1b)) && !listed.err.contains(QChar(0x07))
                && !listed.err.contains(QChar(0x202e)));
    }
};

QTEST_GUILESS_MAIN(TestStoreEdges)
#include "tst_storeedges.moc"
