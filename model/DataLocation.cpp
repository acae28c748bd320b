#include "DataLocation.h"

#include <QStandardPaths>

QString dataDirectory()
{
    const QString overridden = qEnvironmentVariable("TESSERA_DATA_DIR");
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
