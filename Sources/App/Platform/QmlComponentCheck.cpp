/*
 * Looks up, without loading anything, whether the QML modules named in a component's import lines
 * are installed, and words the console line for one that is not. laterComponents supplies QML
 * texts, check scans each for imports and searches the engine's import paths, and debianPackageFor
 * turns the first missing module into a package name. consoleLine then formats the outcome. No
 * state is kept between calls apart from constant tables.
 */
#include "Platform/QmlComponentCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>
#include <algorithm>
#include <QRegularExpression>

QString QmlComponentCheck::debianPackageFor(const QString &module)
{
    // The first match wins, so a longer name must stand before its own prefix. With QtQuick moved
    // to the top, QtQuick.Layouts would be answered with qml6-module-qtquick.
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
        // The added dot keeps the match on whole name parts: QtQuick.Controls.Basic falls under
        // QtQuick.Controls, but QtQuick3D does not fall under QtQuick.
        if (module == name || module.startsWith(name + QLatin1Char('.')))
            return package;
    }
    // An empty result means the module is not in the table; consoleLine then falls back to the
    // error text.
    return QString();
}

QmlComponentCheck::Outcome QmlComponentCheck::check(QQmlEngine &engine, const Requirement &requirement)
{
    // Each module the component imports must be installed: its qmldir in one
    // of the engine's import paths. Nothing is compiled or made, so the check
    // loads no plugin (an effect made here would set up a GL context and its
    // driver at start, for nothing).
    static const QRegularExpression importLine(QStringLiteral("^\\s*import\\s+([A-Za-z_][A-Za-z0-9_.]*)"),
                                               QRegularExpression::MultilineOption);
    const QStringList paths = engine.importPathList();
    Outcome outcome;
    // Only the module name is captured, so a version or an "as" alias after it is ignored. An
    // import of a quoted path does not match, since the name must begin with a letter or
    // underscore.
    for (auto it = importLine.globalMatch(requirement.qml); it.hasNext();) {
        const QString module = it.next().captured(1);
        // Dots become folders: QtQuick.Controls.Basic is looked up as
        // QtQuick/Controls/Basic/qmldir under each import path.
        const QString relative = QString(module).replace(QLatin1Char('.'), QLatin1Char('/')) + QStringLiteral("/qmldir");
        const bool installed = std::any_of(paths.begin(), paths.end(), [&relative](QString path) {
            if (path.startsWith(QStringLiteral("qrc:")))
                path = path.mid(3); // "qrc:/x" is the resource ":/x"
            return QFileInfo::exists(QDir(path).filePath(relative));
        });
        // The search stops at the first missing module, so an outcome names one module even when
        // several are absent.
        if (!installed) {
            outcome.available = false;
            outcome.missingModule = module;
            outcome.package = debianPackageFor(module);
            outcome.error = QStringLiteral("module \"%1\" is not installed").arg(module);
            return outcome;
        }
    }
    // Reached when each import was found, or when the text has none; the outcome keeps its default
    // of available.
    return outcome;
}

QList<QmlComponentCheck::Requirement> QmlComponentCheck::laterComponents()
{
    // check reads only the import lines of these texts; the items in the bodies are never created.
    return {
        {QStringLiteral("blur effects"),
         QStringLiteral("import QtQuick\nimport Qt5Compat.GraphicalEffects\nItem { FastBlur { } }\n")},
        {QStringLiteral("drawn shapes"), QStringLiteral("import QtQuick\nimport QtQuick.Shapes\nShape { }\n")},
        {QStringLiteral("menus and sheets"),
         QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Basic\nItem { Menu { } Drawer { } }\n")},
    };
}

QString QmlComponentCheck::consoleLine(const Requirement &requirement, const Outcome &outcome)
{
    if (!outcome.package.isEmpty())
        return QStringLiteral("Quillora: %1 will not show: the QML module %2 is missing; install the Debian package %3")
            .arg(requirement.feature, outcome.missingModule, outcome.package);
    return QStringLiteral("Quillora: %1 will not show: %2").arg(requirement.feature, outcome.error);
}
