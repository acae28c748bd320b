// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/CardJson.h"
#include "model/CardStore.h"
#include "tests/fixtures/CardSequence.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>
#include <utime.h>

using namespace tessera;

using namespace Qt::StringLiterals;

namespace {

int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

QStringList temporaryFiles(const QString &folder)
{
    return QDir(folder).entryList({u".cards.json.tmp-*"_s}, QDir::Files | QDir::Hidden);
}

// Makes a file look as if it were left by a process killed eleven minutes ago.
bool makeStale(const QString &path)
{
    struct stat status
    {
    };
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &status) != 0)
        return false;
    const utimbuf times{status.st_atime - 660, status.st_mtime - 660};
    return ::utime(native.constData(), &times) == 0;
}

} // namespace

/// Kills a process that saves a growing list of cards at random moments, again and again, and
/// checks after each kill that cards.json holds exactly one of the lists that were saved.
/// TESSERA_CRASH_KILLS (default 200) and TESSERA_CRASH_SECONDS (default 20) bound the run;
/// TESSERA_CRASH_SEED repeats one.
class TestStoreCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyKillLeavesAWholeSavedList()
    {
        const int maxKills = environmentNumber("TESSERA_CRASH_KILLS", 200);
        const int maxSeconds = environmentNumber("TESSERA_CRASH_SECONDS", 20);
        const quint32 seed
            = quint32(environmentNumber("TESSERA_CRASH_SEED", int(QRandomGenerator::global()->bounded(1u << 30))));
        qInfo("seed %u (TESSERA_CRASH_SEED repeats this run)", seed);
        QRandomGenerator random(seed);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.path();
        const QString cardsPath = dir.filePath(u"cards.json"_s);

        QElapsedTimer clock;
        clock.start();
        int kills = 0;
        int lastChange = 0;
        int killsMidWrite = 0;
        int changedBetweenKills = 0;
        while (kills < maxKills && clock.elapsed() < qint64(maxSeconds) * 1000) {
            QProcess writer;
            writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer.start(QStringLiteral(STORE_WRITER_PATH), {folder, QString::number(seed)});
            QVERIFY2(writer.waitForStarted(10000), qPrintable(writer.errorString()));
            // Start-up and loading take part of the time, so some kills land there and most in saves.
            QThread::usleep(random.bounded(1000u, 250000u));
            QVERIFY2(writer.state() == QProcess::Running,
                     qPrintable(u"the writer stopped by itself with code %1"_s.arg(writer.exitCode())));
            writer.kill();
            QVERIFY(writer.waitForFinished(10000));
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            ++kills;

            // A kill leaves at most the one temporary file it interrupted; earlier ones were made stale
            // and are removed by the next start.
            const QStringList leftovers = temporaryFiles(folder);
            int fresh = 0;
            for (const QString &name : leftovers)
                fresh += QFileInfo(dir.filePath(name)).lastModified().secsTo(QDateTime::currentDateTime()) < 300;
            QVERIFY2(fresh <= 1, qPrintable(leftovers.join(u' ')));
            killsMidWrite += fresh;

            // The file decodes and is exactly the list after some change, never older than the last one.
            QList<CardStyle> saved;
            if (QFile::exists(cardsPath)) {
                QFile file(cardsPath);
                QVERIFY(file.open(QIODevice::ReadOnly));
                const auto decoded = CardJson::decodeList(file.readAll());
                QVERIFY2(decoded.has_value(), qPrintable(u"cards.json does not decode after kill %1"_s.arg(kills)));
                saved = *decoded;
            }
            const int change = CardSequence::changeOf(saved);
            QVERIFY2(change >= lastChange,
                     qPrintable(u"kill %1: list %2 after list %3"_s.arg(kills).arg(change).arg(lastChange)));
            QVERIFY2(saved == CardSequence::listAfter(seed, change),
                     qPrintable(u"kill %1: cards.json is not the list saved by change %2"_s.arg(kills).arg(change)));
            changedBetweenKills += change > lastChange;
            lastChange = change;

            // A start after the kill loads that list, and clears temporaries older than ten minutes.
            const CardStore store(folder);
            QVERIFY(!store.loadedUnreadableFile());
            QCOMPARE(store.cards(), saved);
            const QStringList remaining = temporaryFiles(folder);
            QVERIFY(remaining.size() <= fresh);
            for (const QString &name : remaining)
                QVERIFY(makeStale(dir.filePath(name)));
        }
        const CardStore last(folder);
        QVERIFY(temporaryFiles(folder).isEmpty());
        QCOMPARE(last.cards(), CardSequence::listAfter(seed, lastChange));
        QVERIFY2(changedBetweenKills > kills / 4, "too few kills landed after a completed save");
        qInfo("kills survived: %d in %.1f s; changes saved: %d; kills that interrupted a write: %d", kills,
              double(clock.elapsed()) / 1000.0, lastChange, killsMidWrite);
    }
};

QTEST_GUILESS_MAIN(TestStoreCrash)
#include "tst_storecrash.moc"
