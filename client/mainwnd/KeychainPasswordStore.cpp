#include "client/mainwnd/KeychainPasswordStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include "core/CLogFile.h"

namespace {

const QString kService = QStringLiteral("Tessaly");

}  // namespace

bool KeychainPasswordStore::run(QKeychain::Job* started, const char* what, const QString& userId,
                                const std::function<void(QKeychain::Job&)>& onSuccess) {
    QKeychain::Job& job = *started;
    job.setAutoDelete(false);
    job.setKey(userId);
    QEventLoop loop;
    bool finished = false;
    // The loop is the connections' context: they end with it.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kJobTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    if (!finished) {
        // A job still running must outlive this call; it goes when it ends.
        job.setAutoDelete(true);
        CLogFile::Instance().WriteText(QStringLiteral("[ PASSWORD ] %1 %2: no answer from the "
                                                      "secret store")
                                           .arg(QLatin1String(what), userId));
        return false;
    }
    const bool succeeded = job.error() == QKeychain::NoError;
    if (succeeded && onSuccess)
        onSuccess(job);
    else if (!succeeded && job.error() != QKeychain::EntryNotFound)
        CLogFile::Instance().WriteText(QStringLiteral("[ PASSWORD ] %1 %2: %3")
                                           .arg(QLatin1String(what), userId, job.errorString()));
    delete started;
    return succeeded;
}

QString KeychainPasswordStore::load(const QString& userId) {
    if (userId.isEmpty())
        return QString();
    QString password;
    run(new QKeychain::ReadPasswordJob(kService), "load", userId, [&](QKeychain::Job& job) {
        password = static_cast<QKeychain::ReadPasswordJob&>(job).textData();
    });
    return password;
}

void KeychainPasswordStore::save(const QString& userId, const QString& password) {
    if (userId.isEmpty())
        return;
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setTextData(password);
    run(job, "save", userId);
}

void KeychainPasswordStore::forget(const QString& userId) {
    if (userId.isEmpty())
        return;
    run(new QKeychain::DeletePasswordJob(kService), "forget", userId);
}
