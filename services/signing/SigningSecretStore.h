// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <QCoro/QCoroTask>

namespace tessera {

/// The signing secret in the system's secret store (the Secret Service of GNOME Keyring or
/// KeePassXC, KWallet), through QtKeychain. One entry per tessera.conf: its key names the file, so
/// that two configurations never share a secret. Every call needs the application object and runs
/// on its thread; none blocks it, and each gives up after a time limit. Nothing here logs the
/// secret.
namespace SigningSecretStore {

/// How the store answered.
enum class Answer {
    done, ///< read, written or removed
    notFound, ///< the store runs but holds no such entry
    unavailable, ///< no store runs, it refused, or it did not answer in time
};

struct ReadAnswer
{
    Answer answer = Answer::unavailable;
    /// The secret when `answer` is done.
    QString secret;
};

/// Reads the secret of the INI file `configFile`.
[[nodiscard]] QCoro::Task<ReadAnswer> read(QString configFile);

/// Stores `secret` as the secret of `configFile`, replacing any earlier one.
[[nodiscard]] QCoro::Task<Answer> write(QString configFile, QString secret);

/// Removes the secret of `configFile`; done also when there was none.
[[nodiscard]] QCoro::Task<Answer> remove(QString configFile);

} // namespace SigningSecretStore

} // namespace tessera
