/*
 * Tells which desktop platform the tests run on, gets a window focused, and exchanges clipboard
 * data with separate wl-copy and wl-paste processes. A copy process stays alive in m_copy to serve
 * its offer, while each read uses a short-lived process.
 */
#include "Support/DesktopSession.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QWindow>

namespace DesktopSession {
bool isRealDesktop()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") || isWayland();
}

bool isWayland()
{
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

bool activate(QWindow *window)
{
    if (!isWayland())
        window->requestActivate();
    return QTest::qWaitFor([window] { return QGuiApplication::focusWindow() == window; }, 5000);
}

// Defined here because the unique_ptr member needs the complete QProcess type.
OtherProgramClipboard::OtherProgramClipboard() = default;

OtherProgramClipboard::~OtherProgramClipboard()
{
    stopCopy();
}

void OtherProgramClipboard::stopCopy()
{
    if (m_copy && m_copy->state() != QProcess::NotRunning) {
        // Asks first and kills only after three seconds without an exit.
        m_copy->terminate();
        if (!m_copy->waitForFinished(3000))
            m_copy->kill();
    }
    m_copy.reset();
}

bool OtherProgramClipboard::offer(const QString &mimeType, const QByteArray &bytes)
{
    stopCopy(); // one offer at a time, as one program's copy replaces another's
    m_copy = std::make_unique<QProcess>();
    m_copy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Without --foreground wl-copy moves to the background, and stopCopy() could no longer end it
    // through this process.
    m_copy->start(QStringLiteral("wl-copy"), {QStringLiteral("--foreground"), QStringLiteral("--type"), mimeType});
    if (!m_copy->waitForStarted(5000))
        return false;
    m_copy->write(bytes);
    // The end of input tells wl-copy that the data is complete.
    m_copy->closeWriteChannel();
    return QTest::qWaitFor(
        [&mimeType] {
            const QMimeData *data = QGuiApplication::clipboard()->mimeData();
            return data && data->formats().contains(mimeType);
        },
        10000);
}

std::optional<QByteArray> OtherProgramClipboard::read(const QString &mimeType)
{
    QProcess paste;
    paste.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // --no-newline keeps wl-paste from adding a line break to the bytes.
    paste.start(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline"), QStringLiteral("--type"), mimeType});
    if (!paste.waitForStarted(5000))
        return std::nullopt;
    if (!QTest::qWaitFor([&paste] { return paste.state() == QProcess::NotRunning; }, 10000)) {
        paste.kill();
        paste.waitForFinished(1000);
        return std::nullopt;
    }
    // A failed paste gives nullopt, which differs from a successful one that read no bytes.
    if (paste.exitStatus() != QProcess::NormalExit || paste.exitCode() != 0)
        return std::nullopt;
    return paste.readAllStandardOutput();
}
} // namespace DesktopSession
