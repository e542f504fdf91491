// Feeds arbitrary bytes to the update-list reader as the reply of the update
// server, from memory (nothing is fetched or run). Reading must never fail
// on a text, and what it keeps must follow the list's rules: no more actions
// than lines, and when a new Launcher is pending, only its download and at
// most a new Upsprig after it, with Upsprig chosen as the next program.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "launcher/CExecuteAgent.h"
#include "launcher/CFileVersionInfoAgent.h"
#include "launcher/CUpdaterAgent.h"
#include "platform/Cp949Codec.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

const QString kClient = QStringLiteral("tessaly");

struct Installation {
    Installation()
        : registry(folder.path() + QStringLiteral("/")),
          execute(kClient, folder.path() + QStringLiteral("/")) {
        environment.launcherFolder = folder.path() + QStringLiteral("/");
        environment.dataFolder = environment.launcherFolder;
        environment.registry = &registry;
        environment.executeAgent = &execute;
        environment.executeFile = kClient;
        environment.notFoundMarker = QStringLiteral("NOT_FOUND");
    }
    QTemporaryDir folder;
    CFileVersionInfoAgent registry;
    CExecuteAgent execute;
    UpdateEnvironment environment;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Installation installation;
    installation.execute.SetTarget(kClient);
    installation.execute.SetVersion(QString(), false);

    const QString reply = platform::Cp949Codec::decode(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    CUpdaterAgent agent(installation.environment);
    check(agent.LoadFromReply(reply));

    const int count = agent.GetActionCount();
    check(count >= 0 && count <= reply.count(u'\n') + 1);
    if (installation.execute.GetTarget() != kClient) {
        check(installation.execute.GetTarget() == QStringLiteral("upsprig"));
        check(count >= 1 && count <= 2);
        check(!agent.IsHistoryPending());
    }
    agent.Clear();
    check(agent.GetActionCount() == 0);
    return 0;
}
