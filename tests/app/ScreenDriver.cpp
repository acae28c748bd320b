// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/app/ScreenDriver.h"

#include <algorithm>

#include <QAccessible>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTest>
#include <QWheelEvent>

namespace tessera {

namespace {

// Drives the app's window as a person would: finds items by the words they show or by their
// accessible name, then sends mouse, wheel and key events to the window. Lookups walk the item
// tree through collect() and keep what onScreen() accepts, which includes items that must first be
// scrolled to. click() therefore calls reveal() and waits for movement to end before it aims, and
// type() builds on click() to get the focus.
bool onScreen(QQuickItem *item, const QQuickWindow &window)
{
    if (!item->isVisible() || item->width() <= 0 || item->height() <= 0)
        return false;
    // An item keeps its own opacity when a parent fades out, so each ancestor has to be looked at.
    for (QQuickItem *i = item; i; i = i->parentItem()) {
        if (i->opacity() <= 0.01)
            return false;
    }
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (rect.intersects(QRectF(0, 0, window.width(), window.height())))
        return true;
    // Below or above the fold of a scrolling form: a person scrolls to it.
    for (QQuickItem *i = item->parentItem(); i; i = i->parentItem()) {
        // A list view does not count as such a form, but the search goes on to a flickable further
        // out.
        if (i->inherits("QQuickFlickable") && !i->inherits("QQuickListView"))
            return true;
    }
    return false;
}

QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
    return iface ? iface->text(QAccessible::Name) : QString();
}

void collect(QQuickItem *item, const QString &label, const QQuickWindow &window, QList<QQuickItem *> &found)
{
    // A hidden item hides its children too, so the whole branch is skipped.
    if (!item->isVisible())
        return;
    const QVariant text = item->property("text");
    const bool matches = (text.isValid() && text.toString() == label) || accessibleName(item) == label;
    // A parent is added before its children, and one label can yield several items, such as a
    // button and the text inside it.
    if (matches && onScreen(item, window))
        found.append(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collect(child, label, window, found);
}

// Returns the nearest one, list views included, or null when the item does not scroll.
QQuickItem *flickableOf(QQuickItem *item)
{
    for (QQuickItem *i = item->parentItem(); i; i = i->parentItem()) {
        if (i->inherits("QQuickFlickable"))
            return i;
    }
    return nullptr;
}

// Walks both trees: an item's children in the item tree and its plain QObject children (dialogs).
QObject *findObject(QObject *root, const char *className)
{
    QObjectList children = root->children();
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        const QList<QQuickItem *> items = item->childItems();
        for (QQuickItem *child : items) {
            // An object can be in both trees; the check keeps it from being searched twice.
            if (!children.contains(child))
                children.append(child);
        }
    }
    for (QObject *child : std::as_const(children)) {
        // The search goes depth first and returns the first visible match. A child that does not
        // match, or is hidden, is still searched inside.
        if (child->inherits(className) && child->property("visible").toBool())
            return child;
        if (QObject *found = findObject(child, className))
            return found;
    }
    return nullptr;
}

} // namespace

ScreenDriver::ScreenDriver(QQuickWindow &window)
    : m_window(window)
{
    QAccessible::setActive(true);
}

QList<QQuickItem *> ScreenDriver::findAll(const QString &label) const
{
    return findAllIn(m_window.contentItem(), label);
}

QList<QQuickItem *> ScreenDriver::findAllIn(QQuickItem *root, const QString &label) const
{
    QList<QQuickItem *> found;
    collect(root, label, m_window, found);
    return found;
}

QQuickItem *ScreenDriver::find(const QString &label) const
{
    const QList<QQuickItem *> found = findAll(label);
    // Of several matches the last in tree order is taken: among siblings with equal z, later ones
    // are painted over earlier ones.
    return found.isEmpty() ? nullptr : found.constLast();
}

bool ScreenDriver::waitFor(const QString &label, int timeout) const
{
    // Searches anew on each try, because items may be created or destroyed while waiting.
    return QTest::qWaitFor([&] { return find(label) != nullptr; }, timeout);
}

bool ScreenDriver::waitGone(const QString &label, int timeout) const
{
    return QTest::qWaitFor([&] { return find(label) == nullptr; }, timeout);
}

// Scrolls the nearest flickable one wheel notch at a time until the item lies within its top and
// bottom edges, for at most 40 notches. It does nothing when there is no flickable around the
// item.
void ScreenDriver::reveal(QQuickItem *item)
{
    QQuickItem *flickable = flickableOf(item);
    if (!flickable)
        return;
    // The wheel events are aimed at the middle of the flickable, so that they land on it and not
    // on something beside it.
    const QPointF inside = flickable->mapToScene(QPointF(flickable->width() / 2, flickable->height() / 2));
    for (int step = 0; step < 40; ++step) {
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF view = flickable->mapRectToScene(QRectF(0, 0, flickable->width(), flickable->height()));
        int delta = 0;
        // A wheel delta of 120 is one notch; a negative one moves towards the end of the content,
        // which brings up an item below the view.
        if (rect.bottom() > view.bottom())
            delta = -120;
        else if (rect.top() < view.top())
            delta = 120;
        if (delta == 0)
            return;
        // Kept to see whether the notch moved anything; an equal value afterwards means that the
        // wheel has no more effect.
        const qreal before = flickable->property("contentY").toReal();
        QWheelEvent wheel(inside, m_window.mapToGlobal(inside), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(&m_window, &wheel);
        QTest::qWait(20);
        (void)QTest::qWaitFor([&] { return !flickable->property("moving").toBool(); }, 2000);
        if (flickable->property("contentY").toReal() == before) {
            // The wheel stopped short of the item (a flick can end before the bound): scroll the
            // rest directly, as far as the content goes.
            const qreal shift = delta < 0 ? rect.bottom() - view.bottom() : rect.top() - view.top();
            // The furthest contentY: content of 1000 in a view of 600 with origin 0 gives 400.
            // With contentY at 100 and an item 50 below the view, the target is 150. Content
            // shorter than the view gives a maximum below the origin, so `before` then serves as
            // the upper bound that std::clamp() needs.
            const qreal maximum = flickable->property("contentHeight").toReal() - flickable->height()
                + flickable->property("originY").toReal();
            flickable->setProperty(
                "contentY",
                std::clamp(before + shift, flickable->property("originY").toReal(), std::max(maximum, before)));
            QTest::qWait(20);
            return;
        }
    }
}

void ScreenDriver::click(QQuickItem *item)
{
    reveal(item);
    // A navigation stack takes no input while it moves a screen in or out.
    for (QQuickItem *i = item->parentItem(); i; i = i->parentItem()) {
        if (i->inherits("QQuickStackView"))
            (void)QTest::qWaitFor([i] { return !i->property("busy").toBool(); }, 3000);
    }
    // A screen still sliding in moves its items: wait until the item stands still.
    QPointF last = item->mapToScene({0, 0});
    // Two equal positions 30 ms apart count as standing still; after 100 rounds, about 3 seconds,
    // the click goes ahead anyway.
    for (int i = 0; i < 100; ++i) {
        QTest::qWait(30);
        const QPointF now = item->mapToScene({0, 0});
        if (now == last)
            break;
        last = now;
    }
    // Worked out only now, since scrolling and sliding would have made an earlier position stale.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // Events a double-click interval apart (in event time): two clicks never make a double-click.
    const int apart = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1;
    QTest::mousePress(&m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint(), apart);
    QTest::mouseRelease(&m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

bool ScreenDriver::click(const QString &label)
{
    // Looks once and does not wait; for an item still to appear, call waitFor() first.
    QQuickItem *item = find(label);
    if (!item)
        return false;
    click(item);
    return true;
}

bool ScreenDriver::type(const QString &label, const QString &text)
{
    // The field itself, not its placeholder text of the same words.
    QQuickItem *field = nullptr;
    const QList<QQuickItem *> found = findAll(label);
    for (QQuickItem *item : found) {
        // With several matching fields the last one wins, as in find().
        if (item->inherits("QQuickTextInput"))
            field = item;
    }
    if (!field)
        return false;
    click(field);
    if (!QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 2000))
        return false;
    // Selects the old content so that the first character typed replaces it. With an empty `text`
    // nothing is typed and the old content stays.
    QTest::keyClick(&m_window, Qt::Key_A, Qt::ControlModifier);
    // Each character travels as the event's text with an unknown key code, so letters without a
    // key of their own can be typed too.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, &m_window, Qt::Key_unknown, QString(c), Qt::NoModifier);
    return true;
}

void ScreenDriver::drag(QPointF from, QPointF to)
{
    QTest::mousePress(&m_window, Qt::LeftButton, Qt::NoModifier, from.toPoint());
    constexpr int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        // Evenly spaced points in window coordinates: a drag from x = 0 to 120 moves to 10, 20 and
        // so on, and the twelfth step lands on `to`.
        const QPointF at = from + (to - from) * (qreal(i) / steps);
        QTest::mouseMove(&m_window, at.toPoint(), 16);
    }
    QTest::mouseRelease(&m_window, Qt::LeftButton, Qt::NoModifier, to.toPoint(), 16);
}

QObject *ScreenDriver::findVisibleObject(const char *className) const
{
    // Starts below the window's content item and gives null when no visible object of that class
    // is found.
    return findObject(m_window.contentItem(), className);
}

} // namespace tessera
