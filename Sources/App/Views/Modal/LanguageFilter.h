#pragma once

#include "Services/RemoteConfig/RemoteConfigModels.h"

#include <QList>
#include <QString>

// The language picker's search: an entry matches when the search text, upper-
// cased, occurs in "name - language", upper-cased (Unicode case mapping, no
// locale), as one contiguous piece. An empty text gives the whole list.
namespace LanguageFilter {

[[nodiscard]] QString searchedText(const CountryModel &country);
[[nodiscard]] QList<CountryModel> filter(const QList<CountryModel> &countries, const QString &text);

} // namespace LanguageFilter
