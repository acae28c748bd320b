#include "InputFile.h"

#include "CliError.h"
#include "CommandLine.h"

#include <QFile>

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
