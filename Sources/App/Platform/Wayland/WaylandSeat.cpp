/*
 * Finds out before Qt connects whether the Wayland compositor has a seat, and switches the input
 * method when it has none. fallBackWithoutSeat first rules out starts that are not on Wayland,
 * then probe opens a short connection of its own and lets the registry callback note a seat. The
 * result is passed on through the environment, so it must run before Qt reads QT_IM_MODULE.
 */
#include "Platform/Wayland/WaylandSeat.h"

#include <QByteArray>
#include <cstdio>
#include <cstring>
#include <wayland-client.h>

namespace {
void onGlobal(void *data, wl_registry *, uint32_t, const char *interface, uint32_t)
{
    // The flag is only ever raised, so further globals after the seat leave it set.
    if (std::strcmp(interface, wl_seat_interface.name) == 0)
        *static_cast<bool *>(data) = true;
}

void onGlobalRemoved(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registryListener{onGlobal, onGlobalRemoved};

QByteArray platformArgument(int argc, char **argv)
{
    // Stops one short of the last argument, so argv[i + 1] is a real value; a trailing -platform
    // without one is ignored.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return QByteArray(argv[i + 1]);
    }
    return {};
}
} // namespace

namespace WaylandSeat {
bool startsOnWayland(int argc, char **argv)
{
    QByteArray platform = platformArgument(argc, argv);
    if (platform.isEmpty())
        platform = qgetenv("QT_QPA_PLATFORM");
    // A named platform decides alone, the command line before the environment: "xcb;wayland" gives
    // false even in a Wayland session.
    if (!platform.isEmpty())
        return platform.startsWith("wayland"); // "wayland;xcb" tries Wayland first
    return qgetenv("XDG_SESSION_TYPE") == "wayland" || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

Finding probe()
{
    // A socket handed over by a launcher serves one connection: Qt's.
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return Finding::NotAsked;
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return Finding::NoAnswer;
    bool seat = false;
    wl_registry *registry = wl_display_get_registry(display);
    // The listener must be in place before the round trip, which delivers the announcements. It
    // writes to the local flag, which outlives the registry.
    wl_registry_add_listener(registry, &registryListener, &seat);
    // Every global is announced before the answer to the round trip.
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    // Without a completed round trip a missing seat proves nothing, so this is not reported as
    // NoSeat.
    if (!answered)
        return Finding::NoAnswer;
    return seat ? Finding::Seat : Finding::NoSeat;
}

Finding fallBackWithoutSeat(int argc, char **argv)
{
    // A QT_IM_MODULE that is set but empty also counts as the user's choice.
    if (qEnvironmentVariableIsSet("QT_IM_MODULE") || !startsOnWayland(argc, argv))
        return Finding::NotAsked;
    const Finding found = probe();
    if (found == Finding::NoSeat) {
        qputenv("QT_IM_MODULE", "compose");
        std::fputs("Quillora: the Wayland compositor offers no seat (keyboard or pointer): "
                   "text input goes through the compose input method\n",
                   stderr);
    }
    return found;
}
} // namespace WaylandSeat
