// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QQuickImageProvider>

namespace tessera {

/// Serves the application's SVG icons tinted in one colour: `image://icons/<name>/<hex colour>`,
/// for example `image://icons/plus/007AFF` (RRGGBB or AARRGGBB, without "#"). The icon is drawn at the requested size
/// (default 24 x 24) and every opaque pixel takes the colour. An unknown name gives a null image.
class IconProvider : public QQuickImageProvider
{
public:
    IconProvider();

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

} // namespace tessera
