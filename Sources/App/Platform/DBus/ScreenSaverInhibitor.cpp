/*
 * Holds at most one idle inhibition, obtained through asynchronous calls on the session bus.
 * setInhibited() stores the wish in m_wanted and asks the screen saver service; an error reply
 * leads on to askPortal(). The wish can change while a call is under way, so each reply handler
 * checks m_wanted again and calls release() if it is gone. m_pending covers the whole chain up to
 * the last answer, and m_cookie or m_portalRequest keeps what release() needs to end the
 * inhibition.
 */
#include "Platform/DBus/ScreenSaverInhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QVariantMap>
#include <utility>

Q_LOGGING_CATEGORY(lcScreenSaver, "quillora.screensaver")

namespace {
const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString interface = QStringLiteral("org.freedesktop.ScreenSaver");

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInhibit = QStringLiteral("org.freedesktop.portal.Inhibit");
const QString portalRequest = QStringLiteral("org.freedesktop.portal.Request");
constexpr uint InhibitIdle = 8; // the portal's flag for "the session going idle"

const QString reason = QStringLiteral("Writing captions");
} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(QObject *parent)
    : QObject(parent)
{
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    // The service and the portal also drop an inhibition when its owner leaves the bus.
    release();
}

ScreenSaverInhibitor::Holder ScreenSaverInhibitor::holder() const
{
    // This tests whether a cookie is present, not its value, so a cookie of 0 counts as held.
    if (m_cookie)
        return Holder::ScreenSaver;
    return m_portalRequest.isEmpty() ? Holder::None : Holder::Portal;
}

void ScreenSaverInhibitor::setInhibited(bool on)
{
    if (on == m_wanted)
        return;
    // Stored before anything is asked and kept if the request fails, so a new attempt needs an off
    // and then an on.
    m_wanted = on;
    if (!on) {
        // With a call still under way there is nothing to give back yet; its reply handler then
        // does it.
        release();
        return;
    }
    // On, off and on again during one call must not send a second: its cookie would replace the
    // first, which could then not be given back. The call already under way serves the latest
    // wish.
    if (m_pending || holder() != Holder::None)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << reason;
    m_pending = true;
    // As a child of this object the watcher goes with it, so no reply is handled after
    // destruction.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            qCDebug(lcScreenSaver) << "No screen saver service:" << reply.error().message();
            // On this path m_pending stays true and answered() waits, as askPortal() sees to both
            // when its own reply comes. If the wish is gone, the portal is not asked.
            if (m_wanted) {
                askPortal();
                return;
            }
        } else {
            m_cookie = reply.value();
        }
        m_pending = false;
        if (!m_wanted) // switched off while the call was on its way
            release();
        Q_EMIT answered();
    });
}

void ScreenSaverInhibitor::askPortal()
{
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, portalInhibit, QStringLiteral("Inhibit"));
    // No window identifier: the inhibition is the application's, not one window's.
    call << QString() << InhibitIdle << QVariantMap{{QStringLiteral("reason"), reason}};
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        m_pending = false;
        // The portal answers with the path of a request object, which takes the place of a cookie
        // as the handle for release().
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError())
            qCDebug(lcScreenSaver) << "No screen saver inhibition from the portal either:" << reply.error().message();
        else
            m_portalRequest = reply.value().path();
        if (!m_wanted)
            release();
        Q_EMIT answered();
    });
}

// Does nothing when nothing is held, so the destructor and the reply handlers can call it in any
// state.
void ScreenSaverInhibitor::release()
{
    if (m_cookie) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("UnInhibit"));
        call << *m_cookie;
        m_cookie.reset();
        // NoBlock sends the message without waiting for a reply, which also keeps the destructor
        // from stalling.
        QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
    }
    if (!m_portalRequest.isEmpty()) {
        // The portal holds the inhibition for as long as its request lives.
        const QDBusMessage call = QDBusMessage::createMethodCall(portalService, std::exchange(m_portalRequest, QString()),
                                                                 portalRequest, QStringLiteral("Close"));
        QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
    }
}
