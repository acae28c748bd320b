// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/BarcodeView.h"

#include "app/viewmodels/CardVisuals.h"
#include "app/viewmodels/PassBarcodeImage.h"
#include "pass/PassJson.h"

#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace tessera {

namespace {

QImage drawCode(const QString &value, BarcodeFormat format)
{
    return drawPassBarcode({value, BarcodeFormats::rawValue(format), pass::barcodeMessageEncoding(value), {}}, 1);
}

} // namespace

QString barcodeDrawingProblem(const QString &value, BarcodeFormat format)
{
    if (value.isEmpty())
        return QStringLiteral("Cardul nu are încă o valoare de cod.");
    // Draws the code for real and keeps only whether it worked, so the answer matches what
    // redraw() can show.
    if (!drawCode(value, format).isNull())
        return {};
    const QString label = CardVisuals::formatLabel(format);
    if (format == BarcodeFormat::code128) {
        // Finds the first character past 0x7F, so a value such as "CAFÉ" gets a message naming
        // "É"; without one, the general text below is used.
        const auto outside = std::find_if(value.begin(), value.end(), [](QChar c) { return c.unicode() > 0x7F; });
        if (outside != value.end())
            return QStringLiteral("Codul nu poate fi desenat: %1 primește doar litere fără diacritice, cifre și "
                                  "semne de bază, iar valoarea conține „%2”.")
                .arg(label, *outside);
    }
    return QStringLiteral("Codul nu poate fi desenat: valoarea nu încape în formatul %1.").arg(label);
}

BarcodeView::BarcodeView(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
    setFillColor(Qt::white);
    // With no value yet, this first redraw() fills in the problem text, so it is there before
    // setValue() is called.
    redraw();
}

void BarcodeView::setValue(const QString &value)
{
    if (value == m_value)
        return;
    m_value = value;
    redraw();
}

int BarcodeView::formatIndex() const
{
    const auto &all = BarcodeFormats::allCases;
    return int(std::find(all.begin(), all.end(), m_format) - all.begin());
}

void BarcodeView::setFormatIndex(int index)
{
    // An index outside allCases, such as -1, leaves the format as it is; an unchanged one causes
    // no redraw.
    if (index < 0 || index >= int(BarcodeFormats::allCases.size()) || BarcodeFormats::allCases[index] == m_format)
        return;
    m_format = BarcodeFormats::allCases[index];
    redraw();
}

void BarcodeView::redraw()
{
    m_problem = barcodeDrawingProblem(m_value, m_format);
    m_code = m_problem.isEmpty() ? drawCode(m_value, m_format) : QImage();
    // The writer leaves two modules around a 2D code; QR asks for four.
    m_linear = m_format == BarcodeFormat::code128;
    // layOut() counts these modules when sizing, but they are not painted: the white comes from
    // the fill colour. They must be set before layOut() runs.
    m_extraQuiet = m_linear ? 0 : 2;
    Q_EMIT codeChanged();
    layOut();
}

void BarcodeView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    layOut();
}

void BarcodeView::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    // Another window or screen scale can change the device pixel ratio, on which the whole-pixel
    // layout depends.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        layOut();
}

void BarcodeView::layOut()
{
    m_module = 0;
    QSize drawn;
    if (!m_code.isNull() && m_linear) {
        // The whole width, as long as every module gets a device pixel at least.
        const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
        const int width = int(std::floor(this->width() * ratio));
        // An item of 300 x 200 points at a ratio of 2 has a width of 600 and bars min(400, 300) =
        // 300 high.
        const int height = std::min(int(std::floor(this->height() * ratio)), width / 2);
        if (width >= m_code.width() && height > 0)
            drawn = QSize(width, height);
    } else if (!m_code.isNull()) {
        const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
        const QSizeF pixels = size() * ratio;
        const QSize modules(m_code.width() + 2 * m_extraQuiet, m_code.height() + 2 * m_extraQuiet);
        // Rounds down to whole pixels per module. A code of 25 modules plus 2 on each side makes
        // 29; in 300 x 300 device pixels each gets 10, so 290 x 290 is drawn. Below one pixel per
        // module the result is 0 and nothing is drawn.
        m_module = std::max(
            0, int(std::floor(std::min(pixels.width() / modules.width(), pixels.height() / modules.height()))));
        if (m_module > 0)
            drawn = modules * m_module;
    }
    // Repaints even when the size stays the same, since another value can give a code of equal
    // size.
    update();
    if (drawn != m_drawnSize) {
        m_drawnSize = drawn;
        Q_EMIT drawnSizeChanged();
    }
}

void BarcodeView::paint(QPainter *painter)
{
    if (m_linear) {
        paintBars(painter);
        return;
    }
    if (m_code.isNull() || m_module < 1)
        return;
    // Whole device pixels per module, no smoothing: every edge is sharp.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSizeF pixels = size() * ratio;
    painter->save();
    // From here on one painter unit is one device pixel.
    painter->scale(1 / ratio, 1 / ratio);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QSize codeSize = m_code.size() * m_module;
    // The cast to int keeps the corner on a whole pixel: a 250-pixel code in 300 pixels starts at
    // 25.
    const QPoint topLeft(int((pixels.width() - codeSize.width()) / 2), int((pixels.height() - codeSize.height()) / 2));
    painter->drawImage(QRect(topLeft, codeSize), m_code);
    painter->restore();
}

void BarcodeView::paintBars(QPainter *painter)
{
    if (m_code.isNull() || m_drawnSize.isEmpty())
        return;
    // Module i covers the device pixels from round(i * scale) to round((i + 1) * scale): modules
    // differ by at most one pixel, and no edge is blurred.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSizeF pixels = size() * ratio;
    const int modules = m_code.width();
    // layOut() leaves the drawn size empty below one pixel per module, so scale is at least 1 and
    // no bar vanishes.
    const qreal scale = qreal(m_drawnSize.width()) / modules;
    const int left = int((pixels.width() - m_drawnSize.width()) / 2);
    const int top = int((pixels.height() - m_drawnSize.height()) / 2);
    const int row = m_code.height() / 2; // through the bars, below the top quiet zone
    painter->save();
    painter->scale(1 / ratio, 1 / ratio);
    for (int i = 0; i < modules;) {
        if (qGray(m_code.pixel(i, row)) >= 128) {
            ++i;
            continue;
        }
        int end = i + 1;
        // Joins neighbouring dark modules into one bar. With 100 modules on 250 pixels the scale
        // is 2.5: modules 0 and 1 together fill 5 pixels, where alone they would be 3 and 2 wide.
        while (end < modules && qGray(m_code.pixel(end, row)) < 128)
            ++end;
        const int from = left + int(std::lround(i * scale));
        const int to = left + int(std::lround(end * scale));
        painter->fillRect(QRect(from, top, to - from, m_drawnSize.height()), Qt::black);
        i = end;
    }
    painter->restore();
}

} // namespace tessera
