/*
 * Remembers window size, position and maximized state for each screen and works out where the
 * window should open next. At start, fromJson restores the memory and choose combines it with the
 * list from screens(). While running, current reads the window's state and remember puts it at the
 * front. The entries are ordered by last use and hold each screen key once, and choose relies on
 * that order to find the last screen used.
 */
#include "Platform/WindowPlacement.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace WindowPlacement {

std::optional<Saved> Memory::on(const QString &screenKey) const
{
    for (const Entry &entry : entries)
        if (entry.screen == screenKey)
            return entry.saved;
    return std::nullopt;
}

QJsonValue Memory::toJson() const
{
    // The array keeps the order of the entries, so the last used screen is still first after a
    // reload.
    QJsonArray list;
    for (const Entry &entry : entries) {
        const QRect &g = entry.saved.geometry;
        list.append(QJsonObject{{QStringLiteral("screen"), entry.screen},
                                {QStringLiteral("x"), g.x()},
                                {QStringLiteral("y"), g.y()},
                                {QStringLiteral("width"), g.width()},
                                {QStringLiteral("height"), g.height()},
                                {QStringLiteral("maximized"), entry.saved.maximized}});
    }
    return QJsonObject{{QStringLiteral("screens"), list}};
}

std::optional<Memory> Memory::fromJson(const QJsonValue &json)
{
    // Anything but an object gives nullopt, while an object without a "screens" list gives an
    // empty memory.
    if (!json.isObject())
        return std::nullopt;
    Memory memory;
    const QJsonArray list = json.toObject().value(QStringLiteral("screens")).toArray();
    for (const QJsonValue &value : list) {
        // A value that is not an object reads as an empty one, so it has no screen name and is
        // skipped below. Of two entries for the same screen the first, more recent one is kept.
        const QJsonObject o = value.toObject();
        const QString screen = o.value(QStringLiteral("screen")).toString();
        const int width = o.value(QStringLiteral("width")).toInt();
        const int height = o.value(QStringLiteral("height")).toInt();
        // A size no window can have, or a screen without a name, is not kept.
        if (screen.isEmpty() || width <= 0 || height <= 0 || width > 100000 || height > 100000 || memory.on(screen))
            continue;
        const QRect geometry(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt(), width, height);
        memory.entries.append({screen, Saved{geometry, o.value(QStringLiteral("maximized")).toBool()}});
        if (memory.entries.size() == MaxScreens)
            break;
    }
    return memory;
}

QSize minimumSize(const QRect &available)
{
    // On a screen smaller than MinimumSize the limit shrinks to the free area, so the window can
    // still fit.
    return QSize(std::min(MinimumSize.width(), available.width()), std::min(MinimumSize.height(), available.height()));
}

QSize fittedSize(const QRect &available)
{
    const QSize least = minimumSize(available);
    // The phone size, reduced where needed to leave ScreenMargin free, but never below the
    // minimum; on a tiny screen the minimum wins over the margin.
    return QSize(std::max(least.width(), std::min(PhoneSize.width(), available.width() - ScreenMargin.width())),
                 std::max(least.height(), std::min(PhoneSize.height(), available.height() - ScreenMargin.height())));
}

Placement choose(const QList<Screen> &screens, const Memory &memory, bool canPosition)
{
    if (screens.isEmpty())
        return Placement{QString(), PhoneSize, std::nullopt, false, MinimumSize};
    // The first screen is the fallback, which is the primary one when the list comes from
    // screens(). The last used screen replaces it only if it is still connected.
    const Screen *screen = &screens.first();
    if (!memory.entries.isEmpty()) {
        const QString last = memory.entries.first().screen;
        const auto found = std::find_if(screens.cbegin(), screens.cend(), [&last](const Screen &s) { return s.key == last; });
        if (found != screens.cend())
            screen = &*found;
    }
    const QRect &area = screen->available;
    Placement placement{screen->key, fittedSize(area), std::nullopt, false, minimumSize(area)};
    const std::optional<Saved> saved = memory.on(screen->key);
    if (!saved)
        return placement;
    // The saved size is held between the minimum and the free area: a saved width of 2400 on an
    // area 1920 wide becomes 1920.
    placement.size = QSize(std::clamp(saved->geometry.width(), placement.minimum.width(), std::max(placement.minimum.width(), area.width())),
                           std::clamp(saved->geometry.height(), placement.minimum.height(), std::max(placement.minimum.height(), area.height())));
    placement.maximized = saved->maximized;
    if (canPosition) {
        // Wholly on the screen's free area, however the screen changed since.
        const int x = std::clamp(saved->geometry.x(), area.left(), std::max(area.left(), area.right() + 1 - placement.size.width()));
        const int y = std::clamp(saved->geometry.y(), area.top(), std::max(area.top(), area.bottom() + 1 - placement.size.height()));
        placement.position = QPoint(x, y);
    }
    return placement;
}

Memory remember(Memory memory, const QString &screenKey, const Saved &saved)
{
    // Removing the old entry before prepending keeps the key unique and moves the screen to the
    // front; the least recently used ones drop off the end.
    memory.entries.removeIf([&screenKey](const Memory::Entry &entry) { return entry.screen == screenKey; });
    memory.entries.prepend({screenKey, saved});
    while (memory.entries.size() > MaxScreens)
        memory.entries.removeLast();
    return memory;
}

QString screenKey(const QScreen *screen)
{
    if (!screen)
        return QString();
    // The size is part of the key, so one monitor at two resolutions has two separate entries,
    // such as "DP-1 1920x1080" and "DP-1 2560x1440".
    const QSize size = screen->size();
    return QStringLiteral("%1 %2x%3").arg(screen->name()).arg(size.width()).arg(size.height());
}

QList<Screen> screens()
{
    QList<Screen> out;
    QList<QScreen *> all = QGuiApplication::screens();
    QScreen *primary = QGuiApplication::primaryScreen();
    if (primary && all.removeOne(primary))
        all.prepend(primary);
    for (const QScreen *screen : std::as_const(all))
        out.append({screenKey(screen), screen->availableGeometry()});
    return out;
}

bool canPositionWindows()
{
    // Wayland does not let a client place its own top-level windows, so a saved position is of no
    // use there.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

std::optional<Saved> current(const QWindow &window, const std::optional<Saved> &before)
{
    const Qt::WindowStates states = window.windowStates();
    // In these states the window's geometry is not one to reopen with, so nothing is reported.
    if (states & (Qt::WindowMinimized | Qt::WindowFullScreen) || !window.isVisible())
        return std::nullopt;
    if (states & Qt::WindowMaximized) {
        // A maximized window fills the screen, so the earlier normal geometry is kept for when it
        // is restored; without one, the phone size at 0,0 stands in.
        Saved saved = before.value_or(Saved{QRect(QPoint(), PhoneSize), false});
        saved.maximized = true;
        return saved;
    }
    // The position includes the window frame, while the size is that of the content alone.
    return Saved{QRect(window.framePosition(), window.size()), false};
}

} // namespace WindowPlacement
