#include "pass/ContentFiles.h"

#include "pass/IconArtwork.h"
#include "pass/LogoImage.h"
#include "pass/PassJson.h"
#include "pass/PngEncoding.h"
#include "pass/StripArtwork.h"

namespace tessera {

PassFiles pass::makeContentFiles(const CardStyle &card, const PassSettings &settings)
{
    PassFiles files;
    files.insert(QStringLiteral("pass.json"), makePassJSON(card, settings));
    // The icon and the strip draw the same decode of the logo: a large JPEG costs more to decode
    // than everything else in the pictures.
    const QImage logo = PassArtwork::decodeLogo(card.logoImageData, PassArtwork::logoDecodePixels);
    const QByteArray icon = encodePng(IconArtwork{card, logo}.render());
    files.insert(QStringLiteral("icon.png"), icon);
    files.insert(QStringLiteral("icon@2x.png"), icon);
    files.insert(QStringLiteral("icon@3x.png"), icon);
    const QByteArray strip = encodePng(StripArtwork{card, logo}.render());
    files.insert(QStringLiteral("strip.png"), strip);
    files.insert(QStringLiteral("strip@2x.png"), strip);
    files.insert(QStringLiteral("strip@3x.png"), strip);
    return files;
}

} // namespace tessera
