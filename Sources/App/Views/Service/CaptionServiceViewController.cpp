/*
 * Keeps a form's typed text apart from the stored settings and tries the service out with what is
 * stored. Edits change the m_ fields only; the commit methods pass them to the shared
 * CaptionServiceSettings, whose changed signal leads back to stateChanged. The effective methods
 * fill an empty endpoint or model from the remote configuration, and the two probes commit the
 * form first, then send those values. formReset tells the view to read the three text fields
 * again, stateChanged everything else, so plain typing does not rewrite the field being typed in.
 */
#include "Views/Service/CaptionServiceViewController.h"

#include "Bases/NavigationController.h"
#include "Bases/Reactive/Throttle.h"
#include "Services/AppServices.h"
#include "Services/CaptionService/CaptionServiceSettings.h"
#include "Services/CaptionService/ServiceProbe.h"
#include "Services/Generation/ServiceRequest.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Support/Console.h"

#include <QPointer>

CaptionServiceViewController::CaptionServiceViewController(AppServices &services, QObject *parent)
    : BaseViewController(services, parent)
    , m_backThrottle(std::make_unique<Throttle>(services.scheduler(), ThrottleWindow::Tap, this))
{
    CaptionServiceSettings &settings = services.captionService();
    // Loaded before the fields are copied, so the form starts from the stored values.
    settings.load();
    m_endpoint = settings.endpoint();
    m_model = settings.model();
    m_key = settings.key();
    // The key may still be on its way from the keyring.
    connect(&settings, &CaptionServiceSettings::changed, this, [this] {
        // Reached through this, because plain services would name the constructor's parameter,
        // which the lambda does not capture.
        CaptionServiceSettings &current = this->services.captionService();
        // Only an empty field is filled: a key the user has begun to type is not replaced by one
        // that arrives late.
        if (m_key.isEmpty() && !current.key().isEmpty()) {
            m_key = current.key();
            Q_EMIT formReset();
        }
        Q_EMIT stateChanged();
    });
}

// Defined here, where Throttle is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
CaptionServiceViewController::~CaptionServiceViewController() = default;

QUrl CaptionServiceViewController::viewSource() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillora/CaptionServiceView.qml"));
}

bool CaptionServiceViewController::insecureWarning() const
{
    // Judges the text as typed, not the stored address, and stays silent while that text has an
    // error, so the two messages do not show together.
    return m_endpointError.isEmpty() && CaptionServiceSettings::travelsUnencrypted(m_endpoint);
}

QString CaptionServiceViewController::keyNote() const
{
    const CaptionServiceSettings &settings = services.captionService();
    // A problem comes before the place: while there is one, the note does not say where the key is
    // kept.
    if (!settings.keyProblem().isEmpty())
        return settings.keyProblem();
    switch (settings.keyPlace()) {
    case CaptionServiceSettings::KeyPlace::Keyring:
        return tr("The key is kept in your desktop's keyring.");
    case CaptionServiceSettings::KeyPlace::File:
        return tr("No keyring answered: the key is kept in a file only you can read.");
    case CaptionServiceSettings::KeyPlace::None:
        break;
    }
    return tr("Leave empty for a local service without a key.");
}

bool CaptionServiceViewController::keyNoteIsWarning() const
{
    return !services.captionService().keyProblem().isEmpty();
}

QString CaptionServiceViewController::keyQuestion() const
{
    const CaptionServiceSettings &settings = services.captionService();
    if (!settings.keyAwaitsDecision())
        return {};
    // Both origins go into one arg call, which replaces the markers in a single pass, so a percent
    // sign in the first cannot be taken for the second marker.
    return tr("The key was entered for %1. Keep it for %2?")
        .arg(settings.keyOrigin(), ServiceRequest::origin(QUrl(settings.endpoint())));
}

QString CaptionServiceViewController::serviceNote() const
{
    const CaptionServiceSettings &settings = services.captionService();
    // The daily allowance bounds the app's own service only: with an endpoint
    // of the user's, this is where the screens say so.
    if (!settings.endpoint().isEmpty())
        return tr("Captions are written by your own service: no daily limit, no network time needed.");
    const bool own = !settings.model().isEmpty() || !settings.key().isEmpty();
    return own ? tr("Captions are written by your own service.")
               : tr("Captions are written by the app's service.");
}

void CaptionServiceViewController::endpointEdited(const QString &text)
{
    m_endpoint = text;
    m_endpointError = CaptionServiceSettings::endpointProblem(text);
    Q_EMIT stateChanged();
}

bool CaptionServiceViewController::commitEndpoint()
{
    // Checked again here, since a commit can come without an edit before it.
    m_endpointError = CaptionServiceSettings::endpointProblem(m_endpoint);
    CaptionServiceSettings &settings = services.captionService();
    const bool stored = settings.setEndpoint(m_endpoint);
    // An accepted empty address means the user removed it. m_key has to be emptied too: in
    // commitAll, commitKey runs next and would store the old key again.
    if (stored && settings.endpoint().isEmpty() && !m_key.isEmpty()) {
        m_key.clear(); // the key went with the address
        Q_EMIT formReset();
    }
    Q_EMIT stateChanged();
    return stored;
}

void CaptionServiceViewController::commitModel()
{
    // Compared without outer spaces: " abc " over a stored "abc" writes nothing.
    if (m_model.trimmed() != services.captionService().model())
        services.captionService().setModel(m_model);
}

void CaptionServiceViewController::commitKey()
{
    // A key that could not be kept says so in keyNote (changed() follows).
    if (m_key.trimmed() != services.captionService().key())
        services.captionService().setKey(m_key);
}

void CaptionServiceViewController::keepKey()
{
    services.captionService().keepKeyForEndpoint();
}

void CaptionServiceViewController::dropKey()
{
    services.captionService().setKey(QString());
    // Emptied by hand, because the changed handler only fills an empty field and does not clear a
    // filled one.
    m_key.clear();
    Q_EMIT formReset();
    Q_EMIT stateChanged();
}

void CaptionServiceViewController::commitAll()
{
    // The endpoint goes first, because a key belongs to the address it was entered for and
    // commitEndpoint may empty m_key. A refused address does not stop the other two from being
    // stored.
    commitEndpoint();
    commitModel();
    commitKey();
}

QString CaptionServiceViewController::effectiveEndpoint() const
{
    // Reads the stored address, not the typed one, so callers commit the form first.
    const QString own = services.captionService().endpoint();
    return own.isEmpty() ? services.remoteConfig().apiEndpointPublisher().value() : own;
}

QString CaptionServiceViewController::effectiveModel() const
{
    const QString own = services.captionService().model();
    return own.isEmpty() ? services.remoteConfig().serverModelPublisher().value() : own;
}

QString CaptionServiceViewController::effectiveKey() const
{
    RemoteConfigManager &config = services.remoteConfig();
    // keyFor gets the address the request goes to along with the app's own key: the deployment's
    // local one if the configuration says so, otherwise the one from the configuration.
    return services.captionService().keyFor(effectiveEndpoint(), config.isUsingLocalKeyPublisher().value()
                                                                      ? services.deployment().localApiKey
                                                                      : config.apiKeyPublisher().value());
}

void CaptionServiceViewController::loadModels()
{
    // One request at a time; the flag falls again only in the callback, on success and error
    // alike.
    if (m_loadingModels)
        return;
    commitAll();
    m_loadingModels = true;
    m_modelsMessage.clear();
    Q_EMIT stateChanged();
    // The answer may come after the screen is gone; the QPointer is null by then and the callback
    // returns without touching it.
    QPointer<CaptionServiceViewController> self(this);
    services.serviceProbe().loadModels(effectiveEndpoint(), effectiveKey(),
                                       [self](const QStringList &models, const QString &error) {
                                           if (!self)
                                               return;
                                           self->m_loadingModels = false;
                                           self->m_models = models;
                                           // A server without the list leaves the field free.
                                           self->m_modelsMessage = error.isEmpty() ? QString()
                                                                                   : tr("No model list: %1").arg(error);
                                           Q_EMIT self->stateChanged();
                                       });
}

void CaptionServiceViewController::pickModel(const QString &model)
{
    // Stored at once, without waiting for commitModel; formReset then shows the choice in the text
    // field.
    m_model = model;
    services.captionService().setModel(model);
    Q_EMIT formReset();
}

void CaptionServiceViewController::testConnection()
{
    if (m_testState == Testing)
        return;
    commitAll();
    // commitAll has just refreshed the error. Without this stop the test would run against the
    // effective address, which is not the one on screen, and report on the wrong service.
    if (!m_endpointError.isEmpty()) {
        m_testState = Failed;
        m_testResult = m_endpointError;
        Q_EMIT stateChanged();
        return;
    }
    m_testState = Testing;
    m_testResult = tr("Testing…");
    Q_EMIT stateChanged();
    // Ties the answer to its test. If run 1 is out and useAppService raises the counter to 2, the
    // answer to run 1 no longer matches and is dropped, so the cleared form does not show an old
    // result.
    const quint64 run = ++m_testRun;
    QPointer<CaptionServiceViewController> self(this);
    services.serviceProbe().testConnection(
        effectiveEndpoint(), effectiveModel(), effectiveKey(), [self, run](const ServiceProbe::Outcome &outcome) {
            if (!self || run != self->m_testRun)
                return;
            self->m_testState = outcome.ok ? Succeeded : Failed;
            self->m_testResult = ServiceProbe::describe(outcome);
            Console::line(QStringLiteral("SERVICE TEST: ") + (outcome.ok ? QStringLiteral("ok") : QStringLiteral("failed")));
            Q_EMIT self->stateChanged();
        });
}

void CaptionServiceViewController::useAppService()
{
    services.captionService().clear();
    m_endpoint.clear();
    m_model.clear();
    m_key.clear();
    m_endpointError.clear();
    m_models.clear();
    m_modelsMessage.clear();
    m_testState = NotTested;
    m_testResult.clear();
    // Makes the answer of a test still under way stale.
    ++m_testRun;
    Q_EMIT formReset();
    Q_EMIT stateChanged();
}

void CaptionServiceViewController::backTapped()
{
    m_backThrottle->push([this] {
        // Stores what is still in the fields, and comes before the question below because
        // committing a moved endpoint can be what raises it.
        commitAll();
        if (services.captionService().keyAwaitsDecision())
            dropKey(); // unanswered: the key does not go to the new address
        if (auto *navigation = navigationController())
            navigation->popViewController(true);
    });
}
