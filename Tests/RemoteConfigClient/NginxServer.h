#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

class QNetworkAccessManager;

// nginx with the nchan module on a free 127.0.0.1 port, owned by one test: its
// own configuration, logs and temporary paths in a temporary folder, a
// document folder served with ETags, and one nchan channel with a publisher
// location (/pub) and an EventSource subscriber location (/sub).
// It runs in the foreground as a single process, so stopping it is one signal.
class NginxServer
{
public:
    NginxServer();
    ~NginxServer();
    NginxServer(const NginxServer &) = delete;
    NginxServer &operator=(const NginxServer &) = delete;

    // Empty when nginx and the nchan module are installed; otherwise what is missing.
    static QString unavailableReason();

    // Starts (or starts again, on the same port). False with the reason in *error.
    bool start(QString *error);
    void stop();

    [[nodiscard]] QUrl url(const QString &path) const;
    [[nodiscard]] QString documentPath(const QString &name) const;
    // Writes a served file and moves its modification time on, so that its
    // ETag (modification time and size) changes even within one second.
    void writeDocument(const QString &name, const QByteArray &content);

    // One line per finished request, such as
    //   GET /config.json 304 inm="65-1f" etag="65-1f"
    // (the If-None-Match received and the ETag sent, verbatim, empty when absent).
    [[nodiscard]] QStringList accessLog() const;

    // Publishes a message on the channel; the HTTP status.
    int publish(QNetworkAccessManager &network, const QByteArray &message) const;
    // Subscribers the channel has now, as nchan counts them.
    int subscriberCount(QNetworkAccessManager &network) const;

private:
    bool writeConfig(QString *error);
    bool waitUntilListening(QString *error);

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    int m_documentGeneration = 0;
};
