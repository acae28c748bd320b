// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pass/ContinuousCorners.h"

#include <QTest>

using namespace tessera;

class TestPassCorners : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void staysWithinItsRectangle()
    {
        const QRectF rect(10, 20, 400, 200);
        const QPainterPath path = continuousRoundedRect(rect, 40);
        QCOMPARE(path.boundingRect(), rect);
        QVERIFY(path.contains(rect.center()));
        // The sharp corners are cut away.
        for (const QPointF &corner : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()})
            QVERIFY(!path.contains(corner + (rect.center() - corner) * 0.01));
    }

    void edgesAreStraightBeyondTheCorner()
    {
        const QRectF rect(0, 0, 400, 400);
        const qreal radius = 40;
        const QPainterPath path = continuousRoundedRect(rect, radius);
        const qreal reach = continuousCornerExtent * radius;
        // Just past the corner's reach every edge is the rectangle's own edge.
        for (const QPointF &point : {QPointF(reach + 0.5, 0.01), QPointF(400 - reach - 0.5, 0.01),
                                     QPointF(399.99, reach + 0.5), QPointF(0.01, 400 - reach - 0.5)})
            QVERIFY2(path.contains(point), qPrintable(QStringLiteral("%1,%2").arg(point.x()).arg(point.y())));
    }

    void cornerIsSmootherThanAQuarterCircle()
    {
        const QRectF rect(0, 0, 1000, 1000);
        const qreal radius = 100;
        const QPainterPath continuous = continuousRoundedRect(rect, radius);
        QPainterPath circular;
        circular.addRoundedRect(rect, radius, radius);
        // 0.9 radius from the corner along the top edge the quarter circle is already 0.5 units below
        // the edge, the continuous corner still about 1.8 units: it eases into the edge.
        const QPointF probe(90, 1.1);
        QVERIFY(circular.contains(probe));
        QVERIFY(!continuous.contains(probe));
        // On the diagonal both cut the corner by about 0.29 radius.
        QVERIFY(continuous.contains(QPointF(31, 31)));
        QVERIFY(!continuous.contains(QPointF(28, 28)));
        // Between the radius and the reach the continuous corner has left the edge, the circle not.
        QVERIFY(circular.contains(QPointF(110, 0.05)));
        QVERIFY(!continuous.contains(QPointF(110, 0.05)));
    }

    void isSymmetric()
    {
        const QRectF rect(0, 0, 300, 300);
        const QPainterPath path = continuousRoundedRect(rect, 30);
        for (qreal u = 0.5; u < 60; u += 1.5) {
            for (qreal v = 0.25; v < 12; v += 0.75) {
                const bool inside = path.contains(QPointF(u, v));
                QCOMPARE(path.contains(QPointF(v, u)), inside);
                QCOMPARE(path.contains(QPointF(300 - u, v)), inside);
                QCOMPARE(path.contains(QPointF(300 - v, 300 - u)), inside);
                QCOMPARE(path.contains(QPointF(u, 300 - v)), inside);
            }
        }
    }

    void radiusIsLimitedBySmallSide()
    {
        const QRectF rect(0, 0, 40, 20);
        const QPainterPath huge = continuousRoundedRect(rect, 1000);
        QCOMPARE(huge.boundingRect(), rect);
        QVERIFY(huge.contains(QPointF(20, 10)));
        const QPainterPath none = continuousRoundedRect(rect, 0);
        QVERIFY(none.contains(QPointF(0.01, 0.01)));
    }
};

QTEST_GUILESS_MAIN(TestPassCorners)
#include "tst_passcorners.moc"
