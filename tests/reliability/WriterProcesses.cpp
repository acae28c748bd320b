// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/reliability/WriterProcesses.h"

#include "model/CardStore.h"
#include "pass/Zip.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace tessera::WriterProcesses {

int rounds(int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("TESSERA_WRITER_ROUNDS", &ok);
    return ok && value > 0 ? value : fallback;
}

QString catimaExport(const QString &folder, const QString &name, const QString &prefix, int count)
{
    QByteArray csv = "2\r\n\r\n_id\r\n\r\n_id,store,note,validfrom,expiry,balance,balancetype,cardid,barcodeid,"
                     "barcodetype,barcodeencoding,headercolor,starstatus,lastused,archive\r\n";
    for (int n = 1; n <= count; ++n) {
        csv += QStringLiteral("%1,%2 %1,,,,0,,%2-%1,,QR_CODE,,-16777216,0,0,0\r\n").arg(n).arg(prefix).toUtf8();
    }
    csv += "\r\ncardId,groupId\r\n";
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pass::zip(PassFiles{{QStringLiteral("catima.csv"), csv}})) < 0)
        return {};
    return path;
}

std::unique_ptr<QProcess> start(const QString &program, const QString &data, const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    process->start(program, QStringList{QStringLiteral("--data-dir"), data} + arguments);
    return process;
}

std::optional<QSet<QUuid>> savedIds(QProcess &process)
{
    // (A process that the event loop already saw finish is not waited for.)
    if ((process.state() != QProcess::NotRunning && !process.waitForFinished(120000))
        || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s exited with %d: %s", qPrintable(process.arguments().join(u' ')), process.exitCode(),
                 process.readAllStandardError().constData());
        return std::nullopt;
    }
    QSet<QUuid> ids;
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.isEmpty())
            ids.insert(QUuid::fromString(QLatin1StringView(line)));
    }
    return ids;
}

QSet<QUuid> storedIds(const QString &data, qsizetype *count)
{
    const CardFileContents contents = CardStore::readFile(data);
    QSet<QUuid> ids;
    for (const CardStyle &card : contents.cards)
        ids.insert(card.id);
    if (count)
        *count = contents.cards.size();
    return ids;
}

} // namespace tessera::WriterProcesses
