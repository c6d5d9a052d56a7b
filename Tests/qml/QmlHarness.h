#pragma once

#include <QObject>
#include <QVariantMap>
#include <memory>
#include <vector>

class HomeViewController;
class QQmlEngine;
class QTcpServer;
struct TestApp;

// What the QML tests need from C++: screens built on their own test services
// (test platform, manual clock, fake configuration), and a look at what the
// platform was asked to do.
class QmlHarness : public QObject
{
    Q_OBJECT
public:
    explicit QmlHarness(QObject *parent = nullptr);
    ~QmlHarness() override;

    void install(QQmlEngine *engine);

    // options: limit (photos, default 5), screen ("393x852"), rating (card after the first success)
    Q_INVOKABLE QObject *newHome(const QVariantMap &options = {});
    Q_INVOKABLE void addPhoto(QObject *home);
    Q_INVOKABLE void showCaptions(QObject *home, const QStringList &captions);
    Q_INVOKABLE QString clipboard(QObject *home) const;
    Q_INVOKABLE bool storedEmoji(QObject *home) const;
    Q_INVOKABLE void advanceClock(QObject *home, int ms);
    // A loopback listener that only counts who connects: a view must never
    // fetch an address it was shown. Returns the port.
    Q_INVOKABLE int startWatchServer();
    Q_INVOKABLE int watchedConnections() const { return m_watchedConnections; }

private:
    TestApp *appOf(QObject *home) const;

    std::vector<std::unique_ptr<TestApp>> m_apps;
    std::vector<std::unique_ptr<HomeViewController>> m_homes;
    QString m_photoPath;
    std::unique_ptr<QTcpServer> m_watchServer;
    int m_watchedConnections = 0;
};
