#pragma once

#include <QSizeF>
#include <algorithm>

// Every screen is laid out for a phone 393 points wide, each length a design
// point times the width factor k. A desktop window can be far wider: the
// phone's screen is then a centred column of the window no wider than the
// widest phone the layout is drawn for, and k follows the column, not the
// window, so text, icons and spacing keep the proportions they have on a
// phone. The window's background fills the rest.
namespace PhoneColumn {
inline constexpr qreal DesignWidth = 393;
inline constexpr qreal MaxWidth = 430;

// The column's width in a window `windowWidth` points wide.
[[nodiscard]] constexpr qreal width(qreal windowWidth)
{
    return std::clamp<qreal>(windowWidth, 0, MaxWidth);
}

// The width factor k inside that column.
[[nodiscard]] constexpr qreal scale(qreal windowWidth)
{
    const qreal column = width(windowWidth);
    return column > 0 ? column / DesignWidth : 1.0;
}

// The phone screen the app lays out for: the column, the window's full height.
[[nodiscard]] constexpr QSizeF size(QSizeF window)
{
    return QSizeF(width(window.width()), window.height());
}
} // namespace PhoneColumn
