// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/OutputTarget.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <cerrno>
#include <unistd.h>

using namespace tessera;

using namespace Qt::StringLiterals;

namespace {

// Checks where `OutputTarget` agrees to write an export, what it says when it refuses, and how it
// clears half-written files. A shared temporary tree, built once, holds a data folder with the
// card list and an output folder with ordinary files, a directory, a FIFO and links to the list.
// The rows of the main test use that tree one after another, so a write that reached the list
// would show up in its bytes. The leftovers test works in a folder of its own.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty result as an empty file, so callers compare
// with bytes that are not empty.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestOutputTarget : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_data;

private Q_SLOTS:
    // Qt Test runs this once before the other tests; if a check here fails, they do not run.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_data = m_dir.filePath(u"data"_s);
        QVERIFY(QDir().mkpath(m_data));
        QVERIFY(writeBytes(m_data + u"/cards.json"_s, "[]"));
        QVERIFY(QDir().mkpath(m_dir.filePath(u"out/folder.zip"_s)));
        // An ordinary file that the row "plain/x.zip" uses as if it were a folder.
        QVERIFY(writeBytes(m_dir.filePath(u"plain"_s), "x"));
        QVERIFY(writeBytes(m_dir.filePath(u"out/old.zip"_s), "old"));
        QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath(u"out/fifo.zip"_s)).constData(), 0600), 0);
        QVERIFY(QFile::link(m_data, m_dir.filePath(u"data-link"_s)));
        QVERIFY(QFile::link(m_data + u"/cards.json"_s, m_dir.filePath(u"out/link-to-list.zip"_s)));
        // `QFile::link` makes a symbolic link on Unix, so the hard link needs the system call. A
        // hard link has no target path to follow: only the file's identity on disk tells that it
        // is the card list.
        QCOMPARE(::link(QFile::encodeName(m_data + u"/cards.json"_s).constData(),
                        QFile::encodeName(m_dir.filePath(u"out/hard-list.zip"_s)).constData()),
                 0);
    }

    /// Only an ordinary file, new or old, in a folder that exists is written; everything else is
    /// refused with what it is, and left exactly as it was.
    void writesOnlyWhereItShould_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal"); // %1 the target, %2 its folder, both absolute
        QTest::newRow("new file") << u"out/new.zip"_s << QString();
        QTest::newRow("existing file") << u"out/old.zip"_s << QString();
        // The name alone is no reason to refuse: cards.json is protected only where it is the
        // application's own list.
        QTest::newRow("cards.json of another folder") << u"out/cards.json"_s << QString();
        QTest::newRow("directory") << u"out/folder.zip"_s << u"„%1” este un dosar"_s;
        QTest::newRow("FIFO") << u"out/fifo.zip"_s << u"„%1” nu este un fișier obișnuit"_s;
        QTest::newRow("device") << u"/dev/null"_s << u"„%1” nu este un fișier obișnuit"_s;
        QTest::newRow("missing folder") << u"missing/x.zip"_s << u"dosarul „%2” nu există"_s;
        QTest::newRow("folder that is a file") << u"plain/x.zip"_s << u"„%2” nu este un dosar"_s;
        QTest::newRow("the card list") << u"data/cards.json"_s << u"„%1” este lista de carduri a aplicației"_s;
        QTest::newRow("the card list, spelt otherwise")
            << u"out/../data/./cards.json"_s << u"„%1” este lista de carduri a aplicației"_s;
        QTest::newRow("the card list through a linked folder")
            << u"data-link/cards.json"_s << u"„%1” este lista de carduri a aplicației"_s;
        QTest::newRow("a symbolic link to the card list")
            << u"out/link-to-list.zip"_s << u"„%1” este lista de carduri a aplicației"_s;
        QTest::newRow("a hard link to the card list")
            << u"out/hard-list.zip"_s << u"„%1” este lista de carduri a aplicației"_s;
    }
    void writesOnlyWhereItShould()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        // /dev/null is used as it stands; the other names are placed inside the temporary tree.
        const QString path = name.startsWith(u'/') ? name : m_dir.filePath(name);
        const QString folder = QFileInfo(path).absolutePath();
        // The path goes into the message as it was given, so the row with ".." expects the text to
        // quote it unresolved. An empty refusal stays empty and stands for success.
        const QString expected = QString(refusal).replace(u"%1"_s, path).replace(u"%2"_s, folder);
        QCOMPARE(OutputTarget::refusal(path, m_data), expected);

        // `write` has to refuse by itself with the same text, even when its caller has not asked
        // `refusal` first.
        const QString written = OutputTarget::write(path, "PK new", 0600, m_data);
        QCOMPARE(written, expected);
        QCOMPARE(bytesOf(m_data + u"/cards.json"_s), "[]"_ba);
        // The bytes of a refused target are read only if it is an ordinary file: opening a FIFO
        // for reading would wait for a writer and hang the test.
        if (expected.isEmpty())
            QCOMPARE(bytesOf(path), "PK new"_ba);
        else if (QFileInfo(path).isFile())
            QVERIFY(bytesOf(path) != "PK new"_ba);
    }

    /// The folder the user writes to is named, not the data folder.
    void errorsNameTheOutputFolder_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("description");
        // The path need not exist on the machine, since the message is made from the path and the
        // error number alone.
        QTest::newRow("no folder") << ENOENT << u"dosarul „/srv/export” nu există"_s;
        QTest::newRow("no right to write") << EACCES << u"nu există drept de scriere în dosarul „/srv/export”"_s;
        QTest::newRow("read-only") << EROFS << u"dosarul „/srv/export” este doar pentru citire"_s;
        // Here the target itself is the obstacle, so the message names the file's path and not its
        // folder.
        QTest::newRow("a directory") << EISDIR << u"„/srv/export/carduri.zip” este un dosar"_s;
        QTest::newRow("full disk") << ENOSPC << u"discul este plin"_s;
    }
    void errorsNameTheOutputFolder()
    {
        QFETCH(int, error);
        QTEST(OutputTarget::describeError(u"/srv/export/carduri.zip"_s, error), "description");
    }

    /// The leftovers of a killed write of the same file go at the next write; a write in progress
    /// (its file still open) and other files' leftovers stay.
    void removesLeftoversOfTheSameFile()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString target = folder.filePath(u"carduri.zip"_s);
        // A temporary name is a dot, the target's name, ".tmp-" and a suffix; the part before the
        // suffix ties a leftover to its target.
        const QString killed = folder.filePath(u".carduri.zip.tmp-1f2e"_s);
        const QString inProgress = folder.filePath(u".carduri.zip.tmp-9a8b"_s);
        const QString other = folder.filePath(u".alte.zip.tmp-1f2e"_s);
        for (const QString &path : {killed, inProgress, other})
            QVERIFY(writeBytes(path, "PK half"));
        // `writeBytes` has closed its file by now, so the file is opened again to stand for a
        // writer still at work. Append mode leaves its content alone.
        QFile open(inProgress);
        QVERIFY(open.open(QIODevice::Append));

        QCOMPARE(OutputTarget::write(target, "PK whole", 0600, m_data), QString());
        QCOMPARE(bytesOf(target), "PK whole"_ba);
        QVERIFY(!QFile::exists(killed));
        QVERIFY(QFile::exists(inProgress));
        QVERIFY(QFile::exists(other));

        open.close();
        // The count is 1 because the killed write's file went during `write` above, and the
        // leftover of the other target is not counted.
        QCOMPARE(OutputTarget::removeLeftovers(target), 1);
        QVERIFY(!QFile::exists(inProgress));
        QVERIFY(QFile::exists(other));
    }
};

QTEST_GUILESS_MAIN(TestOutputTarget)
#include "tst_outputtarget.moc"
