// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/CardJson.h"
#include "model/CardStore.h"
#include "tests/fixtures/WriterProcesses.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/file.h>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace tessera;
using namespace tessera::WriterProcesses;

using namespace Qt::StringLiterals;

namespace {

const QString program = QStringLiteral(TESSERA_PROGRAM);

// True while some process holds the data folder's lock; the probe lets go at once.
bool lockIsHeld(const QString &data)
{
    const int fd = ::open(QFile::encodeName(data + u"/cards.json.lock"_s).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

} // namespace

/// Real `tessera` processes writing one data folder at once: every run ends with exactly the cards
/// that some process reported as saved. TESSERA_WRITER_ROUNDS sets the rounds of each test.
class TestManyWriters : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void twoImportsAtOnceKeepEveryCard()
    {
        const QString first = catimaExport(m_dir.path(), u"first.zip"_s, u"Primul"_s, 500);
        const QString second = catimaExport(m_dir.path(), u"second.zip"_s, u"Al doilea"_s, 500);
        for (int round = 0; round < rounds(3); ++round) {
            const QString data = m_dir.filePath(u"imports-%1"_s.arg(round));
            auto a = start(program, data, {u"import"_s, first});
            auto b = start(program, data, {u"import"_s, second});
            const auto fromA = savedIds(*a);
            const auto fromB = savedIds(*b);
            QVERIFY(fromA && fromB);
            QCOMPARE(fromA->size() + fromB->size(), 1000);
            qsizetype count = 0;
            QCOMPARE(storedIds(data, &count), *fromA + *fromB);
            QCOMPARE(count, 1000);
        }
    }

    void anImportDuringAddsKeepsEveryCard()
    {
        const QString cards = catimaExport(m_dir.path(), u"during.zip"_s, u"Importat"_s, 500);
        for (int round = 0; round < rounds(3); ++round) {
            const QString data = m_dir.filePath(u"adds-%1"_s.arg(round));
            QSet<QUuid> saved;
            auto import = start(program, data, {u"import"_s, cards});
            for (int n = 0; n < 40; ++n) {
                auto add = start(program, data, {u"add"_s, u"--title"_s, u"Adăugat %1"_s.arg(n)});
                const auto added = savedIds(*add);
                QVERIFY(added && added->size() == 1);
                saved += *added;
            }
            const auto imported = savedIds(*import);
            QVERIFY(imported);
            QCOMPARE(imported->size(), 500);
            saved += *imported;
            qsizetype count = 0;
            QCOMPARE(storedIds(data, &count), saved);
            QCOMPARE(count, 540);
        }
    }

    /// A writer killed while it holds the lock leaves nothing stuck: the kernel drops the lock, the
    /// file is one of the lists that were saved, and the next writer goes on and clears the
    /// temporary file that was left.
    void aWriterKilledHoldingTheLockStopsNoOne()
    {
        // A large list, so that a save takes long enough to be caught in the middle.
        QList<CardStyle> cards;
        for (int n = 0; n < 800; ++n) {
            CardStyle card;
            card.title = u"Card %1"_s.arg(n);
            card.logoImageData = QByteArray(24 * 1024, char('a' + n % 26));
            cards.append(card);
        }
        const QByteArray json = *CardJson::encodeList(cards);
        int caught = 0;
        for (int round = 0; round < rounds(3); ++round) {
            const QString data = m_dir.filePath(u"killed-%1"_s.arg(round));
            QVERIFY(QDir().mkpath(data));
            QFile file(data + u"/cards.json"_s);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(json) == json.size());
            file.close();

            auto writer = start(program, data, {u"add"_s, u"--title"_s, u"Neterminat"_s});
            QElapsedTimer clock;
            clock.start();
            while (!lockIsHeld(data) && writer->state() != QProcess::NotRunning && clock.elapsed() < 20000)
                QThread::usleep(200);
            if (writer->state() != QProcess::NotRunning) {
                ::kill(pid_t(writer->processId()), SIGKILL);
                ++caught;
            }
            writer->waitForFinished(20000);
            QVERIFY(!lockIsHeld(data));
            qsizetype count = 0;
            const QSet<QUuid> afterKill = storedIds(data, &count);
            QVERIFY2(count == 800 || count == 801, qPrintable(QString::number(count)));

            auto next = start(program, data, {u"add"_s, u"--title"_s, u"Următorul"_s});
            const auto added = savedIds(*next);
            QVERIFY(added && added->size() == 1);
            QCOMPARE(storedIds(data, &count), afterKill + *added);
            QCOMPARE(QDir(data).entryList({u".cards.json.tmp-*"_s}, QDir::Files | QDir::Hidden), QStringList());
        }
        QVERIFY2(caught > 0, "no writer was caught holding the lock");
    }
};

QTEST_GUILESS_MAIN(TestManyWriters)
#include "tst_manywriters.moc"
