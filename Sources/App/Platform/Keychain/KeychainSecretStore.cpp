/*
 * Reads, writes and removes named secrets by running one QtKeychain job per call. Each method
 * builds its job through the same helper, connects to its finished signal, then starts it, and the
 * outcome reaches the caller later as an Answer holding a success flag, a value and an error text.
 * The store keeps nothing but the service name, so calls do not share any state.
 */
#include "Platform/Keychain/KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

namespace {
// The job must be on the heap: it deletes itself once finished, so callers do not free it and must
// not keep the pointer past the finished handler. The parent covers a job still there when the
// store is destroyed.
template <typename Job>
Job *newJob(const QString &service, const QString &name, QObject *parent)
{
    auto *job = new Job(service, parent);
    job->setAutoDelete(true);
    job->setInsecureFallback(false); // a plain file is our decision, not the library's
    job->setKey(name);
    return job;
}

SecretStore::Answer failure(const QKeychain::Job &job)
{
    return SecretStore::Answer{false, {}, job.errorString()};
}
} // namespace

KeychainSecretStore::KeychainSecretStore(QString service, QObject *parent)
    : SecretStore(parent)
    , m_service(std::move(service))
{
}

void KeychainSecretStore::read(const QString &name, Completion completion)
{
    auto *job = newJob<QKeychain::ReadPasswordJob>(m_service, name, this);
    connect(job, &QKeychain::Job::finished, this, [job, completion = std::move(completion)] {
        // A name that was not stored is a successful read with an empty value, so callers see an
        // error only when the keyring itself failed.
        if (job->error() == QKeychain::EntryNotFound)
            return completion(Answer{true, {}, {}});
        if (job->error() != QKeychain::NoError)
            return completion(failure(*job));
        completion(Answer{true, job->textData(), {}});
    });
    job->start();
}

void KeychainSecretStore::write(const QString &name, const QString &value, Completion completion)
{
    auto *job = newJob<QKeychain::WritePasswordJob>(m_service, name, this);
    job->setTextData(value);
    connect(job, &QKeychain::Job::finished, this, [job, completion = std::move(completion)] {
        completion(job->error() == QKeychain::NoError ? Answer{true, {}, {}} : failure(*job));
    });
    job->start();
}

void KeychainSecretStore::remove(const QString &name, Completion completion)
{
    auto *job = newJob<QKeychain::DeletePasswordJob>(m_service, name, this);
    connect(job, &QKeychain::Job::finished, this, [job, completion = std::move(completion)] {
        // Removing an entry that does not exist reaches the wanted state, so it counts as success
        // and the call can be repeated.
        const bool gone = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
        completion(gone ? Answer{true, {}, {}} : failure(*job));
    });
    job->start();
}
