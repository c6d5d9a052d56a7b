#include "Platform/QmlComponentCheck.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>

QString QmlComponentCheck::debianPackageFor(const QString &module)
{
    static const QList<QPair<QString, QString>> packages = {
        {QStringLiteral("Qt.labs.folderlistmodel"), QStringLiteral("qml6-module-qt-labs-folderlistmodel")},
        {QStringLiteral("QtQuick.Dialogs"), QStringLiteral("qml6-module-qtquick-dialogs")},
        {QStringLiteral("QtQuick.Layouts"), QStringLiteral("qml6-module-qtquick-layouts")},
        {QStringLiteral("QtQuick.Controls"), QStringLiteral("qml6-module-qtquick-controls")},
        {QStringLiteral("QtQuick.Templates"), QStringLiteral("qml6-module-qtquick-templates")},
        {QStringLiteral("QtQuick.Window"), QStringLiteral("qml6-module-qtquick-window")},
        {QStringLiteral("QtQuick.Shapes"), QStringLiteral("qml6-module-qtquick-shapes")},
        {QStringLiteral("Qt5Compat.GraphicalEffects"), QStringLiteral("qml6-module-qt5compat-graphicaleffects")},
        {QStringLiteral("QtQml.WorkerScript"), QStringLiteral("qml6-module-qtqml-workerscript")},
        {QStringLiteral("QtQuick"), QStringLiteral("qml6-module-qtquick")},
    };
    // The longest known prefix: QtQuick.Dialogs.quickimpl comes with QtQuick.Dialogs.
    for (const auto &[name, package] : packages) {
        if (module == name || module.startsWith(name + QLatin1Char('.')))
            return package;
    }
    return QString();
}

QmlComponentCheck::Outcome QmlComponentCheck::check(QQmlEngine &engine, const Requirement &requirement)
{
    QQmlComponent component(&engine);
    component.setData(requirement.qml.toUtf8(), QUrl(QStringLiteral("qrc:/quillora-check/%1.qml").arg(requirement.feature)));
    // Compiling is enough: it resolves every import and type, down to the
    // modules the types' own files import. Nothing is made: an effect made here
    // would set up a GL context (and its driver) at start for nothing.
    Outcome outcome;
    if (component.isReady())
        return outcome;
    outcome.available = false;
    outcome.error = component.errorString().trimmed();
    static const QRegularExpression notInstalled(QStringLiteral("module \"([^\"]+)\" is not installed"));
    const QRegularExpressionMatch match = notInstalled.match(outcome.error);
    if (match.hasMatch()) {
        outcome.missingModule = match.captured(1);
        outcome.package = debianPackageFor(outcome.missingModule);
    }
    return outcome;
}

QList<QmlComponentCheck::Requirement> QmlComponentCheck::laterComponents()
{
    return {
        {QStringLiteral("blur effects"),
         QStringLiteral("import QtQuick\nimport Qt5Compat.GraphicalEffects\nItem { FastBlur { } }\n")},
        {QStringLiteral("drawn shapes"), QStringLiteral("import QtQuick\nimport QtQuick.Shapes\nShape { }\n")},
        {QStringLiteral("menus and sheets"),
         QStringLiteral("import QtQuick\nimport QtQuick.Controls\nItem { Menu { } Drawer { } }\n")},
    };
}

QString QmlComponentCheck::consoleLine(const Requirement &requirement, const Outcome &outcome)
{
    if (!outcome.package.isEmpty())
        return QStringLiteral("Quillora: %1 will not show: the QML module %2 is missing; install the Debian package %3")
            .arg(requirement.feature, outcome.missingModule, outcome.package);
    return QStringLiteral("Quillora: %1 will not show: %2").arg(requirement.feature, outcome.error);
}
