// A whole login of a large organisation (100,000 users, 5,000 departments)
// from the local messenger server over loopback: the server streams the
// rows, the link's first stage stores them, dispatch completes the login.
// Reported: the time from the connect to the directory being ready (which
// holds the stream from "Welcome" to the last end word), rows per second,
// and the heap the directory holds afterwards per user beyond its text.
#include <malloc.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/CServerInfo_.h"
#include "core/ClientMessages.h"
#include "core/ClientServices.h"
#include "core/LinkPacketHandler.h"
#include "platform/MessageDispatcher.h"
#include "tests/servers/messenger/MessengerServer.h"
#include "tests/servers/messenger/OrganisationGenerator.h"

namespace {

using messengerserver::OrganisationGenerator;

constexpr int kUsers = 100000;
constexpr int kDepartments = 5000;

// The login page and the main view of a client without windows.
class HeadlessClient final : public MainWindowServices {
public:
    struct Page final : platform::MessageTarget {
        std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t w,
                                    std::intptr_t) override {
            CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();
            if (message == UM_NOTIFY_LOGIN_PACKET && w == 1)
                agent.SendFirstPacket(OrganisationGenerator::userId(1),
                                      OrganisationGenerator::kPassword);
            else if (message == UM_NOTIFY_LOGIN_PACKET && w == 2)
                agent.SendPassword();
            else if (message == UM_NOTIFY_PACKET_WHISPER_INFO && w == 4)
                ready = true;
            return 0;
        }
        bool ready = false;
    };
    platform::WindowHandle loginView() override { return loginWindow.handle(); }
    platform::WindowHandle mainView() override { return loginWindow.handle(); }

    Page page;
    platform::WindowRegistration loginWindow =
        platform::MessageDispatcher::instance().registerTarget(page);
};

std::size_t heapInUse() {
    malloc_trim(0);
    return mallinfo2().uordblks;
}

void LoginOfALargeOrganisation(benchmark::State& state) {
    bench::Application();
    messengerserver::MessengerServer server(OrganisationGenerator::generate(kUsers, kDepartments));
    if (!server.listen(0)) {
        state.SkipWithError("the local messenger server does not listen");
        return;
    }
    CServerInfo_::SetServerAddress(QStringLiteral("127.0.0.1"));
    CServerInfo_::SetServerPort(server.port());
    CMyInfo_::SetUserId(OrganisationGenerator::userId(1));
    CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();
    LinkPacketHandler handler(agent);
    agent.SetIncomingPacketHandler(&handler);
    for (auto _ : state) {
        CDBEmulator::Instance().Clear();
        HeadlessClient client;
        ClientServices::install(&client);
        const std::size_t heapBefore = heapInUse();
        QElapsedTimer clock;
        clock.start();
        if (!agent.Start() || !agent.ConnectClientSocket()) {
            state.SkipWithError("the link does not connect");
            break;
        }
        while (!client.page.ready && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        if (!client.page.ready) {
            state.SkipWithError("the login did not complete within 60 s");
            break;
        }
        agent.Stop();
        const double heap = static_cast<double>(heapInUse() - heapBefore);
        state.counters["login_ms"] = seconds * 1000;
        state.counters["rows_per_s"] = (kUsers + kDepartments) / seconds;
        state.counters["directory_heap_per_user"] = heap / kUsers;
        ClientServices::install(static_cast<MainWindowServices*>(nullptr));
    }
    agent.SetIncomingPacketHandler(nullptr);
    CDBEmulator::Instance().Clear();
}

}  // namespace

BENCHMARK(LoginOfALargeOrganisation)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
