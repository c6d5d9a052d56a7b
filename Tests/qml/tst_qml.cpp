#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// Runs every QML test of this folder with the app's module importable and the
// app's font and style, at the design window of 393 × 852.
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
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }
};

QUICK_TEST_MAIN_WITH_SETUP(quillora_qml, Setup)
#include "tst_qml.moc"
