#pragma once

#include <functional>

class QQuickWindow;

// When what the scene holds now is on screen: `drawn` runs once, on the thread
// that swaps the window's frames (the render thread where there is one), right
// after the first frame synchronised after this call is swapped. A frame that
// was being drawn from an earlier state does not count.
namespace FrameWatch {
void afterNextFrame(QQuickWindow *window, std::function<void()> drawn);
} // namespace FrameWatch
