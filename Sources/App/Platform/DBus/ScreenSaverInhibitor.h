#pragma once

#include <QObject>
#include <optional>

// Keeps the screen saver away while the app asks (captions being written,
// the window not in the background): the desktop form of the phone's
// idle-timer switch. Speaks org.freedesktop.ScreenSaver on the
// session bus; where there is no bus or no such service, nothing happens and
// nothing is reported. Calls never block.
class ScreenSaverInhibitor : public QObject
{
    Q_OBJECT
public:
    explicit ScreenSaverInhibitor(QObject *parent = nullptr);
    ~ScreenSaverInhibitor() override;

    // Asks for the inhibition (on) or gives it back (off); repeats are ignored.
    void setInhibited(bool on);
    [[nodiscard]] bool isInhibited() const { return m_wanted; }
    // The service's cookie while it holds an inhibition for us.
    [[nodiscard]] std::optional<uint> cookie() const { return m_cookie; }

Q_SIGNALS:
    // The service answered a request (for tests and diagnostics).
    void answered();

private:
    void release();

    bool m_wanted = false;
    bool m_pending = false;
    std::optional<uint> m_cookie;
};
