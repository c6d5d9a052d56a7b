#include "Bases/UiLanguage.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
// Qt reads the layout direction from this text in each installed translation:
// the right-to-left languages translate it as "RTL".
[[maybe_unused]] const char *const layoutDirection = QT_TRANSLATE_NOOP("QGuiApplication", "QT_LAYOUT_DIRECTION");

void addWithFallbacks(QStringList &out, QString name)
{
    // "ja_JP.UTF-8@modifier" → "ja_JP" → "ja"; "C" and "POSIX" mean English.
    name = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0).replace(QLatin1Char('-'), QLatin1Char('_'));
    if (name.isEmpty())
        return;
    if (name == QLatin1String("C") || name == QLatin1String("POSIX"))
        name = QStringLiteral("en");
    if (!out.contains(name))
        out.append(name);
    const QString language = name.section(QLatin1Char('_'), 0, 0);
    if (!out.contains(language))
        out.append(language);
}
// Whether the locale numbers are written in is "C" (or none): then they follow
// the language of the texts. Read from the variables, as Qt's own system
// locale reports the LANGUAGE list's first entry even when numbers are C's.
bool numbersHaveNoLocale()
{
    for (const char *variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (value.isEmpty())
            continue;
        const QString name = value.section(QLatin1Char('.'), 0, 0);
        return name == QLatin1String("C") || name == QLatin1String("POSIX");
    }
    return true;
}
} // namespace

QStringList UiLanguage::candidates()
{
    QStringList out;
    // LANGUAGE is a list of preferences; of the locale variables the first set one counts.
    for (const QString &name : qEnvironmentVariable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        addWithFallbacks(out, name);
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const QString value = qEnvironmentVariable(variable); !value.isEmpty()) {
            addWithFallbacks(out, value);
            break;
        }
    }
    return out;
}

QString UiLanguage::resourceFile(const QString &language)
{
    return QStringLiteral(":/i18n/quillora_%1.qm").arg(language);
}

QString UiLanguage::chosen(const QStringList &candidates)
{
    for (const QString &name : candidates) {
        // English is what the sources are written in: a later preference does not override it.
        if (name == QLatin1String("en") || name.startsWith(QLatin1String("en_")))
            return name == QLatin1String("en_XA") && QFile::exists(resourceFile(name)) ? name : QString();
        if (QFile::exists(resourceFile(name)))
            return name;
    }
    return {};
}

QString UiLanguage::install(QCoreApplication &app)
{
    static bool installed = false;
    static QString language;
    if (installed)
        return language;
    installed = true;
    language = chosen(candidates());
    if (language.isEmpty())
        return language;
    auto *translator = new QTranslator(&app);
    if (!translator->load(resourceFile(language))) {
        delete translator;
        language.clear();
        return language;
    }
    QCoreApplication::installTranslator(translator);
    // The pseudo-locale is for our own texts only: Qt's stay English and
    // numbers keep the locale's.
    if (language == QLatin1String("en_XA"))
        return language;
    // Qt's own texts (a file dialog's buttons, a network error the service
    // reply carries) in the same language, from the desktop's Qt translations
    // when they are installed; without them those few texts stay English.
    auto *qtTexts = new QTranslator(&app);
    if (qtTexts->load(QStringLiteral("qt_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts;
    // Numbers and dates in the language of the texts when the locale says
    // nothing of its own ("C", as LANGUAGE=de with LANG=C).
    if (numbersHaveNoLocale())
        QLocale::setDefault(QLocale(language));
    return language;
}
