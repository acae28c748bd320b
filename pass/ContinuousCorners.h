// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPainterPath>
#include <QRectF>

namespace tessera {

/// How far along each edge a continuous corner of radius 1 reaches, measured from the corner.
inline constexpr qreal continuousCornerExtent = 1.52866483;

/// Returns a rounded rectangle whose corners are continuous ("squircle-like") curves rather than
/// quarter circles: each corner blends into its edges with a gradually changing curvature, the way
/// the phone's own continuous corners do. The corner reaches about 1.53 x `radius` along each edge
/// and is built of three cubic Bezier curves joined by short lines, symmetric about the diagonal.
/// `radius` is reduced so that two corners never overlap on a short side; a radius of zero or less
/// gives the plain rectangle.
[[nodiscard]] QPainterPath continuousRoundedRect(const QRectF &rect, qreal radius);

} // namespace tessera
