#include "model/DataLocation.h"

#include <QStandardPaths>

namespace tessera {

QString dataDirectory()
{
    const QString overridden = qEnvironmentVariable("TESSERA_DATA_DIR");
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace tessera
