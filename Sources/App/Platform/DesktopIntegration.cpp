/*
 * Writes the desktop entry, the icons and the default-handler line into the user's data and config
 * folders, and tells whether that can be done or whether an entry already sits beside the
 * executable. install() and applyAlternateIcon() both write icons before the entry that names
 * them, and every write goes through writeIfChanged(). install() carries on after a failed step
 * and reports one overall result, while applyAlternateIcon() stops at the first failure and
 * returns its reason. Nothing is remembered between calls; each one works from the files on disk.
 */
#include "Platform/DesktopIntegration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

namespace {
QString quotedExec(const QString &path)
{
    // Desktop entry Exec rules: an argument is quoted only when it holds a
    // reserved character. Many launchers (the generic xdg-open among them)
    // cannot run a quoted program at all, so a plain path stays plain.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    const bool needsQuotes = std::any_of(path.cbegin(), path.cend(), [](QChar c) { return reserved.contains(c); });
    QString escaped = path;
    // In an Exec line % begins a field code, so a literal one is doubled, quoted or not:
    // /opt/50%/app becomes /opt/50%%/app.
    escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
    if (!needsQuotes)
        return escaped;
    // Inside quotes ", `, $ and \ take a backslash, and the value's own string
    // escaping doubles every backslash once more.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\\\""))
        .replace(QLatin1Char('`'), QStringLiteral("\\\\`"))
        .replace(QLatin1Char('$'), QStringLiteral("\\\\$"));
    // Backslashes were replaced before the other characters, because the later replacements add
    // backslashes that must not be multiplied again. The path /a b/$x comes out as "/a b/\\$x",
    // quotes included.
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// True means the file now holds this content, whether it was written or was already the same.
bool writeIfChanged(const QString &path, const QByteArray &content)
{
    QFile existing(path);
    // A file that is missing or cannot be read fails to open here and goes on to be written.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return true;
    // QSaveFile does not create folders. If this fails, the open below fails as well and reports
    // it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content);
    // QSaveFile remembers a failed write: commit() then returns false and the old file stays as it
    // was.
    return file.commit();
}

// Adds one line under [Default Applications], keeping everything else. A
// handler the user already chose for the same type stays.
QByteArray withDefaultHandler(const QByteArray &mimeapps, const QByteArray &line)
{
    // The key keeps its '=', here "x-scheme-handler/vexlo=", so a longer type name that merely
    // begins the same does not match.
    const QByteArray key = line.left(line.indexOf('=') + 1);
    QList<QByteArray> lines = mimeapps.split('\n');
    // Text ending in a line break splits into a last empty entry. Dropping such entries lets an
    // appended line follow the text directly; the joins below put one line break back at the end.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Stays -1 until the section header is found, so the same key in an earlier section is passed
    // over.
    int section = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray trimmed = lines[i].trimmed();
        if (trimmed == "[Default Applications]") {
            section = i;
        } else if (section >= 0 && trimmed.startsWith('[')) {
            // The next header ends the section without a match, so the line goes in just before
            // it. With the section at index 0, one entry at 1 and the next header at 2, it is
            // inserted at 2.
            lines.insert(i, line);
            return lines.join('\n') + '\n';
        } else if (section >= 0 && trimmed.startsWith(key)) {
            // Returning the input untouched makes writeIfChanged() leave the file alone.
            return mimeapps; // already chosen, by us or by the user
        }
    }
    // Getting here means the section is either the last one or absent. If absent, a blank line and
    // the header come first; in both cases the line belongs at the end.
    if (section < 0)
        lines << QByteArray() << "[Default Applications]";
    lines << line;
    return lines.join('\n') + '\n';
}
} // namespace

QString DesktopIntegration::desktopEntry(const QString &executablePath, const QString &iconName)
{
    // Both values are filled in by one arg() call, so digits after a % in the path are not taken
    // for a place. %u is no place marker for arg() and stays in the entry, where the launcher puts
    // the URL.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quillora\n"
                          "Comment=Write social-media captions for your photos\n"
                          "Exec=%1 %u\n"
                          "Icon=%2\n"
                          "Terminal=false\n"
                          "Categories=Graphics;Photography;\n"
                          "MimeType=x-scheme-handler/vexlo;\n"
                          "StartupWMClass=quillora\n")
        .arg(quotedExec(executablePath), iconName);
}

namespace {
QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString entryPath()
{
    return dataHome() + QStringLiteral("/applications/") + QString::fromLatin1(DesktopIntegration::DesktopId)
           + QStringLiteral(".desktop");
}

QString iconPath(const QString &name)
{
    return dataHome() + QStringLiteral("/icons/hicolor/scalable/apps/") + name + QStringLiteral(".svg");
}

// Copies a bundled picture into the icon theme.
bool installIcon(const QString &resource, const QString &name)
{
    // The resource is opened first, so a missing one gives false and writes nothing.
    QFile icon(resource);
    return icon.open(QIODevice::ReadOnly) && writeIfChanged(iconPath(name), icon.readAll());
}
} // namespace

// "AppIcon_2" gives "app.quillora.Quillora.AppIcon_2"; the prefix keeps the file apart from other
// programs' icons in the shared theme folder.
QString DesktopIntegration::iconName(const QString &alternateIcon)
{
    return iconResource(alternateIcon).isEmpty() ? QString()
                                                 : QString::fromLatin1(DesktopId) + QLatin1Char('.') + alternateIcon;
}

QString DesktopIntegration::iconResource(const QString &alternateIcon)
{
    // The order matters: position plus one is the number in the file name, so "AppIcon_3" at index
    // 2 gives app_icon_3.svg.
    static const QStringList names{QStringLiteral("AppIcon_1"), QStringLiteral("AppIcon_2"), QStringLiteral("AppIcon_3")};
    const qsizetype index = names.indexOf(alternateIcon);
    return index < 0 ? QString() : QStringLiteral(":/images/app_icon_%1.svg").arg(index + 1);
}

bool DesktopIntegration::canWriteEntry()
{
    // An empty location would turn the entry's path into /applications/ at the file system root.
    if (dataHome().isEmpty())
        return false;
    const QString folder = QFileInfo(entryPath()).absolutePath();
    // Asking creates the folder if it is not there yet.
    if (!QDir().mkpath(folder))
        return false;
    // The folder is tested and not the entry, which may not exist yet; QSaveFile puts a temporary
    // file beside the target and renames it.
    return QFileInfo(folder).isWritable();
}

std::optional<QString> DesktopIntegration::applyAlternateIcon(const QString &executablePath, const QString &alternateIcon)
{
    const QString name = iconName(alternateIcon);
    // An empty name ends here too; only install() takes it to mean the app's own icon.
    if (name.isEmpty())
        return QStringLiteral("There is no icon named \"%1\"").arg(alternateIcon);
    if (!installIcon(iconResource(alternateIcon), name))
        return QStringLiteral("Could not write the icon to %1").arg(iconPath(name));
    if (!writeIfChanged(entryPath(), desktopEntry(executablePath, name).toUtf8()))
        return QStringLiteral("Could not write the desktop entry %1").arg(entryPath());
    return std::nullopt;
}

bool DesktopIntegration::isInstalled(const QString &executablePath)
{
    // For /usr/bin/quillora this looks for
    // /usr/bin/../share/applications/app.quillora.Quillora.desktop.
    const QDir bin = QFileInfo(executablePath).absoluteDir();
    return QFileInfo::exists(bin.filePath(QStringLiteral("../share/applications/") + QString::fromLatin1(DesktopId) +
                                          QStringLiteral(".desktop")));
}

bool DesktopIntegration::install(const QString &executablePath, const QString &alternateIcon)
{
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dataHome().isEmpty() || configHome.isEmpty())
        return false;
    const QString id = QString::fromLatin1(DesktopId);
    // Empty for an unknown name as well, in which case the entry falls back to the app's own icon.
    const QString chosen = iconName(alternateIcon);

    bool ok = installIcon(QStringLiteral(":/images/app_icon.svg"), id);
    // &= evaluates its right side even when ok is already false, so one failed step does not keep
    // the later ones from being tried.
    if (!chosen.isEmpty())
        ok &= installIcon(iconResource(alternateIcon), chosen);
    ok &= writeIfChanged(entryPath(), desktopEntry(executablePath, chosen.isEmpty() ? id : chosen).toUtf8());

    const QString mimeappsPath = configHome + QStringLiteral("/mimeapps.list");
    QFile mimeapps(mimeappsPath);
    // Without a mimeapps.list the text is empty, and withDefaultHandler() starts a new section.
    const QByteArray current = mimeapps.open(QIODevice::ReadOnly) ? mimeapps.readAll() : QByteArray();
    mimeapps.close();
    ok &= writeIfChanged(mimeappsPath,
                         withDefaultHandler(current, "x-scheme-handler/vexlo=" + id.toUtf8() + ".desktop"));
    return ok;
}
