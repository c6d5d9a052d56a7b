/*
 * Looks ids up in the lists the configuration holds at the moment of the call; hasOption()
 * searches what optionsOf() finds for the group.
 */
#include "App/CommandLine/WritingOptionFlags.h"

#include "Services/RemoteConfig/RemoteConfigManager.h"

#include <algorithm>

namespace CommandLine {

QList<OptionItem> optionsOf(RemoteConfigManager &config, const QString &group)
{
    for (const WritingOptionModel &g : config.writingOptionPublisher().value()) {
        if (g.id == group)
            return g.data;
    }
    // An unknown group gives the same empty list as a group without options, so hasOption() is
    // then false.
    return {};
}

bool hasOption(RemoteConfigManager &config, const QString &group, const QString &id)
{
    // Kept in a local because begin() and end() must come from the same list.
    const QList<OptionItem> items = optionsOf(config, group);
    return std::any_of(items.begin(), items.end(), [&id](const OptionItem &item) { return item.id == id; });
}

bool hasCountry(RemoteConfigManager &config, const QString &id)
{
    const QList<CountryModel> countries = config.countryListPublisher().value();
    return std::any_of(countries.begin(), countries.end(), [&id](const CountryModel &c) { return c.id == id; });
}

} // namespace CommandLine
