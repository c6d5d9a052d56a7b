#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QCoreApplication;
class QTranslator;

// The language the app's own texts are shown in: the desktop's, as LANGUAGE,
// LC_ALL, LC_MESSAGES and LANG name it, from the translations built into the
// app. English is the source language; a text with no translation stays English.
class UiLanguage
{
public:
    // Names to try, most wanted first ("de_DE.UTF-8" gives "de_DE", "de").
    [[nodiscard]] static QStringList candidates();
    // The first candidate a translation is built in for, empty for English.
    [[nodiscard]] static QString chosen(const QStringList &candidates);
    // Loads and installs the chosen translation into the application, once;
    // returns the language installed (empty: English).
    static QString install(QCoreApplication &app);
    // Where the compiled translations are kept.
    [[nodiscard]] static QString resourceFile(const QString &language);
};
