/*
 * Names the stored preferences as an enum and maps each case to the text it is stored under, in
 * the QLatin1String form PreferenceStore takes.
 */
#pragma once

#include <QLatin1String>

// Keys of the preference store. The stored key text is the case name.
enum class Key {
    // The numbers behind the cases are not what is stored, so their order is free to change.
    isFirstLaunch,
    isEnterBackground,
    isFirstHome,
    isFirstOpen,
    captionOption,
    idLogo,
    dailyUsage,
    ratingConfig,
    serviceEndpoint,
    serviceModel,
    networkChoice,
    serviceKey,
    networkTimeReference,
    windowPlacement,
};

[[nodiscard]] constexpr QLatin1String keyText(Key key)
{
    // Changing a text here cuts the app off from values already saved under the old one. Without a
    // default label, compilers can warn about a case left out.
    switch (key) {
    case Key::isFirstLaunch: return QLatin1String("isFirstLaunch");
    case Key::isEnterBackground: return QLatin1String("isEnterBackground");
    case Key::isFirstHome: return QLatin1String("isFirstHome");
    case Key::isFirstOpen: return QLatin1String("isFirstOpen");
    case Key::captionOption: return QLatin1String("captionOption");
    case Key::idLogo: return QLatin1String("idLogo");
    case Key::dailyUsage: return QLatin1String("dailyUsage");
    case Key::ratingConfig: return QLatin1String("ratingConfig");
    case Key::serviceEndpoint: return QLatin1String("serviceEndpoint");
    case Key::serviceModel: return QLatin1String("serviceModel");
    case Key::networkChoice: return QLatin1String("networkChoice");
    case Key::serviceKey: return QLatin1String("serviceKey");
    case Key::networkTimeReference: return QLatin1String("networkTimeReference");
    case Key::windowPlacement: return QLatin1String("windowPlacement");
    }
    // Reached only by a value that is none of the cases, such as one cast from a number; it gives
    // an empty text.
    return QLatin1String();
}
