#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class QProcess;
class QWindow;

// The real desktop the desktop tests run on: an X server (Xvfb) or a Wayland
// compositor (weston-run.sh), and the clipboard as the session's other
// programs see it there.
namespace DesktopSession {
// True on X (xcb) or Wayland: the platforms a desktop test means.
[[nodiscard]] bool isRealDesktop();
[[nodiscard]] bool isWayland();
// Brings the window to the keyboard and waits until it has it. On Wayland a
// client cannot take the focus (no activation without a token): the
// compositor gives it to the window it maps, or back once another program's
// window goes, and this waits for that.
[[nodiscard]] bool activate(QWindow *window);

// The Wayland clipboard through wl-clipboard, a program of its own: what the
// app copies must cross the compositor to reach it, and what it offers
// reaches the app the same way.
class OtherProgramClipboard
{
public:
    OtherProgramClipboard();
    ~OtherProgramClipboard(); // stops a wl-copy still serving its offer
    OtherProgramClipboard(const OtherProgramClipboard &) = delete;
    OtherProgramClipboard &operator=(const OtherProgramClipboard &) = delete;

    // Puts `bytes` of one type on the clipboard with wl-copy, which serves
    // them until another selection replaces them; returns once the app's
    // clipboard offers that type (false after 10 s).
    [[nodiscard]] bool offer(const QString &mimeType, const QByteArray &bytes);
    // What wl-paste reads for that type. The event loop runs meanwhile: the
    // app answers the paste from this thread.
    [[nodiscard]] std::optional<QByteArray> read(const QString &mimeType);

private:
    void stopCopy();

    std::unique_ptr<QProcess> m_copy;
};
} // namespace DesktopSession
