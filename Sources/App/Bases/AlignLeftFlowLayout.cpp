#include "Bases/AlignLeftFlowLayout.h"

#include <algorithm>

QList<QRectF> AlignLeftFlowLayout::frames(const QList<QSizeF> &itemSizes, const Parameters &p)
{
    QList<QRectF> out;
    out.reserve(itemSizes.size());
    const qreal left = p.sectionInset.left();
    const qreal right = p.containerWidth - p.sectionInset.right();
    qreal rowY = p.sectionInset.top();
    qsizetype rowStart = 0;
    qreal rowEnd = left; // right edge of the row's last item, as the ordinary layout lays it

    // Gives the row [rowStart, end) its height: items centred in it.
    const auto closeRow = [&out, &rowStart, &rowY, &p](qsizetype end) {
        qreal height = 0;
        for (qsizetype i = rowStart; i < end; ++i)
            height = std::max(height, out[i].height());
        for (qsizetype i = rowStart; i < end; ++i)
            out[i].moveTop(rowY + (height - out[i].height()) / 2);
        rowY += height + p.minimumLineSpacing;
        rowStart = end;
    };

    for (qsizetype i = 0; i < itemSizes.size(); ++i) {
        const QSizeF size = itemSizes[i];
        const bool fits = i == rowStart || rowEnd + p.minimumInteritemSpacing + size.width() <= right;
        if (!fits)
            closeRow(i);
        // Packed to the left: the first of a row at the inset, the others
        // maximumCellSpacing after the previous one.
        const qreal x = i == rowStart ? left : out.last().right() + p.maximumCellSpacing;
        rowEnd = i == rowStart ? left + size.width() : rowEnd + p.minimumInteritemSpacing + size.width();
        out.append(QRectF(QPointF(x, 0), size));
    }
    if (!out.isEmpty())
        closeRow(out.size());
    return out;
}

qreal AlignLeftFlowLayout::contentHeight(const QList<QRectF> &frames, const Parameters &p)
{
    qreal bottom = 0;
    for (const QRectF &frame : frames)
        bottom = std::max(bottom, frame.bottom());
    return frames.isEmpty() ? 0 : bottom + p.sectionInset.bottom();
}
