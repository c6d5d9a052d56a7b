#pragma once

#include <QJsonValue>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QScreen;
class QWindow;

// Where the app's window opens and how large, on a desktop of any size. The
// first window is the phone's size made small enough for the screen's free
// area; later ones open as the user left the window on that screen. The
// window never goes below a minimum at which every screen still works, and
// where the system places windows itself (Wayland) only the size is restored.
namespace WindowPlacement {
inline constexpr QSize PhoneSize{393, 852};
inline constexpr QSize MinimumSize{360, 560};
// Room kept free around a window fitted to a screen: its frame and title bar,
// and a little air to the panels.
inline constexpr QSize ScreenMargin{32, 72};

// A screen as the placement sees it: a key that tells it from the others (its
// name and size) and its area free of panels, in points.
struct Screen
{
    QString key;
    QRect available;
};

// How the window was left on one screen: where its frame was, the size of
// what it shows, in points.
struct Saved
{
    QRect geometry;
    bool maximized = false;
    friend bool operator==(const Saved &, const Saved &) = default;
};

// How the window was left on each screen it has been on, the most recent
// first (so the first is the screen it was on last). At most MaxScreens.
struct Memory
{
    struct Entry
    {
        QString screen;
        Saved saved;
        friend bool operator==(const Entry &, const Entry &) = default;
    };
    QList<Entry> entries;

    [[nodiscard]] std::optional<Saved> on(const QString &screenKey) const;
    // As kept in the preferences; whatever does not read as one is forgotten.
    [[nodiscard]] QJsonValue toJson() const;
    [[nodiscard]] static std::optional<Memory> fromJson(const QJsonValue &json);
    friend bool operator==(const Memory &, const Memory &) = default;
};
inline constexpr int MaxScreens = 8;

struct Placement
{
    QString screenKey;
    QSize size;
    // Only where the app may place its window, and only as it was left.
    std::optional<QPoint> position;
    bool maximized = false;
    QSize minimum;
};

// The phone's size, no larger than the screen's free area less the margin,
// and not below the minimum (unless the screen itself is smaller).
[[nodiscard]] QSize fittedSize(const QRect &available);
// The minimum, made smaller only on a screen too small for it.
[[nodiscard]] QSize minimumSize(const QRect &available);
// The opening placement: on the screen the window was on last when it is
// still there (else the first screen, the primary one), as it was left there,
// moved and shrunk to lie within that screen's free area.
[[nodiscard]] Placement choose(const QList<Screen> &screens, const Memory &memory, bool canPosition);
// The memory after the window was left as `saved` on `screenKey`; the screen
// unused longest goes first beyond MaxScreens.
[[nodiscard]] Memory remember(Memory memory, const QString &screenKey, const Saved &saved);

// The desktop's screens, the primary one first.
[[nodiscard]] QList<Screen> screens();
[[nodiscard]] QString screenKey(const QScreen *screen);
// False where the system alone places windows (Wayland).
[[nodiscard]] bool canPositionWindows();
// How the window is now, for remember(): nothing while it is minimised or
// full screen; a maximised one keeps the geometry it had before (`before`).
[[nodiscard]] std::optional<Saved> current(const QWindow &window, const std::optional<Saved> &before);
} // namespace WindowPlacement
