#pragma once

#include "Services/RemoteConfig/RemoteConfigModels.h"

#include <QList>
#include <QString>

class RemoteConfigManager;

namespace CommandLine {

// What a command line gives for one of the app's writing options.
struct OptionGroup
{
    const char *flag;       // command-line option
    const char *group;      // the configuration's writing-option group
    const char *title;      // heading of `quillora options`
    const char *jsonName;   // key of `quillora options --format json`
};
inline constexpr OptionGroup Groups[] = {
    {"length", "length_option", "Lengths", "lengths"},
    {"mood", "tone_option", "Moods", "moods"},
    {"audience", "audience_option", "Audiences", "audiences"},
};


// The options of one of the configuration's writing-option groups.
QList<OptionItem> optionsOf(RemoteConfigManager &config, const QString &group);
[[nodiscard]] bool hasOption(RemoteConfigManager &config, const QString &group, const QString &id);
[[nodiscard]] bool hasCountry(RemoteConfigManager &config, const QString &id);

} // namespace CommandLine
