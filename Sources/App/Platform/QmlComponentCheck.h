#pragma once

#include <QList>
#include <QString>

class QQmlEngine;

// Some QML the app needs only later, when a screen first shows. Loaded only
// then, a missing module shows up as a blank screen with no word of why; so at
// start the modules each such component imports are looked up (nothing is
// loaded), and a component with one missing gets
// one console line naming the Debian package to install.
namespace QmlComponentCheck {

struct Requirement
{
    QString feature;   // for the console line: "browsing files"
    QString qml;       // a component that imports what the feature needs
};

struct Outcome
{
    bool available = true;
    QString missingModule; // the first module the engine could not find
    QString package;       // the Debian package that installs it, when known
    QString error;         // the engine's own words
};

// The Debian 12 package that ships a QML module, or an empty string.
[[nodiscard]] QString debianPackageFor(const QString &module);

// Creates the component on `engine` and destroys it again.
[[nodiscard]] Outcome check(QQmlEngine &engine, const Requirement &requirement);

// What the screens load after start: effects, shapes, controls.
[[nodiscard]] QList<Requirement> laterComponents();

// The console line for a feature that is off.
[[nodiscard]] QString consoleLine(const Requirement &requirement, const Outcome &outcome);

} // namespace QmlComponentCheck
