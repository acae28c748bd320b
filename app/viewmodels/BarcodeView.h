// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/BarcodeFormat.h"

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tessera {

/// Returns why `value` cannot be drawn as a barcode in `format`, in Romanian, or an empty text when
/// it can (the same writer as the add-pass sheet, drawPassBarcode()).
[[nodiscard]] QString barcodeDrawingProblem(const QString &value, BarcodeFormat format);

/// A card's barcode drawn to be scanned off the screen, black on white and centred. A 2D code has
/// square modules of a whole number of device pixels, as large as the item allows with the format's
/// quiet zone around it. A linear code spans the item's whole width, its quiet zones included, each
/// bar's edges on whole device pixels, with bars half as high as the code is wide (at most the item's
/// height): a till's scanner reads wide bars best. When the value cannot be drawn, the item stays
/// white and `problem` says why.
class BarcodeView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY codeChanged)
    /// The format as its place in BarcodeFormats::allCases (the editor's picker order); default code 128.
    Q_PROPERTY(int formatIndex READ formatIndex WRITE setFormatIndex NOTIFY codeChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY codeChanged)
    /// The drawn code's size in device pixels, quiet zone included (for a linear code: the width
    /// with its quiet zones, the bars' height); empty when nothing is drawn.
    Q_PROPERTY(QSize drawnSize READ drawnSize NOTIFY drawnSizeChanged)

public:
    explicit BarcodeView(QQuickItem *parent = nullptr);

    [[nodiscard]] QString value() const { return m_value; }
    void setValue(const QString &value);
    [[nodiscard]] int formatIndex() const;
    void setFormatIndex(int index);
    [[nodiscard]] QString problem() const { return m_problem; }
    [[nodiscard]] QSize drawnSize() const { return m_drawnSize; }

    void paint(QPainter *painter) override;

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

Q_SIGNALS:
    void codeChanged();
    void drawnSizeChanged();

private:
    void redraw();
    void layOut();
    void paintBars(QPainter *painter);

    QString m_value;
    BarcodeFormat m_format = BarcodeFormat::code128;
    QString m_problem;
    QImage m_code; ///< one pixel per module, quiet zone included
    int m_extraQuiet = 0; ///< modules of white added around m_code on screen
    int m_module = 0; ///< device pixels per module of a 2D code; 0 when nothing is drawn
    bool m_linear = false; ///< m_code is one row of bars, stretched to the item's width
    QSize m_drawnSize;
};

} // namespace tessera
