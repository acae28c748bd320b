// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/CardJson.h"
#include "model/CardStore.h"
#include "model/ConflictCopies.h"
#include "tests/fixtures/WriterProcesses.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
