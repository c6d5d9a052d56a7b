#include "QmlHarness.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// Runs every QML test of this folder with the app's module importable, the
// app's font and style, and the C++ harness as `harness`.
class Setup : public QObject
{
    Q_OBJECT
public:
    Setup()
    {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Basic"));
    }

public Q_SLOTS:
    void applicationAvailable() { QGuiApplication::setFont(QFont(QStringLiteral("Inter"))); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_harness = std::make_unique<QmlHarness>();
        m_harness->install(engine);
    }
    void cleanupTestCase() { m_harness.reset(); }

private:
    std::unique_ptr<QmlHarness> m_harness;
};

QUICK_TEST_MAIN_WITH_SETUP(quillora_qml, Setup)
#include "tst_qml.moc"
