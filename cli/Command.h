// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tessera {

class CommandContext;

/// One command of the `tessera` command line.
struct Command
{
    QString name;
    QStringList options; ///< the options this command takes, besides --data-dir
    std::function<void(CommandContext &)> run;
};

} // namespace tessera
