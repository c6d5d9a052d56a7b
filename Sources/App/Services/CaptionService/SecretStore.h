#pragma once

#include <QObject>
#include <QString>
#include <functional>

// Where the app keeps a secret (the caption service's key): by name, read and
// written asynchronously. Never in the settings file, never printed.
class SecretStore : public QObject
{
    Q_OBJECT
public:
    struct Answer
    {
        bool ok = false;
        QString value; // read: empty when nothing is stored under the name
        QString error; // when !ok: why, for the screen (never the secret)
    };
    using Completion = std::function<void(const Answer &)>;

    using QObject::QObject;

    // Completions run on this object's thread, never inside the call itself.
    virtual void read(const QString &name, Completion completion) = 0;
    virtual void write(const QString &name, const QString &value, Completion completion) = 0;
    virtual void remove(const QString &name, Completion completion) = 0;
};
