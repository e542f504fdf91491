#include "client/mainwnd/KeychainPasswordStore.h"

#include <memory>
#include <utility>

#include <QTimer>
#include <qt6keychain/keychain.h>

#include "core/CLogFile.h"

namespace {

const QString kService = QStringLiteral("Tessaly");

void logStep(const char* what, const QString& userId, const QString& result) {
    CLogFile::Instance().WriteText(
        QStringLiteral("[ PASSWORD ] %1 %2: %3").arg(QLatin1String(what), userId, result));
}

}  // namespace

KeychainPasswordStore::KeychainPasswordStore(int answerBoundMs) : m_answerBoundMs(answerBoundMs) {}

bool KeychainPasswordStore::start(QKeychain::Job* job, const char* what, const QString& userId,
                                  Ended ended) {
    if (m_unanswered) {
        delete job;
        logStep(what, userId, QStringLiteral("the secret store has not answered"));
        return false;
    }
    job->setAutoDelete(true);
    job->setKey(userId);
    // The answer or the bound, whichever comes first, settles the request.
    auto settled = std::make_shared<bool>(false);
    QObject::connect(job, &QKeychain::Job::finished, &m_context,
                     [this, what, userId, ended, settled](QKeychain::Job* done) {
                         m_unanswered = false;
                         if (std::exchange(*settled, true))
                             return;
                         const bool succeeded = done->error() == QKeychain::NoError;
                         if (!succeeded && done->error() != QKeychain::EntryNotFound)
                             logStep(what, userId, done->errorString());
                         ended(succeeded ? done : nullptr);
                     });
    QTimer::singleShot(m_answerBoundMs, &m_context, [this, what, userId, ended, settled] {
        if (std::exchange(*settled, true))
            return;
        m_unanswered = true;
        logStep(what, userId, QStringLiteral("no answer from the secret store"));
        ended(nullptr);
    });
    job->start();
    return true;
}

void KeychainPasswordStore::load(const QString& userId, Loaded loaded) {
    if (userId.isEmpty()) {
        loaded(QString());
        return;
    }
    auto* job = new QKeychain::ReadPasswordJob(kService);
    if (!start(job, "load", userId, [loaded](QKeychain::Job* done) {
            loaded(done ? static_cast<QKeychain::ReadPasswordJob*>(done)->textData() : QString());
        }))
        loaded(QString());
}

void KeychainPasswordStore::save(const QString& userId, const QString& password, Saved saved) {
    if (userId.isEmpty()) {
        saved(false);
        return;
    }
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setTextData(password);
    if (!start(job, "save", userId, [saved](QKeychain::Job* done) { saved(done != nullptr); }))
        saved(false);
}

void KeychainPasswordStore::forget(const QString& userId) {
    if (userId.isEmpty())
        return;
    start(new QKeychain::DeletePasswordJob(kService), "forget", userId, [](QKeychain::Job*) {});
}
