// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/shell/IconProvider_p.h"

#include <QColor>
#include <QImageReader>
#include <QPainter>

namespace tessera {

IconProvider::IconProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage IconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const qsizetype slash = id.indexOf(u'/');
    const QString name = slash < 0 ? id : id.left(slash);
    const QColor color = slash < 0 ? QColor(Qt::black) : QColor(u'#' + id.mid(slash + 1));
    if (name.isEmpty() || name.contains(QStringLiteral("..")))
        return {};
    QImageReader reader(QStringLiteral(":/qt/qml/Tessera/icons/") + name + QStringLiteral(".svg"));
    QSize target = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : reader.size();
    if (!target.isValid() || target.isEmpty())
        target = QSize(24, 24);
    if (requestedSize.width() > 0 && requestedSize.height() <= 0 && reader.size().isValid())
        target = reader.size().scaled(requestedSize.width(), INT_MAX, Qt::KeepAspectRatio);
    if (requestedSize.height() > 0 && requestedSize.width() <= 0 && reader.size().isValid())
        target = reader.size().scaled(INT_MAX, requestedSize.height(), Qt::KeepAspectRatio);
    reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color.isValid() ? color : QColor(Qt::black));
    painter.end();
    if (size)
        *size = image.size();
    return image;
}

} // namespace tessera
