#pragma once

#include <QList>
#include <QUrl>
#include <functional>

class QWindow;

// The desktop's file dialog for choosing photos: several files at once,
// images only, in a window of its own (the app's phone-sized window is too
// narrow for one). Where the desktop offers a native dialog (a platform theme
// or the portal), Qt shows that one; otherwise Qt's own widget dialog.
namespace PhotoFileDialog {

// Whether a dialog can be shown at all: it needs the widget application.
[[nodiscard]] bool isAvailable();

// Opens the dialog over `parent` and returns at once; `done` gets the chosen
// files in the user's order, or nothing when the dialog was cancelled.
void open(QWindow *parent, const QUrl &startFolder, std::function<void(const QList<QUrl> &)> done);

} // namespace PhotoFileDialog
