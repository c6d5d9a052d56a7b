#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

// What a user can reach on screen, checked the way a finger or a pointer
// finds it: the controls one can act on (mouse areas with a handler, buttons,
// editable text) under a screen's or a sheet's view, each brought into sight
// by scrolling the flickables it is on where it is not in sight, then hit at
// its own points without another control on top. A control under a layer
// that covers the whole screen (a backdrop, the sheet's dimming) is behind a
// modal layer and not counted.
namespace LayoutAudit {
struct Report
{
    // One line per fault: a control out of reach, covered, or overlapping another.
    QStringList problems;
    // Every control that was checked, by a readable name.
    QStringList checked;
};

// `screenArea` is the rectangle (window coordinates) the root's screen fills:
// an item covering all of it is a modal layer.
Report audit(QQuickWindow *window, QQuickItem *root, const QRectF &screenArea);

// The actionable controls under root that are shown and enabled, in paint order.
QList<QQuickItem *> controls(QQuickItem *root);

// The part of an item in sight: its rectangle in window coordinates, cut by
// every clipping ancestor and by the window.
QRectF visibleRect(QQuickWindow *window, QQuickItem *item);

// Scrolls every flickable the item is on as little as it takes to show it.
void bringIntoSight(QQuickItem *item);

// The item a press at `scenePoint` reaches first.
QQuickItem *itemAt(QQuickWindow *window, QPointF scenePoint);

// The opacity an item is drawn with: its own times every ancestor's.
[[nodiscard]] qreal effectiveOpacity(const QQuickItem *item);

// A readable path for messages: the nearest object names up the tree.
QString describe(QQuickItem *item);
} // namespace LayoutAudit
