// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QPointF>
#include <QString>

class QObject;
class QQuickItem;
class QQuickWindow;

namespace tessera {

/// Drives a Tessera window the way a person does: finds what is on screen by its visible text or
/// accessible name, clicks, types and scrolls with input events.
class ScreenDriver
{
public:
    explicit ScreenDriver(QQuickWindow &window);

    /// Every item on screen (visible, not fully transparent, inside the window) whose text or
    /// accessible name is `label`, in tree order.
    [[nodiscard]] QList<QQuickItem *> findAll(const QString &label) const;
    /// Like findAll(), limited to `root` and the items below it (one sheet, one row).
    [[nodiscard]] QList<QQuickItem *> findAllIn(QQuickItem *root, const QString &label) const;
    /// The last of findAll() (the top-most in tree order), or nullptr.
    [[nodiscard]] QQuickItem *find(const QString &label) const;
    /// True when find(label) shows up within `timeout` milliseconds.
    [[nodiscard]] bool waitFor(const QString &label, int timeout = 5000) const;
    /// True when nothing labelled `label` is on screen within `timeout` milliseconds.
    [[nodiscard]] bool waitGone(const QString &label, int timeout = 5000) const;

    /// Scrolls the item's flickable with the wheel until the item is inside the window, then clicks
    /// its centre. Returns false when there is no such item.
    bool click(const QString &label);
    void click(QQuickItem *item);
    /// Clicks the text field labelled `label`, selects all and types `text`.
    bool type(const QString &label, const QString &text);
    /// Drags from `from` to `to` in window coordinates with the left button, in small steps.
    void drag(QPointF from, QPointF to);
    /// Scrolls until `item` is inside the window.
    void reveal(QQuickItem *item);

    /// The first QObject below the window's items whose class inherits `className` and whose
    /// `visible` property is true (dialogs are not items), or nullptr.
    [[nodiscard]] QObject *findVisibleObject(const char *className) const;

    [[nodiscard]] QQuickWindow &window() const { return m_window; }

private:
    QQuickWindow &m_window;
};

} // namespace tessera
