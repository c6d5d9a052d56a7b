#pragma once

#include <QObject>
#include <QString>
#include <optional>

// Keeps the screen saver away while the app asks (captions being written,
// the window not in the background): the desktop form of the phone's
// idle-timer switch. Speaks org.freedesktop.ScreenSaver on the session bus;
// where that service does not answer (GNOME on Wayland, a sandbox), the
// desktop portal's Inhibit interface (idle only). Where there is no bus or
// neither answers, nothing happens and nothing is reported. Calls never block.
class ScreenSaverInhibitor : public QObject
{
    Q_OBJECT
public:
    // Who holds the inhibition for us.
    enum class Holder { None, ScreenSaver, Portal };
    Q_ENUM(Holder)

    explicit ScreenSaverInhibitor(QObject *parent = nullptr);
    ~ScreenSaverInhibitor() override;

    // Asks for the inhibition (on) or gives it back (off); repeats are ignored.
    void setInhibited(bool on);
    [[nodiscard]] bool isInhibited() const { return m_wanted; }
    // The screen saver service's cookie while it holds an inhibition for us.
    [[nodiscard]] std::optional<uint> cookie() const { return m_cookie; }
    [[nodiscard]] Holder holder() const;

Q_SIGNALS:
    // A request was answered, by the service or the portal, or by neither
    // (for tests and diagnostics).
    void answered();

private:
    void askPortal();
    void release();

    bool m_wanted = false;
    bool m_pending = false;
    std::optional<uint> m_cookie;
    QString m_portalRequest; // the portal's request object while it holds one
};
