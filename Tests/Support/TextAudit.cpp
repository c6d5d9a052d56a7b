#include "Support/TextAudit.h"

#include "Support/LayoutAudit.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {
struct Shown
{
    QQuickItem *item;
    QString text;
    QRectF painted; // in window coordinates
};

// Where the glyphs are, in the item's own coordinates: a text is laid out
// from its alignment edge, and may run past its box.
QRectF glyphRect(const QQuickItem *text)
{
    const qreal w = text->width(), h = text->height();
    const qreal cw = text->property("contentWidth").toReal(), ch = text->property("contentHeight").toReal();
    const int h_align = text->property("effectiveHorizontalAlignment").toInt();
    const int v_align = text->property("verticalAlignment").toInt();
    qreal x = 0, y = 0;
    if (h_align & Qt::AlignRight)
        x = w - cw;
    else if (h_align & Qt::AlignHCenter)
        x = (w - cw) / 2;
    if (v_align & Qt::AlignBottom)
        y = h - ch;
    else if (v_align & Qt::AlignVCenter)
        y = (h - ch) / 2;
    return QRectF(x, y, cw, ch);
}

// The part of the window an item can draw in: cut by every ancestor that
// clips, up to the first flickable (what that hides is brought in by scrolling).
QRectF drawableArea(const QQuickItem *item)
{
    QRectF area(-1e9, -1e9, 2e9, 2e9);
    for (const QQuickItem *a = item->parentItem(); a && !a->inherits("QQuickFlickable"); a = a->parentItem()) {
        const QQuickItem *up = a->parentItem();
        if (up && up->inherits("QQuickFlickable"))
            break; // the flickable's content item
        if (a->clip())
            area &= a->mapRectToScene(QRectF(0, 0, a->width(), a->height()));
    }
    return area;
}

// The part of the window an item is seen in: cut by every ancestor that
// clips, scrolling views included (what one hides is not on screen now).
QRectF visibleArea(const QQuickItem *item)
{
    QRectF area(-1e9, -1e9, 2e9, 2e9);
    for (const QQuickItem *a = item->parentItem(); a; a = a->parentItem())
        if (a->clip())
            area &= a->mapRectToScene(QRectF(0, 0, a->width(), a->height()));
    return area;
}

void collect(QQuickItem *item, TextAudit::Filter audited, QList<Shown> &out)
{
    if (!item->isVisible() || LayoutAudit::effectiveOpacity(item) < 0.01)
        return;
    if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        if (!text.trimmed().isEmpty() && audited(text))
            out.append({item, text, item->mapRectToScene(glyphRect(item))});
    }
    for (QQuickItem *child : item->childItems())
        collect(child, audited, out);
}

bool isAncestor(const QQuickItem *a, const QQuickItem *b)
{
    for (const QQuickItem *p = b->parentItem(); p; p = p->parentItem())
        if (p == a)
            return true;
    return false;
}
} // namespace

namespace TextAudit {
bool isPseudo(const QString &text)
{
    return text.contains(QLatin1Char('[')) && text.contains(QLatin1Char(']'));
}

Report audit(QQuickWindow *window, QQuickItem *root, Filter audited)
{
    Q_UNUSED(window);
    Report report;
    QList<Shown> texts;
    collect(root, audited, texts);
    report.checked = int(texts.size());
    constexpr qreal slack = 1.0; // antialiased edges and rounding
    for (const Shown &t : texts) {
        const QString name = LayoutAudit::describe(t.item) + QStringLiteral(" \"%1\"").arg(t.text.left(40));
        if (t.item->property("truncated").toBool())
            report.problems << name + QStringLiteral(": cut short (elided or over its line count)");
        const QRectF area = drawableArea(t.item);
        if (!area.adjusted(-slack, -slack, slack, slack).contains(t.painted))
            report.problems << name + QStringLiteral(": drawn at %1,%2 %3x%4, past a clipping ancestor's %5,%6 %7x%8")
                                          .arg(t.painted.x()).arg(t.painted.y()).arg(t.painted.width()).arg(t.painted.height())
                                          .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
    }
    for (int i = 0; i < texts.size(); ++i) {
        for (int j = i + 1; j < texts.size(); ++j) {
            const Shown &a = texts[i], &b = texts[j];
            if (isAncestor(a.item, b.item) || isAncestor(b.item, a.item))
                continue;
            // Only what is on screen can run into another: a row scrolled
            // under a view's edge is hidden there, not overlapped.
            const QRectF seenA = a.painted.adjusted(slack, slack, -slack, -slack) & visibleArea(a.item);
            const QRectF seenB = b.painted.adjusted(slack, slack, -slack, -slack) & visibleArea(b.item);
            const QRectF overlap = seenA & seenB;
            if (!overlap.isEmpty())
                report.problems << QStringLiteral("%1 \"%2\" and %3 \"%4\" overlap")
                                       .arg(LayoutAudit::describe(a.item), a.text.left(30), LayoutAudit::describe(b.item), b.text.left(30));
        }
    }
    return report;
}
} // namespace TextAudit
