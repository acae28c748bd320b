#include "cli/InputFile_p.h"

#include "cli/CliError_p.h"
#include "cli/CommandLine.h"

#include <QFile>

namespace tessera {

QByteArray readInputFile(const QString &path, const QString &message)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CliError{exitFailed, message.arg(path)};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw CliError{exitFailed, message.arg(path)};
    return bytes;
}

} // namespace tessera
