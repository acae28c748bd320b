// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/WindowRequest.h"

#include <QDir>
#include <QFileInfo>

namespace tessera {

namespace {

// Takes the value of `--name DIR` or `--name=DIR` at `index` into `value` and moves past it.
// Returns false when the argument is not this option, or it repeats, or its value is missing.
bool takeOption(const QStringList &arguments, qsizetype &index, QStringView name, QString &value, bool &seen)
{
    const QString &argument = arguments.at(index);
    const QString flag = u"--" + name;
    QString found;
    if (argument == flag) {
        if (index + 1 >= arguments.size())
            return false;
        found = arguments.at(++index);
    } else if (argument.startsWith(flag + u'=')) {
        found = argument.mid(flag.size() + 1);
    } else {
        return false;
    }
    if (seen || found.isEmpty())
        return false;
    seen = true;
    value = found;
    return true;
}

} // namespace

std::optional<WindowRequest> windowRequest(const QStringList &arguments)
{
    WindowRequest request;
    bool seenData = false;
    bool seenScreenshot = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!argument.startsWith(u'-') && (argument.contains(u'.') || argument.contains(u'/'))
            && QFileInfo(argument).isFile()) {
            request.files.append(QFileInfo(argument).absoluteFilePath());
            continue;
        }
        if (argument.startsWith(u"--data-dir")) {
            if (!takeOption(arguments, i, u"data-dir", request.dataDirectory, seenData))
                return std::nullopt;
        } else if (!takeOption(arguments, i, u"screenshot", request.screenshotDirectory, seenScreenshot)) {
            return std::nullopt;
        }
    }
    if (!request.files.isEmpty() && seenScreenshot)
        return std::nullopt;
    if (!request.dataDirectory.isEmpty())
        request.dataDirectory = QDir::cleanPath(QDir::current().absoluteFilePath(request.dataDirectory));
    return request;
}

} // namespace tessera
