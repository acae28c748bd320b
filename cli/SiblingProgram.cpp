// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/SiblingProgram_p.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <unistd.h>

namespace tessera {

QString siblingProgram(const QString &name, const QString &buildPath)
{
    // /proc/self/exe names the running program whatever argv[0] says and before any
    // QCoreApplication exists.
    const QString here = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString folder = QFileInfo(here).absolutePath();
    const QStringList candidates{folder + u'/' + name, folder + QStringLiteral("/../libexec/tessera/") + name,
                                 buildPath};
    for (const QString &candidate : candidates) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isExecutable() && QFileInfo(candidate).isFile())
            return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

void execProgram(const QString &program, char *argv[])
{
    const QByteArray path = QFile::encodeName(program);
    char *const name = argv[0];
    argv[0] = const_cast<char *>(path.constData());
    ::execv(path.constData(), argv);
    argv[0] = name;
}

} // namespace tessera
