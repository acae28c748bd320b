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
