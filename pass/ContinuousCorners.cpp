// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pass/ContinuousCorners.h"

#include <algorithm>
#include <array>

namespace tessera {

namespace {

// One corner in corner-local units (radius 1): u runs along the edge the path arrives on, measured
// back from the corner; v runs along the edge it leaves on, measured from the corner. The widely used
// smooth-corner approximation: a curve that eases off the edge, a short line, the central curve, a
// short line and the mirror of the first curve.
struct CornerPoint
{
    qreal u;
    qreal v;
};

constexpr qreal reach = continuousCornerExtent; // where the corner leaves the straight edge
constexpr qreal easeFar = 1.08849323; // controls of the easing curve, on the edge
constexpr qreal easeNear = 0.86840689;
constexpr CornerPoint easeEnd{0.66993427, 0.06549600};
constexpr CornerPoint arcStart{0.63149399, 0.07491100};
constexpr CornerPoint arcControl{0.37282392, 0.16905899};

struct Corner
{
    QPointF origin; // the sharp corner of the rectangle
    QPointF inbound; // unit vector from the corner back along the arriving edge
    QPointF outbound; // unit vector from the corner along the leaving edge

    [[nodiscard]] QPointF at(CornerPoint p, qreal radius) const
    {
        return origin + inbound * (p.u * radius) + outbound * (p.v * radius);
    }
};

void addCorner(QPainterPath &path, const Corner &corner, qreal radius)
{
    const auto at = [&](qreal u, qreal v) { return corner.at({u, v}, radius); };
    path.lineTo(at(reach, 0));
    path.cubicTo(at(easeFar, 0), at(easeNear, 0), at(easeEnd.u, easeEnd.v));
    path.lineTo(at(arcStart.u, arcStart.v));
    path.cubicTo(at(arcControl.u, arcControl.v), at(arcControl.v, arcControl.u), at(arcStart.v, arcStart.u));
    path.lineTo(at(easeEnd.v, easeEnd.u));
    path.cubicTo(at(0, easeNear), at(0, easeFar), at(0, reach));
}

} // namespace

QPainterPath continuousRoundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    const QRectF r = rect.normalized();
    const qreal limit = std::min(r.width(), r.height()) / 2 / continuousCornerExtent;
    const qreal clamped = std::min(radius, limit);
    if (!(clamped > 0)) {
        path.addRect(r);
        return path;
    }
    // Clockwise in screen coordinates (y down), starting on the top edge after the top-left corner.
    const std::array<Corner, 4> corners{{
        {r.topRight(), {-1, 0}, {0, 1}},
        {r.bottomRight(), {0, -1}, {-1, 0}},
        {r.bottomLeft(), {1, 0}, {0, -1}},
        {r.topLeft(), {0, 1}, {1, 0}},
    }};
    path.moveTo(r.left() + reach * clamped, r.top());
    for (const Corner &corner : corners)
        addCorner(path, corner, clamped);
    path.closeSubpath();
    return path;
}

} // namespace tessera
