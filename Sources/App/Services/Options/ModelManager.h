#pragma once

#include "Bases/Reactive/ValueRelay.h"

#include <QString>

// Live option state several screens watch: the ids the pickers just stored,
// and the generations left in the current daily window.
class ModelManager
{
public:
    virtual ~ModelManager() = default;

    virtual ValueRelay<QString> &updateOptionTonePublisher() = 0;
    virtual ValueRelay<QString> &updateOptionTargetAudiencesPublisher() = 0;
    virtual ValueRelay<QString> &updateOptionLanguagePublisher() = 0;
    virtual ValueRelay<qint64> &usageLeftPublisher() = 0;

    // Store the id in the saved options first, then publish it.
    virtual void updateTone(const QString &id) = 0;
    virtual void updateTargetAudience(const QString &id) = 0;
    virtual void updateLanguage(const QString &id) = 0;
    // Recompute the generations left and publish them.
    virtual void updateUsageLeft() = 0;
};
