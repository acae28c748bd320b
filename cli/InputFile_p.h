#pragma once

#include <QByteArray>
#include <QString>

namespace tessera {

/// Returns the whole content of the file at `path`. Throws CliError (exitFailed) with
/// `message`, in which %1 stands for the path, when it cannot be opened or read.
[[nodiscard]] QByteArray readInputFile(const QString &path, const QString &message);

} // namespace tessera
