// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/DataLocation.h"

#include <QStandardPaths>

namespace tessera {

// Chooses the data folder afresh on each call, returning the environment's path unchanged when
// there is one, and creates nothing.
QString dataDirectory()
{
    const QString overridden = qEnvironmentVariable("TESSERA_DATA_DIR");
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace tessera
