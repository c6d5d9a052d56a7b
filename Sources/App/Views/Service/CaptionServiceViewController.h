#pragma once

#include "Bases/BaseViewController.h"

#include <QStringList>
#include <memory>

class Throttle;

// "Caption service": the user's own OpenAI-compatible service. The fields
// start from what is stored; the endpoint is checked as it is typed and kept
// only when it is an http(s) address; the key goes to the keyring (or the
// owner-only file, which the screen then says, with why) and belongs to the
// endpoint it was entered for: moving the endpoint to another server asks
// whether the key goes along (no answer clears it). "Load models" offers the
// service's list; "Test connection" sends one small request with a small photo and
// shows what came back; "Use the app's service" clears all three.
class CaptionServiceViewController : public BaseViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the app")
    Q_PROPERTY(QString endpoint READ endpoint NOTIFY formReset)
    Q_PROPERTY(QString model READ model NOTIFY formReset)
    Q_PROPERTY(QString key READ key NOTIFY formReset)
    Q_PROPERTY(QString endpointError READ endpointError NOTIFY stateChanged)
    Q_PROPERTY(bool insecureWarning READ insecureWarning NOTIFY stateChanged)
    Q_PROPERTY(QString keyNote READ keyNote NOTIFY stateChanged)
    /// The key's note is a fault (it could not be kept, read or removed).
    Q_PROPERTY(bool keyNoteIsWarning READ keyNoteIsWarning NOTIFY stateChanged)
    /// "Keep the key for <new address>?" while the endpoint moved away from the key's; empty otherwise.
    Q_PROPERTY(QString keyQuestion READ keyQuestion NOTIFY stateChanged)
    Q_PROPERTY(QString serviceNote READ serviceNote NOTIFY stateChanged)
    Q_PROPERTY(QStringList models READ models NOTIFY stateChanged)
    Q_PROPERTY(QString modelsMessage READ modelsMessage NOTIFY stateChanged)
    Q_PROPERTY(bool loadingModels READ loadingModels NOTIFY stateChanged)
    Q_PROPERTY(bool testing READ testing NOTIFY stateChanged)
    Q_PROPERTY(QString testResult READ testResult NOTIFY stateChanged)
    Q_PROPERTY(int testState READ testState NOTIFY stateChanged)
public:
    enum TestState { NotTested = 0, Testing = 1, Succeeded = 2, Failed = 3 };
    Q_ENUM(TestState)

    explicit CaptionServiceViewController(AppServices &services, QObject *parent = nullptr);
    ~CaptionServiceViewController() override;
    [[nodiscard]] QUrl viewSource() const override;

    [[nodiscard]] QString endpoint() const { return m_endpoint; }
    [[nodiscard]] QString model() const { return m_model; }
    [[nodiscard]] QString key() const { return m_key; }
    [[nodiscard]] QString endpointError() const { return m_endpointError; }
    [[nodiscard]] bool insecureWarning() const;
    [[nodiscard]] QString keyNote() const;
    [[nodiscard]] bool keyNoteIsWarning() const;
    [[nodiscard]] QString keyQuestion() const;
    [[nodiscard]] QString serviceNote() const;
    [[nodiscard]] QStringList models() const { return m_models; }
    [[nodiscard]] QString modelsMessage() const { return m_modelsMessage; }
    [[nodiscard]] bool loadingModels() const { return m_loadingModels; }
    [[nodiscard]] bool testing() const { return m_testState == Testing; }
    [[nodiscard]] QString testResult() const { return m_testResult; }
    [[nodiscard]] int testState() const { return m_testState; }

    // As typed: checked at once, nothing stored.
    Q_INVOKABLE void endpointEdited(const QString &text);
    Q_INVOKABLE void modelEdited(const QString &text) { m_model = text; }
    Q_INVOKABLE void keyEdited(const QString &text) { m_key = text; }
    // Editing finished: stored (the endpoint only when it is one).
    Q_INVOKABLE bool commitEndpoint();
    Q_INVOKABLE void commitModel();
    Q_INVOKABLE void commitKey();
    // The answers to keyQuestion. Leaving the screen without one clears the key.
    Q_INVOKABLE void keepKey();
    Q_INVOKABLE void dropKey();
    Q_INVOKABLE void loadModels();
    Q_INVOKABLE void pickModel(const QString &model);
    Q_INVOKABLE void testConnection();
    Q_INVOKABLE void useAppService();
    Q_INVOKABLE void backTapped();

Q_SIGNALS:
    void formReset();
    void stateChanged();

private:
    void commitAll();
    [[nodiscard]] QString effectiveEndpoint() const;
    [[nodiscard]] QString effectiveKey() const;
    [[nodiscard]] QString effectiveModel() const;

    QString m_endpoint, m_model, m_key;
    QString m_endpointError;
    QStringList m_models;
    QString m_modelsMessage;
    bool m_loadingModels = false;
    TestState m_testState = NotTested;
    QString m_testResult;
    quint64 m_testRun = 0;
    std::unique_ptr<Throttle> m_backThrottle;
};
