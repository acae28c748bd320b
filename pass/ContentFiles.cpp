// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pass/ContentFiles.h"

#include "pass/IconArtwork.h"
#include "pass/LogoImage.h"
#include "pass/PassJson.h"
#include "pass/PngEncoding.h"
#include "pass/StripArtwork.h"

#include <QFontDatabase>

#include <future>

namespace tessera {

PassFiles pass::makeContentFiles(const CardStyle &card, const PassSettings &settings,
                                 const std::function<void()> &meanwhile)
{
    // The icon and the strip draw the same decode of the logo. A photo costs more to decode than
    // everything else in the pictures, so it is decoded on a worker thread while this one writes
    // pass.json and has Qt read the system's font database, which the first text drawn would do.
    std::future<QImage> decodedLogo;
    if (card.logoImageData && !card.logoImageData->isEmpty()) {
        decodedLogo = std::async(std::launch::async, [bytes = card.logoImageData] {
            return PassArtwork::decodeLogo(bytes, PassArtwork::logoDecodePixels);
        });
    }
    PassFiles files;
    files.insert(QStringLiteral("pass.json"), makePassJSON(card, settings));
    (void)QFontDatabase::families();
    if (meanwhile)
        meanwhile();
    const QImage logo = decodedLogo.valid() ? decodedLogo.get() : QImage();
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
