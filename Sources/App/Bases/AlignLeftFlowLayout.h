#pragma once

#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

// The option grids' layout: rows as an ordinary vertical flow layout forms
// them (items side by side while they fit with the minimum spacing, each row
// as high as its tallest item, rows apart by the minimum line spacing, items
// centred in their row's height), then every row packed to the left inset
// with `maximumCellSpacing` between its items. An item wider than the room
// gets a row of its own. Pure: sizes in, frames out, in item order.
namespace AlignLeftFlowLayout {

struct Parameters
{
    qreal containerWidth = 0;
    QMarginsF sectionInset;
    qreal minimumInteritemSpacing = 15;
    qreal minimumLineSpacing = 15;
    qreal maximumCellSpacing = 15; // fixed points
};

[[nodiscard]] QList<QRectF> frames(const QList<QSizeF> &itemSizes, const Parameters &parameters);

// The height the frames take, section insets included.
[[nodiscard]] qreal contentHeight(const QList<QRectF> &frames, const Parameters &parameters);

} // namespace AlignLeftFlowLayout
