#pragma once
// The login page's saved passwords in the desktop's secret store (the
// Secret Service or KWallet through QtKeychain), under the service
// "Tessaly", one entry per user id. Where the desktop has no secret store
// nothing is saved and nothing loads; a log line says so, never with the
// password.
//
// Threads: user-interface thread only. Each call waits for its job in a
// local event loop, at most kJobTimeoutMs. No locks.

#include <functional>

#include "client/mainwnd/LoginPagePasswordStore.h"

namespace QKeychain {
class Job;
}

class KeychainPasswordStore final : public LoginPagePasswordStore {
public:
    static constexpr int kJobTimeoutMs = 5000;

    QString load(const QString& userId) override;
    void save(const QString& userId, const QString& password) override;
    void forget(const QString& userId) override;

private:
    // Runs the job, which it takes over, to its end or the time limit, and
    // hands a succeeded job to `onSuccess`; true when it succeeded. `what`
    // names the step in the log line of a failure.
    static bool run(QKeychain::Job* job, const char* what, const QString& userId,
                    const std::function<void(QKeychain::Job&)>& onSuccess = {});
};
