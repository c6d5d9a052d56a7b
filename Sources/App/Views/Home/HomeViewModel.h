#pragma once

#include "Bases/BaseViewModel.h"
#include "Services/Support/Error.h"

#include <functional>

class ModelManager;
class NetworkTimeService;
class RemoteConfigManager;
class UserDefaultService;

// The one shared view model of the home screen (also used by the photo strip,
// the option rows and the pickers): the daily allowance, the prompt and the
// caption generation.
class HomeViewModel : public BaseViewModel
{
    Q_OBJECT
public:
    HomeViewModel(UserDefaultService &userDefault, RemoteConfigManager &remoteConfig, ModelManager &modelManager,
                  NetworkTimeService &networkTime, QObject *parent = nullptr);

    // Brings the stored 24-hour window up to date with a network-time answer
    // (seconds since 1970, or the error). Runs on the next turn of the event
    // loop; the completion says whether a network time was available.
    void refreshDailyUsage(const Result<qint64> &answer, std::function<void(bool)> completion);
    // Asks for the network time and refreshes with the answer.
    void requestTimeAndRefresh(std::function<void(bool)> completion = {});

    // After a refresh: may a generation start?
    [[nodiscard]] bool checkUsageLeft() const;

    UserDefaultService &userDefault;

private:
    void applyRefresh(const Result<qint64> &answer, const std::function<void(bool)> &completion);

    RemoteConfigManager &m_remoteConfig;
    ModelManager &m_modelManager;
    NetworkTimeService &m_networkTime;
};
