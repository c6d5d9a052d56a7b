#pragma once

class QQuickWindow;

// Start-up measurement for benchmarks: with QUILLORA_REPORT_FIRST_FRAME set in
// the environment, the window's first frame prints one line to stderr,
//   "first frame: <ms> ms after process start (launch hold of <hold> ms subtracted), drawn with <api>"
// (<api>: software, opengl, vulkan, …: what the scene graph really uses)
// counted from the process start time the kernel keeps (/proc/self/stat, in
// clock ticks of 10 ms), so the loading of libraries before main is in it.
// Without the variable nothing is connected.
namespace FirstFrameReport {
void watch(QQuickWindow *window, int launchHoldMs);
// Milliseconds since this process started, or a negative value when unknown.
double msSinceProcessStart();
} // namespace FirstFrameReport
