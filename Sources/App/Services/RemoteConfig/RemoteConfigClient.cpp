/*
 * Reads text as a truth value by whole match; surrounding spaces make it false.
 */
#include "Services/RemoteConfig/RemoteConfigClient.h"

bool RemoteConfigClient::isTruthy(const QString &text)
{
    const QString t = text.toLower();
    return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("yes") || t == QLatin1String("on");
}
