#pragma once

#include "Services/CaptionService/SecretStore.h"

#include <QHash>

// A keyring (or secret file) in memory for tests: it answers later, through
// the event loop, as the real ones do, and fails on demand with a reason.
class FakeSecretStore : public SecretStore
{
    Q_OBJECT
public:
    using SecretStore::SecretStore;

    void read(const QString &name, Completion completion) override;
    void write(const QString &name, const QString &value, Completion completion) override;
    void remove(const QString &name, Completion completion) override;

    QHash<QString, QString> entries;
    // Non-empty: calls of that kind fail with this reason and change nothing.
    QString readError, writeError, removeError;
    int reads = 0, writes = 0, removals = 0;

private:
    void answerLater(Completion completion, const Answer &answer);
};
