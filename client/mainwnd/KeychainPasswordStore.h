#pragma once
// The login page's saved passwords in the desktop's secret store (the
// Secret Service or KWallet through QtKeychain), under the service
// "Tessaly", one entry per user id. Where the desktop has no secret store
// nothing is saved and nothing loads; a log line says so, never with the
// password.
//
// Every request runs as a job of its own and returns at once. A job not
// ended within the bound counts as no answer: its load answers empty, its
// save answers that nothing was kept, and
// from then on the store counts as absent (loads answer empty at once,
// nothing is saved or forgotten) until that job ends after all. So a store
// that never answers costs one bounded wait, once.
//
// Threads: user-interface thread only; jobs end there. No locks.

#include <functional>

#include <QObject>

#include "client/mainwnd/LoginPagePasswordStore.h"

namespace QKeychain {
class Job;
}

class KeychainPasswordStore final : public LoginPagePasswordStore {
public:
    static constexpr int kJobTimeoutMs = 5000;

    explicit KeychainPasswordStore(int answerBoundMs = kJobTimeoutMs);
    KeychainPasswordStore(const KeychainPasswordStore&) = delete;
    KeychainPasswordStore& operator=(const KeychainPasswordStore&) = delete;

    void load(const QString& userId, Loaded loaded) override;
    void save(const QString& userId, const QString& password, Saved saved) override;
    void forget(const QString& userId) override;

private:
    // Runs with the job when it ended in time and succeeded, else with null.
    using Ended = std::function<void(QKeychain::Job* succeeded)>;

    // Starts the job, which deletes itself when it ends; `what` names the
    // step in the log line of a failure. False, and the job is deleted
    // unstarted, while the store counts as absent.
    bool start(QKeychain::Job* job, const char* what, const QString& userId, Ended ended);

    int m_answerBoundMs;
    bool m_unanswered = false;
    // The context of the jobs' connections and time limits: none reaches a
    // store that has gone.
    QObject m_context;
};
