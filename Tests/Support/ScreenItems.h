#pragma once

#include <QList>
#include <QPointF>
#include <QString>

class QQuickItem;
class QQuickWindow;

// Finding and tapping what a window shows, for tests that drive the app's QML.
namespace ScreenItems {
// The first visible item of that name in the visual tree below root.
QQuickItem *find(QQuickItem *root, const QString &name);
// Every item of that name below root, visible or not.
QList<QQuickItem *> findAll(QQuickItem *root, const QString &name);
// A press and a release a moment apart, as a finger does: a click with no time
// between is not taken for a tap by items inside a flickable. `at` is in the
// item's coordinates; by default its centre.
void tap(QQuickWindow *window, QQuickItem *item, QPointF at = QPointF(-1, -1));
} // namespace ScreenItems
