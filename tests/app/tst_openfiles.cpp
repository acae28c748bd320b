// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/CardStore.h"
#include "tests/fixtures/PassFixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tessera;

using namespace Qt::StringLiterals;

namespace {

const QString program = QStringLiteral(TESSERA_PROGRAM);

QStringList titlesIn(const QString &data)
{
    QStringList titles;
    for (const CardStyle &card : CardStore::readFile(data).cards)
        titles.append(card.title);
    return titles;
}

} // namespace

/// `tessera FILE…` as the desktop runs it for a double-clicked pass: the window opens and imports
/// the file, and a second start hands its files to the window already open instead of opening
/// another.
class TestOpenFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();

    QString pass(const QString &title)
    {
        QJsonObject json = PassFixtures::passJson(title);
        json[u"logoText"_s] = title;
        const QString path = m_dir.filePath(title + u".pkpass"_s);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(PassFixtures::zipArchive(PassFixtures::contentFiles(json)));
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A runtime folder of the test's own, where the window's socket goes.
        const QString runtime = m_dir.filePath(u"runtime"_s);
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        m_environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    }

    void aSecondStartHandsItsFilesToTheOpenWindow()
    {
        const QString data = m_dir.filePath(u"data"_s);
        QProcess window;
        window.setProcessEnvironment(m_environment);
        window.start(program, {u"--data-dir"_s, data, pass(u"Primul"_s)});
        QVERIFY(window.waitForStarted());
        // No window was open: this one opened and imported the pass.
        QTRY_COMPARE_WITH_TIMEOUT(titlesIn(data), QStringList{u"Primul"_s}, 30000);

        QProcess second;
        second.setProcessEnvironment(m_environment);
        second.start(program, {u"--data-dir"_s, data, pass(u"Al doilea"_s), pass(u"Al treilea"_s)});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(titlesIn(data), (QStringList{u"Primul"_s, u"Al doilea"_s, u"Al treilea"_s}), 30000);
        QCOMPARE(window.state(), QProcess::Running);

        window.terminate();
        QVERIFY(window.waitForFinished(30000));
    }

    /// A window on another data folder does not take the files.
    void eachDataFolderHasItsOwnWindow()
    {
        QProcess first;
        first.setProcessEnvironment(m_environment);
        first.start(program, {u"--data-dir"_s, m_dir.filePath(u"unu"_s)});
        QVERIFY(first.waitForStarted());
        QTest::qWait(1000);

        QProcess other;
        other.setProcessEnvironment(m_environment);
        other.start(program, {u"--data-dir"_s, m_dir.filePath(u"doi"_s), pass(u"Altundeva"_s)});
        QTRY_COMPARE_WITH_TIMEOUT(titlesIn(m_dir.filePath(u"doi"_s)), QStringList{u"Altundeva"_s}, 30000);
        QCOMPARE(other.state(), QProcess::Running); // a window of its own
        QVERIFY(titlesIn(m_dir.filePath(u"unu"_s)).isEmpty());
        for (QProcess *process : {&first, &other}) {
            process->terminate();
            QVERIFY(process->waitForFinished(30000));
        }
    }
};

QTEST_GUILESS_MAIN(TestOpenFiles)
#include "tst_openfiles.moc"
