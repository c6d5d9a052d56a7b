#pragma once

#include "Platform/WindowPlacement.h"
#include "Services/Settings/PreferenceStore.h"
#include "Services/Settings/StoredModels.h"
#include "Services/Settings/UserDefaultWrapper.h"

#include <QObject>
#include <memory>

// The app's only persistent state: a few flags and three small records, each
// stored as JSON text under its key (see Key). One instance is shared by the
// whole app; it caches nothing, so every read goes to the store.
class UserDefaultService : public QObject
{
    Q_OBJECT
public:
    explicit UserDefaultService(const QString &filePath, QObject *parent = nullptr);

    // Where the app keeps its preferences (under QStandardPaths' config location).
    static QString defaultFilePath();

    // On the first run the emoji and hashtag switches start on; afterwards they
    // keep whatever the user chose. Three successive writes, as separate changes,
    // on disk together when this returns, or when a batch held open around it
    // (holdWrites) closes.
    void applyFirstRunSwitchOn();

    // While the returned batch lives, writes are read back at once but reach
    // the file together when it goes (see PreferenceStore::Batch). It must go
    // before this service does.
    [[nodiscard]] std::unique_ptr<PreferenceStore::Batch> holdWrites();

    [[nodiscard]] QString filePath() const { return m_store.filePath(); }
    // The raw stored text of an entry, or nothing: for diagnostics and tests.
    [[nodiscard]] std::optional<QString> storedText(Key key) const { return m_store.text(keyText(key)); }

private:
    PreferenceStore m_store;

public:
    UserDefaultWrapper<bool> isFirstLaunch{m_store, Key::isFirstLaunch, true};
    UserDefaultWrapper<bool> isFirstHome{m_store, Key::isFirstHome, true};
    UserDefaultWrapper<bool> isEnterBackground{m_store, Key::isEnterBackground, false};
    UserDefaultWrapper<bool> isFirstOpen{m_store, Key::isFirstOpen, true};
    UserDefaultWrapper<CaptionOptionModel> captionOption{m_store, Key::captionOption, CaptionOptionModel{}};
    UserDefaultWrapper<RatingModel> ratingConfig{m_store, Key::ratingConfig, RatingModel{}};
    UserDefaultWrapper<QString> idLogo{m_store, Key::idLogo, QString()};
    UserDefaultWrapper<DailyUsageModel> dailyUsage{m_store, Key::dailyUsage, DailyUsageModel{}};
    // The user's own caption service (its key lives in a SecretStore, never here).
    UserDefaultWrapper<QString> serviceEndpoint{m_store, Key::serviceEndpoint, QString()};
    UserDefaultWrapper<QString> serviceModel{m_store, Key::serviceModel, QString()};
    // Which networks get a badge, and the user's server limits (Settings → Networks).
    UserDefaultWrapper<NetworkChoiceModel> networkChoice{m_store, Key::networkChoice, NetworkChoiceModel{}};
    // Where the key is kept and which address it belongs to (never the key itself).
    UserDefaultWrapper<ServiceKeyModel> serviceKey{m_store, Key::serviceKey, ServiceKeyModel{}};
    // The last network time believed, so the first answer of a run is checked too.
    UserDefaultWrapper<NetworkTimeReferenceModel> networkTimeReference{m_store, Key::networkTimeReference,
                                                                       NetworkTimeReferenceModel{}};
    // How the desktop window was left on each screen (AppDelegate keeps it).
    UserDefaultWrapper<WindowPlacement::Memory> windowPlacement{m_store, Key::windowPlacement, WindowPlacement::Memory{}};
};
