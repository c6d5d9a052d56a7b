#pragma once

#include "Services/CaptionService/SecretStore.h"

// Secrets as files readable by their owner only (0600, in a 0700 folder),
// written to a temporary file first and renamed into place, so a crash leaves
// the old secret or the new one. For desktops where no keyring answers.
class FileSecretStore : public SecretStore
{
    Q_OBJECT
public:
    explicit FileSecretStore(QString folder, QObject *parent = nullptr);

    void read(const QString &name, Completion completion) override;
    void write(const QString &name, const QString &value, Completion completion) override;
    void remove(const QString &name, Completion completion) override;

    [[nodiscard]] QString pathOf(const QString &name) const;

private:
    void answerLater(Completion completion, Answer answer);

    QString m_folder;
};
