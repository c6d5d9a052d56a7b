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
    escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
    if (!needsQuotes)
        return escaped;
    // Inside quotes ", `, $ and \ take a backslash, and the value's own string
    // escaping doubles every backslash once more.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\\\""))
        .replace(QLatin1Char('`'), QStringLiteral("\\\\`"))
        .replace(QLatin1Char('$'), QStringLiteral("\\\\$"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

bool writeIfChanged(const QString &path, const QByteArray &content)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content);
    return file.commit();
}

// Adds one line under [Default Applications], keeping everything else. A
// handler the user already chose for the same type stays.
QByteArray withDefaultHandler(const QByteArray &mimeapps, const QByteArray &line)
{
    const QByteArray key = line.left(line.indexOf('=') + 1);
    QList<QByteArray> lines = mimeapps.split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    int section = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray trimmed = lines[i].trimmed();
        if (trimmed == "[Default Applications]") {
            section = i;
        } else if (section >= 0 && trimmed.startsWith('[')) {
            lines.insert(i, line);
            return lines.join('\n') + '\n';
        } else if (section >= 0 && trimmed.startsWith(key)) {
            return mimeapps; // already chosen, by us or by the user
        }
    }
    if (section < 0)
        lines << QByteArray() << "[Default Applications]";
    lines << line;
    return lines.join('\n') + '\n';
}
} // namespace

QString DesktopIntegration::desktopEntry(const QString &executablePath)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quillora\n"
                          "Comment=Write social-media captions for your photos\n"
                          "Exec=%1 %u\n"
                          "Icon=%2\n"
                          "Terminal=false\n"
                          "Categories=Graphics;Utility;\n"
                          "MimeType=x-scheme-handler/vexlo;\n"
                          "StartupWMClass=quillora\n")
        .arg(quotedExec(executablePath), QString::fromLatin1(DesktopId));
}

bool DesktopIntegration::install(const QString &executablePath)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dataHome.isEmpty() || configHome.isEmpty())
        return false;
    const QString id = QString::fromLatin1(DesktopId);

    bool ok = writeIfChanged(dataHome + QStringLiteral("/applications/") + id + QStringLiteral(".desktop"),
                             desktopEntry(executablePath).toUtf8());

    QFile icon(QStringLiteral(":/images/app_icon.svg"));
    if (icon.open(QIODevice::ReadOnly))
        ok &= writeIfChanged(dataHome + QStringLiteral("/icons/hicolor/scalable/apps/") + id + QStringLiteral(".svg"),
                             icon.readAll());

    const QString mimeappsPath = configHome + QStringLiteral("/mimeapps.list");
    QFile mimeapps(mimeappsPath);
    const QByteArray current = mimeapps.open(QIODevice::ReadOnly) ? mimeapps.readAll() : QByteArray();
    mimeapps.close();
    ok &= writeIfChanged(mimeappsPath,
                         withDefaultHandler(current, "x-scheme-handler/vexlo=" + id.toUtf8() + ".desktop"));
    return ok;
}
