#include "Support/LayoutAudit.h"

#include <QMetaMethod>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace {
// QObject::isSignalConnected is protected, and it is the one public way to
// learn whether QML gave a mouse area a handler (QML's handlers count there).
struct SignalPeek : QObject
{
    using QObject::isSignalConnected;
};

bool hasHandler(const QObject *object, const QList<QByteArray> &signalNames)
{
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal && signalNames.contains(method.name())
            && (object->*(&SignalPeek::isSignalConnected))(method))
            return true;
    }
    return false;
}

bool isShown(const QQuickItem *item)
{
    return item->isVisible() && item->width() > 0 && item->height() > 0 && LayoutAudit::effectiveOpacity(item) > 0.01;
}

bool isActionable(const QQuickItem *item)
{
    if (!isShown(item) || !item->isEnabled())
        return false;
    if (item->inherits("QQuickMouseArea"))
        // One that takes no button (a keyboard stop a tap passes through) is no touch target.
        return item->acceptedMouseButtons() != Qt::NoButton
               && hasHandler(item, {"clicked", "pressed", "released", "doubleClicked", "pressAndHold"});
    if (item->inherits("QQuickAbstractButton"))
        return true;
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return !item->property("readOnly").toBool();
    return false;
}

// Children bottom to top, as they are drawn.
QList<QQuickItem *> inPaintOrder(const QQuickItem *item)
{
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    return children;
}

void collect(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (!item->isVisible())
        return;
    if (isActionable(item))
        out.append(item);
    for (QQuickItem *child : inPaintOrder(item))
        collect(child, out);
}

bool takesPresses(const QQuickItem *item)
{
    if (!(item->acceptedMouseButtons() & Qt::LeftButton))
        return false;
    // A flickable with nothing to move lets presses through; the overlay lets
    // them through unless a modal popup is open, and those draw their own
    // surface, which the search reaches first.
    if (item->inherits("QQuickFlickable") && !item->property("interactive").toBool())
        return false;
    return !item->inherits("QQuickOverlay");
}

QQuickItem *hit(QQuickItem *item, QPointF scenePoint)
{
    if (!item->isVisible() || !item->isEnabled())
        return nullptr;
    const bool inside = item->contains(item->mapFromScene(scenePoint));
    if (item->clip() && !inside)
        return nullptr;
    const QList<QQuickItem *> children = inPaintOrder(item);
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if (QQuickItem *found = hit(*it, scenePoint))
            return found;
    return inside && takesPresses(item) ? item : nullptr;
}

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

QString rectText(const QRectF &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x(), 0, 'f', 1).arg(r.y(), 0, 'f', 1).arg(r.width(), 0, 'f', 1).arg(r.height(), 0, 'f', 1);
}

struct Scrolled
{
    QPointer<QQuickItem> flickable;
    QPointF position;
};

// Scrolls each flickable the item is on as little as it takes to show it.
QList<Scrolled> reveal(QQuickItem *item)
{
    QList<Scrolled> saved;
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable"))
            continue;
        auto *content = p->property("contentItem").value<QQuickItem *>();
        if (!content)
            continue;
        const QRectF r = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        const QPointF was(p->property("contentX").toReal(), p->property("contentY").toReal());
        auto fit = [](qreal at, qreal low, qreal high, qreal view, qreal origin, qreal extent) {
            if (high > at + view)
                at = high - view;
            if (low < at)
                at = low;
            return std::clamp(at, origin, origin + std::max<qreal>(0, extent - view));
        };
        const qreal x = fit(was.x(), r.left(), r.right(), p->width(), p->property("originX").toReal(),
                            p->property("contentWidth").toReal());
        const qreal y = fit(was.y(), r.top(), r.bottom(), p->height(), p->property("originY").toReal(),
                            p->property("contentHeight").toReal());
        if (!qFuzzyCompare(x, was.x()) || !qFuzzyCompare(y, was.y())) {
            saved.append({p, was});
            p->setProperty("contentX", x);
            p->setProperty("contentY", y);
        }
    }
    return saved;
}

void restore(const QList<Scrolled> &saved)
{
    for (auto it = saved.crbegin(); it != saved.crend(); ++it) {
        if (it->flickable) {
            it->flickable->setProperty("contentX", it->position.x());
            it->flickable->setProperty("contentY", it->position.y());
        }
    }
}

void paintOrder(QQuickItem *item, QList<QQuickItem *> &out)
{
    out.append(item);
    for (QQuickItem *child : inPaintOrder(item))
        paintOrder(child, out);
}

// A layer over the whole screen that takes presses, drawn after the control
// and not holding it: a backdrop, a dimming layer. What is under it waits.
QQuickItem *modalLayerOver(QQuickWindow *window, QQuickItem *control, const QRectF &screenArea)
{
    QList<QQuickItem *> order;
    paintOrder(window->contentItem(), order);
    for (qsizetype i = order.indexOf(control) + 1; i > 0 && i < order.size(); ++i) {
        QQuickItem *layer = order[i];
        if (layer->isVisible() && layer->isEnabled() && takesPresses(layer) && !layer->isAncestorOf(control)
            && sceneRect(layer).adjusted(-1, -1, 1, 1).contains(screenArea))
            return layer;
    }
    return nullptr;
}

bool reaches(QQuickWindow *window, QQuickItem *control, QPointF at)
{
    QQuickItem *found = LayoutAudit::itemAt(window, at);
    return found && (found == control || control->isAncestorOf(found));
}

// Whether a press somewhere on the part in sight gets to the control.
bool reachable(QQuickWindow *window, QQuickItem *control, const QRectF &inSight)
{
    const QRectF inner = inSight.adjusted(1, 1, -1, -1);
    for (qreal fy : {0.5, 0.2, 0.8})
        for (qreal fx : {0.5, 0.2, 0.8})
            if (reaches(window, control, QPointF(inner.left() + fx * inner.width(), inner.top() + fy * inner.height())))
                return true;
    return false;
}
} // namespace

namespace LayoutAudit {
qreal effectiveOpacity(const QQuickItem *item)
{
    qreal opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

QList<QQuickItem *> controls(QQuickItem *root)
{
    QList<QQuickItem *> out;
    if (root)
        collect(root, out);
    return out;
}

QRectF visibleRect(QQuickWindow *window, QQuickItem *item)
{
    QRectF r = sceneRect(item);
    for (const QQuickItem *p = item->parentItem(); p; p = p->parentItem())
        if (p->clip())
            r &= sceneRect(p);
    return r & QRectF(QPointF(0, 0), window->size());
}

void bringIntoSight(QQuickItem *item)
{
    reveal(item);
}

QQuickItem *itemAt(QQuickWindow *window, QPointF scenePoint)
{
    return hit(window->contentItem(), scenePoint);
}

QString describe(QQuickItem *item)
{
    QStringList names;
    for (QQuickItem *p = item; p && names.size() < 3; p = p->parentItem())
        if (!p->objectName().isEmpty())
            names.prepend(p->objectName());
    if (item->objectName().isEmpty())
        names.append(QString::fromLatin1(item->metaObject()->className()).section(QLatin1Char('_'), 0, 0));
    return names.join(QLatin1Char('/'));
}

Report audit(QQuickWindow *window, QQuickItem *root, const QRectF &screenArea)
{
    Report report;
    QList<QPointer<QQuickItem>> considered;
    const QList<QQuickItem *> found = controls(root);
    QList<QPointer<QQuickItem>> all(found.cbegin(), found.cend());
    for (const QPointer<QQuickItem> &control : std::as_const(all)) {
        if (!control || !control->isVisible() || !root->isAncestorOf(control))
            continue; // a delegate a scroll made again
        const QString name = describe(control);
        const QList<Scrolled> saved = reveal(control);
        const QRectF full = sceneRect(control);
        const QRectF inSight = visibleRect(window, control);
        // A touch target's margin may run a few points past what clips it.
        const qreal slack = std::min<qreal>(4, std::min(full.width(), full.height()) / 4);
        const bool whole = inSight.contains(full.adjusted(slack, slack, -slack, -slack));
        const bool pressable = !inSight.isEmpty() && reachable(window, control, inSight);
        if (modalLayerOver(window, control, screenArea)) {
            restore(saved); // behind a modal layer: not the user's to reach now
            continue;
        }
        QQuickItem *onTop = inSight.isEmpty() ? nullptr : itemAt(window, inSight.center());
        if (!whole)
            report.problems << QStringLiteral("%1 (%2) is not in sight, scrolled as far as it goes (in sight: %3)")
                                   .arg(name, rectText(full), rectText(inSight));
        else if (!pressable)
            report.problems << QStringLiteral("%1 (%2) is covered by %3")
                                   .arg(name, rectText(full), onTop ? describe(onTop) : QStringLiteral("nothing that takes a press"));
        report.checked << name;
        considered << control;
        restore(saved);
    }

    for (qsizetype i = 0; i < considered.size(); ++i) {
        for (qsizetype j = i + 1; j < considered.size(); ++j) {
            QQuickItem *a = considered[i];
            QQuickItem *b = considered[j];
            if (!a || !b)
                continue;
            const QRectF both = visibleRect(window, a) & visibleRect(window, b);
            if (both.width() <= 0.5 || both.height() <= 0.5)
                continue;
            // One control set inside another (a row's delete button) is fine
            // when the inner one is on top where it is.
            // (Within the point a centred item may be moved to a whole one.)
            const QRectF ra = sceneRect(a), rb = sceneRect(b);
            const QRectF ga = ra.adjusted(-1, -1, 1, 1), gb = rb.adjusted(-1, -1, 1, 1);
            QQuickItem *inner = ga.contains(rb) ? b : gb.contains(ra) ? a : nullptr;
            if (inner && reaches(window, inner, visibleRect(window, inner).center()))
                continue;
            report.problems << QStringLiteral("%1 (%2) and %3 (%4) overlap")
                                   .arg(describe(a), rectText(ra), describe(b), rectText(rb));
        }
    }
    return report;
}
} // namespace LayoutAudit
