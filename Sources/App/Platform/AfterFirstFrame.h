#pragma once

#include <functional>

class QQuickWindow;

// Work the user does not wait for at launch (registering the desktop entry of
// a run from a build folder, …) runs once the window has shown its first
// frame: on the window's thread, after the frame, once. Should the window not
// draw within `latestMs` (never exposed), it runs then. Without a window it
// runs at once.
namespace AfterFirstFrame {
void run(QQuickWindow *window, int latestMs, std::function<void()> work);
} // namespace AfterFirstFrame
