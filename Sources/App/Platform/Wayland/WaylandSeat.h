#pragma once

// A Wayland compositor without a seat (no keyboard, no pointer: a headless
// one, a kiosk before its devices appear) makes Qt's Wayland text input
// dereference an input device that does not exist as soon as a text field is
// made. The app asks the compositor before Qt connects to it and, without a
// seat, types through the compose input context instead.
namespace WaylandSeat {
enum class Finding {
    NotAsked, // not a Wayland start, or the choice of input method is the user's
    Seat,
    NoSeat,
    NoAnswer, // no compositor at that address: Qt will say so itself
};

// Whether Qt will start on Wayland: QT_QPA_PLATFORM or -platform names it
// first, or neither is given and a Wayland session or display is there.
[[nodiscard]] bool startsOnWayland(int argc, char **argv);

// Connects once to the compositor the Wayland platform will use
// (WAYLAND_DISPLAY, or wayland-0 in XDG_RUNTIME_DIR) and reads its globals.
[[nodiscard]] Finding probe();

// Before the QGuiApplication: on a Wayland start with no input method chosen
// by the user and a compositor without a seat, sets QT_IM_MODULE=compose and
// prints one line on stderr. What was found.
Finding fallBackWithoutSeat(int argc, char **argv);
} // namespace WaylandSeat
