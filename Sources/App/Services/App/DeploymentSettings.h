#pragma once

#include <QString>
#include <QUrl>

// Where this deployment finds its services. Defaults are chosen at build time
// (CMake cache variables); environment variables override them at run time.
// None of this is ever typed in the app.
struct DeploymentSettings
{
    QUrl configUrl;       // QUILLORA_CONFIG_URL: https:, http:, file: or qrc:
    QUrl configStreamUrl; // QUILLORA_CONFIG_STREAM_URL: Server-Sent-Events stream, optional
    QString ntpHost;      // QUILLORA_NTP_HOST
    quint16 ntpPort = 123;  // QUILLORA_NTP_PORT
    QString localApiKey;  // QUILLORA_LOCAL_API_KEY: the key used when the configuration says so
                          // (taken out of the environment once read: no program the app starts gets it)
    QString appStoreId;   // used in store and review links
    QUrl appListUrl;      // QUILLORA_DATA_APP: the "OUR APPS" rows (file: or qrc:)
    QUrl aboutListUrl;    // QUILLORA_DATA_ABOUT: the "ABOUT" rows (file: or qrc:)
    QString supportEmail; // QUILLORA_SUPPORT_EMAIL: where feedback mail goes
    QUrl publicPageUrl;   // QUILLORA_PUBLIC_PAGE_URL: the app's public page, shared by "Share"

    static DeploymentSettings fromEnvironment();
};
