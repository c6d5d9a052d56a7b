/*
 * Runs a real nginx for the tests out of one temporary folder. Starting it picks a port, writes a
 * configuration that names it, launches the process and polls until a connection succeeds; a
 * failed poll leads to another try on another port. The document, log and channel helpers then
 * work on that same folder and port, so URLs are only meaningful once a start has chosen the port.
 * The HTTP helpers block in a local event loop until the reply is in or time is up.
 */
#include "NginxServer.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace {
// With explicit folders given, findExecutable looks only there and not in PATH. An empty string
// means not found, which unavailableReason() relies on.
QString nginxBinary()
{
    return QStandardPaths::findExecutable(QStringLiteral("nginx"),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"),
                                           QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin")});
}

QString nchanModule()
{
    const QStringList candidates{QStringLiteral("/usr/lib/nginx/modules/ngx_nchan_module.so"),
                                 QStringLiteral("/usr/lib64/nginx/modules/ngx_nchan_module.so"),
                                 QStringLiteral("/usr/local/lib/nginx/modules/ngx_nchan_module.so")};
    for (const QString &path : candidates)
        if (QFileInfo::exists(path))
            return path;
    return {};
}

// Listening on port 0 lets the system choose. The probe closes on return, so the port is free but
// not reserved; 0 means that no port could be had.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// The isFinished() check matters because a signal emitted before the connect would not come again
// and the loop would sit out its five seconds. After a timeout this returns whatever has arrived.
// The reply still belongs to the caller.
QByteArray waitForReply(QNetworkReply *reply)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    return reply->readAll();
}
} // namespace

NginxServer::NginxServer()
{
    // Created here so that documents can be written before the first start.
    QDir(m_dir.path()).mkpath(QStringLiteral("www"));
    // Puts standard error into the output that waitUntilListening() quotes when nginx exits.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

NginxServer::~NginxServer()
{
    stop();
}

QString NginxServer::unavailableReason()
{
    if (nginxBinary().isEmpty())
        return QStringLiteral("nginx is not installed (Debian: nginx-light)");
    if (nchanModule().isEmpty())
        return QStringLiteral("the nchan module is not installed (Debian: libnginx-mod-nchan)");
    return {};
}

bool NginxServer::writeConfig(QString *error)
{
    const QString root = m_dir.path();
    // %1 is the folder, %2 the module and %3 the port; nginx's own $ variables are not touched by
    // arg(). "daemon off" keeps nginx the direct child of m_process, so that stop() reaches it.
    // Both channel locations use the id "config", which is why a message posted to /pub arrives at
    // /sub.
    const QString config = QStringLiteral(R"(daemon off;
master_process off;
worker_processes 1;
pid %1/nginx.pid;
error_log %1/error.log info;
load_module %2;
events { worker_connections 64; }
http {
  log_format probe escape=none '$request_method $uri $status inm=$http_if_none_match etag=$sent_http_etag';
  access_log %1/access.log probe;
  client_body_temp_path %1/body;
  proxy_temp_path %1/proxy;
  fastcgi_temp_path %1/fastcgi;
  uwsgi_temp_path %1/uwsgi;
  scgi_temp_path %1/scgi;
  default_type application/json;
  server {
    listen 127.0.0.1:%3;
    root %1/www;
    etag on;
    location = /pub { nchan_publisher; nchan_channel_id config; }
    location = /sub { nchan_subscriber eventsource; nchan_channel_id config; }
  }
}
)")
                               .arg(root, nchanModule())
                               .arg(m_port);
    QFile file(QDir(root).filePath(QStringLiteral("nginx.conf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) {
        *error = QStringLiteral("cannot write the nginx configuration: %1").arg(file.errorString());
        return false;
    }
    return true;
}

bool NginxServer::start(QString *error)
{
    const QString root = m_dir.path();
    // A port found free may be taken before nginx binds it; a few tries settle that.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The first try keeps a port chosen by an earlier start, so URLs handed out before a
        // stop() stay good. Later tries take a new one, and the configuration is written again
        // each time because it contains the port.
        if (m_port == 0 || attempt > 0)
            m_port = freePort();
        if (!writeConfig(error))
            return false;
        // -e names the error log before the configuration is read, so that complaints about the
        // configuration itself also land in the file quoted on failure.
        m_process.start(nginxBinary(), {QStringLiteral("-p"), root, QStringLiteral("-c"), root + QStringLiteral("/nginx.conf"),
                                        QStringLiteral("-e"), root + QStringLiteral("/error.log")});
        if (!m_process.waitForStarted(5000)) {
            *error = QStringLiteral("nginx did not start: %1").arg(m_process.errorString());
            return false;
        }
        if (waitUntilListening(error))
            return true;
        // The process may still be running without listening, and a QProcess cannot be started
        // again until it has ended.
        stop();
    }
    return false;
}

// Polls up to 100 times, with at most 100 ms for each connection and 20 ms between them. Once the
// process is seen to have ended it gives up early and reports the output plus the last 2000 bytes
// of the log.
bool NginxServer::waitUntilListening(QString *error)
{
    for (int i = 0; i < 100; ++i) {
        if (m_process.state() != QProcess::Running) {
            QFile log(QDir(m_dir.path()).filePath(QStringLiteral("error.log")));
            log.open(QIODevice::ReadOnly);
            *error = QStringLiteral("nginx exited: %1 %2").arg(QString::fromUtf8(m_process.readAll()),
                                                                QString::fromUtf8(log.readAll().right(2000)));
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(100))
            return true;
        QThread::msleep(20);
    }
    *error = QStringLiteral("nginx does not listen on port %1").arg(m_port);
    return false;
}

// Does nothing when no process runs, so the destructor may follow an explicit stop. Otherwise it
// waits for the exit, which also frees the port for the next start.
void NginxServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QUrl NginxServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

QString NginxServer::documentPath(const QString &name) const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("www/") + name);
}

// The generation is shared by all names: the first write is stamped 1700000010, the second
// 1700000020, whichever documents they are.
void NginxServer::writeDocument(const QString &name, const QByteArray &content)
{
    QFile file(documentPath(name));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
    file.close();
    // nginx's ETag is modification time (seconds) and size: step the time on.
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1700000000 + 10 * ++m_documentGeneration);
    // Reopened because setFileTime() needs an open file, and only after the close above, since
    // flushing the content later would move the time again. ReadWrite leaves the content in place.
    file.open(QIODevice::ReadWrite);
    file.setFileTime(stamp, QFileDevice::FileModificationTime);
}

QStringList NginxServer::accessLog() const
{
    QFile file(QDir(m_dir.path()).filePath(QStringLiteral("access.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Returns 0 when no HTTP status arrived, for instance because nginx is stopped or the wait ran
// out.
int NginxServer::publish(QNetworkAccessManager &network, const QByteArray &message) const
{
    QNetworkRequest request(url(QStringLiteral("/pub")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain"));
    QNetworkReply *reply = network.post(request, message);
    waitForReply(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

// A GET on the publisher location asks nchan about the channel, here as JSON. Any reply without a
// numeric "subscribers" member gives -1, which keeps "no answer" apart from "no subscribers".
int NginxServer::subscriberCount(QNetworkAccessManager &network) const
{
    QNetworkRequest request(url(QStringLiteral("/pub")));
    request.setRawHeader("Accept", "application/json");
    QNetworkReply *reply = network.get(request);
    const QByteArray body = waitForReply(reply);
    reply->deleteLater();
    return QJsonDocument::fromJson(body).object().value(QStringLiteral("subscribers")).toInt(-1);
}
