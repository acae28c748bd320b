// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace tessera {

/// Runs the built tessera-signer in development mode for a test, on 127.0.0.1 and a free port,
/// and reads the endpoint, CA file and secret file it prints.
class DevSignerProcess
{
public:
    /// The path of the built tessera-signer.
    [[nodiscard]] static QString program();

    ~DevSignerProcess();

    /// Starts `tessera-signer --dev --state-dir stateDir --listen 127.0.0.1:0` plus `extraArguments`
    /// and waits (up to 30 s) until it has printed its three lines. Returns false when it exits or
    /// says nothing usable; standardError() then tells why.
    [[nodiscard]] bool start(const QString &stateDir, const QStringList &extraArguments = {});
    /// Ends the process (SIGTERM, then SIGKILL) and waits for it.
    void stop();

    [[nodiscard]] QUrl endpoint() const { return m_endpoint; }
    [[nodiscard]] QString caFile() const { return m_caFile; }
    [[nodiscard]] QString secretFile() const { return m_secretFile; }
    /// The secret, read from secretFile() without its line end.
    [[nodiscard]] QString secret() const;
    /// Everything the process printed on stdout so far.
    [[nodiscard]] QByteArray standardOutput()
    {
        m_output += m_process.readAllStandardOutput();
        return m_output;
    }
    [[nodiscard]] QByteArray standardError();

private:
    QProcess m_process;
    QByteArray m_output;
    QUrl m_endpoint;
    QString m_caFile;
    QString m_secretFile;
};

} // namespace tessera
