/*
 * Narrows a country list to the entries whose "name - language" text contains the search text
 * regardless of case, keeping the order of the list it was given.
 */
#include "Views/Modal/LanguageFilter.h"

QString LanguageFilter::searchedText(const CountryModel &country)
{
    return country.name + QStringLiteral(" - ") + country.language;
}

QList<CountryModel> LanguageFilter::filter(const QList<CountryModel> &countries, const QString &text)
{
    if (text.isEmpty())
        return countries;
    const QString wanted = text.toUpper();
    QList<CountryModel> out;
    for (const CountryModel &country : countries) {
        if (searchedText(country).toUpper().contains(wanted))
            out.append(country);
    }
    return out;
}
