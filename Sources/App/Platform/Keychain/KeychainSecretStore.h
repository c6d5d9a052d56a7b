#pragma once

#include "Services/CaptionService/SecretStore.h"

// Secrets in the desktop's keyring through the Secret Service API (GNOME
// Keyring, KWallet, KeePassXC…), under the service name "Quillora". Fails
// with an error when no keyring answers on the session bus.
class KeychainSecretStore : public SecretStore
{
    Q_OBJECT
public:
    explicit KeychainSecretStore(QString service, QObject *parent = nullptr);

    void read(const QString &name, Completion completion) override;
    void write(const QString &name, const QString &value, Completion completion) override;
    void remove(const QString &name, Completion completion) override;

private:
    QString m_service;
};
