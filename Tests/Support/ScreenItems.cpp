/*
 * Searches the item tree depth first by object name and sends mouse presses to what was found.
 * Hidden items are skipped by find() but returned by findAll().
 */
#include "Support/ScreenItems.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {
void collect(QQuickItem *root, const QString &name, QList<QQuickItem *> &out)
{
    if (root->objectName() == name)
        out.append(root);
    for (QQuickItem *child : root->childItems())
        collect(child, name, out);
}
} // namespace

QQuickItem *ScreenItems::find(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = find(child, name))
            return found;
    return nullptr;
}

QList<QQuickItem *> ScreenItems::findAll(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    collect(root, name, out);
    return out;
}

void ScreenItems::tap(QQuickWindow *window, QQuickItem *item, QPointF at)
{
    // A negative x selects the centre, whatever y is: an item of 100 by 40 is pressed at 50,20.
    const QPointF local = at.x() < 0 ? QPointF(item->width() / 2, item->height() / 2) : at;
    // Mouse events are sent to the window, so the item's own coordinates are converted first.
    const QPoint point = item->mapToScene(local).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, point);
    QTest::mouseRelease(window, Qt::LeftButton, {}, point, 60);
}
