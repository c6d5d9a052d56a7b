#include "Services/App/DeploymentSettings.h"

#include "BuildConfig.h"

namespace {
QString setting(const char *variable, const char *fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

// The key leaves the environment the first time it is read: every program
// the app starts (xdg-open, the browser, the mail program) inherits the
// environment. Kept here for later reads in this process.
QString takenLocalApiKey()
{
    static const QString key = [] {
        const QString value = qEnvironmentVariable("QUILLORA_LOCAL_API_KEY");
        qunsetenv("QUILLORA_LOCAL_API_KEY");
        return value;
    }();
    return key;
}
} // namespace

DeploymentSettings DeploymentSettings::fromEnvironment()
{
    DeploymentSettings s;
    s.configUrl = QUrl(setting("QUILLORA_CONFIG_URL", QUILLORA_DEFAULT_CONFIG_URL));
    s.configStreamUrl = QUrl(setting("QUILLORA_CONFIG_STREAM_URL", QUILLORA_DEFAULT_CONFIG_STREAM_URL));
    s.ntpHost = setting("QUILLORA_NTP_HOST", QUILLORA_DEFAULT_NTP_HOST);
    bool ok = false;
    const uint port = qEnvironmentVariable("QUILLORA_NTP_PORT").toUInt(&ok);
    s.ntpPort = (ok && port > 0 && port < 65536) ? quint16(port) : quint16(QUILLORA_DEFAULT_NTP_PORT);
    const QString localApiKey = takenLocalApiKey();
    s.localApiKey = localApiKey.isEmpty() ? QString::fromUtf8(QUILLORA_DEFAULT_LOCAL_API_KEY) : localApiKey;
    s.appStoreId = QStringLiteral(QUILLORA_APP_STORE_ID);
    s.appListUrl = QUrl(setting("QUILLORA_DATA_APP", QUILLORA_DEFAULT_DATA_APP));
    s.aboutListUrl = QUrl(setting("QUILLORA_DATA_ABOUT", QUILLORA_DEFAULT_DATA_ABOUT));
    s.supportEmail = setting("QUILLORA_SUPPORT_EMAIL", QUILLORA_DEFAULT_SUPPORT_EMAIL);
    s.publicPageUrl = QUrl(setting("QUILLORA_PUBLIC_PAGE_URL", QUILLORA_DEFAULT_PUBLIC_PAGE_URL));
    return s;
}
