// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tessera {

/// What the screens need to know about the look that QML cannot derive on its own: whether the
/// system palette is dark, the card's soft shadow, and continuous-corner outlines as SVG paths.
/// Singleton `Appearance` in QML.
class Appearance : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)
    Q_PROPERTY(QUrl cardShadow READ cardShadow CONSTANT)
    Q_PROPERTY(int cardShadowMargin READ cardShadowMargin CONSTANT)
    Q_PROPERTY(int cardShadowBorder READ cardShadowBorder CONSTANT)

public:
    explicit Appearance(QObject *parent = nullptr);

    /// True when the application palette's window colour is darker than mid-grey.
    [[nodiscard]] bool isDark() const { return m_dark; }

    /// A nine-patch picture of the card's shadow: black at 15 % opacity, blurred by 8 points,
    /// around a continuous rounded rectangle of radius 16 that sits cardShadowMargin() inside it.
    [[nodiscard]] QUrl cardShadow() const;
    [[nodiscard]] int cardShadowMargin() const;
    /// The width of the nine-patch's fixed borders (margin plus corner).
    [[nodiscard]] int cardShadowBorder() const;

    /// Returns the SVG path of a `width` x `height` rectangle at the origin with continuous corners
    /// of `radius` (see continuousRoundedRect), for a ShapePath's PathSvg.
    Q_INVOKABLE [[nodiscard]] QString continuousRect(qreal width, qreal height, qreal radius) const;

Q_SIGNALS:
    void darkChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();

    bool m_dark = false;
};

} // namespace tessera
