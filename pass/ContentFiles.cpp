// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pass/ContentFiles.h"

#include "pass/IconArtwork.h"
#include "pass/LogoImage.h"
#include "pass/PassJson.h"
#include "pass/PngEncoding.h"
#include "pass/StripArtwork.h"

#include <QFontDatabase>

namespace tessera {

PassFiles pass::makeContentFiles(const CardStyle &card, const PassSettings &settings,
                                 const std::function<void()> &meanwhile)
{
    // The icon and the strip draw the same decode of the logo. Qt reads the system's font database
    // here, as the first text drawn would, after `meanwhile` has been started.
    PassFiles files;
    files.insert(QStringLiteral("pass.json"), makePassJSON(card, settings));
    if (meanwhile)
        meanwhile();
    (void)QFontDatabase::families();
    const QImage logo = card.logoImageData && !card.logoImageData->isEmpty()
        ? PassArtwork::decodeLogo(card.logoImageData, PassArtwork::logoDecodePixels)
        : QImage();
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
