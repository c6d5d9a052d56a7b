/*
 * Sets up the settings service on one PreferenceStore, names the default preferences file, hands
 * out write batches and turns the first-run switches on.
 */
#include "Services/Settings/UserDefaultService.h"

#include <QStandardPaths>

UserDefaultService::UserDefaultService(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_store(filePath)
{
}

QString UserDefaultService::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.conf");
}

std::unique_ptr<PreferenceStore::Batch> UserDefaultService::holdWrites()
{
    return std::make_unique<PreferenceStore::Batch>(m_store);
}

void UserDefaultService::applyFirstRunSwitchOn()
{
    if (captionOption.get().didSetSwitchValue)
        return;
    // Three changes, one flush: this runs before the first frame.
    const PreferenceStore::Batch batch(m_store);
    // Each change decodes the stored record again. The open batch lets it see the change before
    // it, so the three add up.
    captionOption.change([](CaptionOptionModel &m) { m.didSetSwitchValue = true; });
    captionOption.change([](CaptionOptionModel &m) { m.isEmoji = true; });
    captionOption.change([](CaptionOptionModel &m) { m.isHashtags = true; });
}
