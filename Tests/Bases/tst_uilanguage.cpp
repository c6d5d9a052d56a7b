/*
 * Checks how the interface language is picked from the locale variables and what installing it
 * changes. Reading the variables into an ordered list of candidates and choosing a translation
 * from such a list are tested apart; the last case then goes from the variables to translated
 * texts and number formats on the running application.
 */
#include "Bases/UiLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QFile>
#include <QTest>

namespace {
// Sets the locale variables for one case and puts the caller's back afterwards.
class Environment
{
public:
    // Sets all four variables, so one that a case leaves empty is removed and cannot leak in from
    // the machine running the tests.
    Environment(const QString &language, const QString &lcAll, const QString &lcMessages, const QString &lang)
    {
        set("LANGUAGE", language);
        set("LC_ALL", lcAll);
        set("LC_MESSAGES", lcMessages);
        set("LANG", lang);
    }
    ~Environment()
    {
        for (const auto &[name, value] : m_saved) {
            // qgetenv() gives a null array for an unset variable and an empty one for a variable
            // set to nothing, so each is put back as it was.
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

private:
    void set(const char *name, const QString &value)
    {
        // The old value must be saved before the change. Only the name's pointer is stored, which
        // is fine for the string literals passed in.
        m_saved.emplace_back(name, qgetenv(name));
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    std::vector<std::pair<const char *, QByteArray>> m_saved;
};
} // namespace

class TestUiLanguage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void candidatesFollowTheDesktopsVariables_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("lcMessages");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("LANGUAGE list before the locale")
            << "de:fr" << "" << "" << "ja_JP.UTF-8" << QStringList{"de", "fr", "ja_JP", "ja"};
        // Only the first of the three that is set counts, so neither fr nor de appears.
        QTest::newRow("LC_ALL over LC_MESSAGES over LANG")
            << "" << "es_ES.UTF-8" << "fr_FR.UTF-8" << "de_DE.UTF-8" << QStringList{"es_ES", "es"};
        QTest::newRow("LC_MESSAGES when LC_ALL is unset")
            << "" << "" << "pt_BR.UTF-8" << "de_DE.UTF-8" << QStringList{"pt_BR", "pt"};
        QTest::newRow("encoding and modifier dropped, dash read as underscore")
            << "" << "" << "" << "ar-EG.UTF-8@latin" << QStringList{"ar_EG", "ar"};
        QTest::newRow("C and POSIX mean English")
            << "" << "C.UTF-8" << "" << "" << QStringList{"en"};
        QTest::newRow("nothing set") << "" << "" << "" << "" << QStringList{};
        // de_AT brings de with it, so the de in the list and the one derived from de_DE are both
        // dropped, leaving three names.
        QTest::newRow("no name twice") << "de_AT:de" << "de_DE" << "" << "" << QStringList{"de_AT", "de", "de_DE"};
    }
    void candidatesFollowTheDesktopsVariables()
    {
        QFETCH(QString, language);
        QFETCH(QString, lcAll);
        QFETCH(QString, lcMessages);
        QFETCH(QString, lang);
        QFETCH(QStringList, expected);
        // Must be a named object: a temporary would restore the variables before candidates()
        // reads them.
        const Environment environment(language, lcAll, lcMessages, lang);
        QCOMPARE(UiLanguage::candidates(), expected);
    }

    void theFirstBuiltInTranslationIsChosen_data()
    {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a region falls back to its language") << QStringList{"de_AT", "de"} << "de";
        QTest::newRow("Brazilian Portuguese by its region") << QStringList{"pt_BR", "pt"} << "pt_BR";
        QTest::newRow("a language without a translation is passed over") << QStringList{"nl_NL", "nl", "ja"} << "ja";
        QTest::newRow("English before a translation wins") << QStringList{"en_GB", "en", "fr"} << "";
        // The full name is matched before plain English can end the search.
        QTest::newRow("the pseudo-locale") << QStringList{"en_XA", "en"} << "en_XA";
        QTest::newRow("nothing known") << QStringList{"nl", "sv"} << "";
    }
    void theFirstBuiltInTranslationIsChosen()
    {
        QFETCH(QStringList, candidates);
        QFETCH(QString, expected);
        QCOMPARE(UiLanguage::chosen(candidates), expected);
    }

    // The app's own texts and Qt's (a file dialog's buttons) come in the same
    // language, and numbers follow it when the locale says nothing of its own.
    void installingTranslatesOurTextsAndQts()
    {
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm")))
            QFAIL("Qt's translations are not installed (qt6-translations-l10n)");
        // LANG is C, so German can come only from LANGUAGE.
        const Environment environment(QStringLiteral("de"), {}, {}, QStringLiteral("C"));
        // Acts on the whole application and is not undone here; this is the last slot, so no other
        // case runs after it.
        QCOMPARE(UiLanguage::install(*qApp), QStringLiteral("de"));
        QCOMPARE(QCoreApplication::translate("GenerateButton", "Generate Caption"), QStringLiteral("Bildtext erstellen"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
        // A default-constructed QLocale uses the application's default locale, so the German
        // separators show that it was changed too.
        QCOMPARE(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1.234,5"));
    }
};

QTEST_MAIN(TestUiLanguage)
#include "tst_uilanguage.moc"
