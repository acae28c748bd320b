#include "ContentFiles.h"

#include "IconArtwork.h"
#include "PassJson.h"
#include "StripArtwork.h"

PassFiles PassBuilder::makeContentFiles(const CardStyle &card, const PassSettings &settings)
{
    PassFiles files;
    files.insert(QStringLiteral("pass.json"), makePassJSON(card, settings));
    const QByteArray icon = renderIcon(card);
    files.insert(QStringLiteral("icon.png"), icon);
    files.insert(QStringLiteral("icon@2x.png"), icon);
    files.insert(QStringLiteral("icon@3x.png"), icon);
    const QByteArray strip = renderStrip(card);
    files.insert(QStringLiteral("strip.png"), strip);
    files.insert(QStringLiteral("strip@2x.png"), strip);
    files.insert(QStringLiteral("strip@3x.png"), strip);
    return files;
}
