// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/signer/DevSignerProcess.h"

#include <QDeadlineTimer>
#include <QFile>

namespace tessera {

// Starts the signer, learns from its output where it listens and ends it again. start() gathers
// stdout in m_output until it holds three line ends, then splits it into key=value lines that fill
// the endpoint, the CA file and the secret file. secret() opens the file named there, so it needs
// a successful start() first.
QString DevSignerProcess::program()
{
    return QStringLiteral(TESSERA_SIGNER_PATH);
}

DevSignerProcess::~DevSignerProcess()
{
    stop();
}

bool DevSignerProcess::start(const QString &stateDir, const QStringList &extraArguments)
{
    m_process.setProgram(program());
    m_process.setArguments(QStringList{QStringLiteral("--dev"), QStringLiteral("--state-dir"), stateDir,
                                       QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")}
                           + extraArguments);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return false;
    // One deadline covers all reads: each wait gets only the time that is left, so output arriving
    // in small pieces cannot stretch the 30 seconds.
    const QDeadlineTimer deadline(30000);
    while (m_output.count('\n') < 3 && !deadline.hasExpired()) {
        if (!m_process.waitForReadyRead(int(deadline.remainingTime())))
            break;
        m_output += m_process.readAllStandardOutput();
    }
    for (const QByteArray &line : m_output.split('\n')) {
        // Only the first "=" divides the line, so a value may contain more of them. The empty
        // piece after the last line end has none and matches no key.
        const qsizetype equals = line.indexOf('=');
        const QString key = QString::fromUtf8(line.left(equals));
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        if (key == u"endpoint")
            m_endpoint = QUrl(value);
        else if (key == u"ca")
            m_caFile = value;
        else if (key == u"secret-file")
            m_secretFile = value;
    }
    return m_endpoint.isValid() && !m_caFile.isEmpty() && !m_secretFile.isEmpty();
}

void DevSignerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString DevSignerProcess::secret() const
{
    QFile file(m_secretFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll().trimmed());
}

QByteArray DevSignerProcess::standardError()
{
    return m_process.readAllStandardError();
}

} // namespace tessera
