#pragma once
// What the server-link tests stand on: windows of the client that record the
// messages the link sends them (on a thread of their own, as the user
// interface would be), stand-ins of the services the link calls, a handler
// in place of the dispatcher that records what the packet worker hands it,
// and a fixture that wires them and a loopback server to the process-wide
// link agent.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CServerInfo_.h"
#include "core/ClientMessages.h"
#include "core/ClientServices.h"
#include "core/IncomingPacketHandler.h"
#include "platform/Clock.h"
#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"
#include "tests/core/LoopbackServer.h"
#include "tests/platform/TestThreads.h"

// Readable texts in the failure messages of these tests.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace linktest {

using platform::test::pollUntil;

// One thing the link did to the client's windows and services, in order.
struct Event {
    QString target;  // window or service name
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    QString text;  // the status text of UM_CONNECT_RESULT, the call of a service
    bool operator==(const Event&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << e.target.toStdString() << " " << e.message << " " << e.wParam << " "
               << e.text.toStdString();
}

class Journal {
public:
    void add(Event event) {
        std::lock_guard guard(lock_);
        events_.push_back(std::move(event));
    }
    std::vector<Event> events() {
        std::lock_guard guard(lock_);
        return events_;
    }
    // The events of one target.
    std::vector<Event> of(const QString& target) {
        std::vector<Event> found;
        for (const Event& e : events()) {
            if (e.target == target)
                found.push_back(e);
        }
        return found;
    }
    void clear() {
        std::lock_guard guard(lock_);
        events_.clear();
    }

private:
    std::mutex lock_;
    std::vector<Event> events_;
};

class RecordingWindow : public platform::MessageTarget {
public:
    RecordingWindow(QString name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        QString text;
        if (message == UM_CONNECT_RESULT && lParam != 0)
            text = *reinterpret_cast<const QString*>(lParam);
        // Timers of the dispatcher are not the link's doing.
        if (message != platform::WM_TIMER)
            journal_.add({name_, message, wParam, text});
        return 0;
    }

private:
    QString name_;
    Journal& journal_;
};

class FakeMainWindow : public MainWindowServices {
public:
    platform::WindowHandle mainFrame() override { return frame; }
    platform::WindowHandle mainView() override { return view; }
    platform::WindowHandle loginView() override { return login; }
    platform::WindowHandle myListTree() override { return myList; }
    platform::WindowHandle groupListTree() override { return groupList; }
    platform::WindowHandle searchUserView() override { return search; }

    platform::WindowHandle frame, view, login, myList, groupList, search;
};

class FakeTransfers : public TransferServices {
public:
    explicit FakeTransfers(Journal& journal) : journal_(journal) {}
    bool init(platform::WindowHandle owner) override {
        journal_.add({QStringLiteral("transfers"), 0, owner.value(), QStringLiteral("init")});
        return initSucceeds;
    }
    std::uint32_t startReadReceiptTransfer(const QString& receiptKey, const QString& packetText,
                                           const QString& relayHost, int relayPort) override {
        journal_.add({QStringLiteral("transfers"), 0, static_cast<std::uintptr_t>(relayPort),
                      receiptKey + u'|' + packetText + u'|' + relayHost});
        return receiptTransferId;
    }

    bool initSucceeds = true;
    std::uint32_t receiptTransferId = 0;

private:
    Journal& journal_;
};

class FakeDaemon : public DaemonServices {
public:
    explicit FakeDaemon(Journal& journal) : journal_(journal) {}
    void start(platform::WindowHandle mainFrame, platform::WindowHandle mainView) override {
        journal_.add({QStringLiteral("daemon"), 0, mainFrame.value(),
                      QStringLiteral("start ") + mainView.toText()});
    }

private:
    Journal& journal_;
};

// In place of the dispatcher: records every packet the worker hands over.
class RecordingHandler : public IncomingPacketHandler {
public:
    bool Process_FromRSB(const _tagServerPacket& packet) override {
        if (onPacket)
            onPacket(packet);
        std::lock_guard guard(lock_);
        packets_.push_back(packet);
        return true;
    }
    std::vector<_tagServerPacket> packets() {
        std::lock_guard guard(lock_);
        return packets_;
    }
    QStringList commands() {
        QStringList words;
        for (const _tagServerPacket& p : packets())
            words.append(p.command);
        return words;
    }
    bool waitForCount(std::size_t count) {
        return pollUntil([&] { return packets().size() >= count; });
    }

    // Runs on the worker before the packet is recorded.
    std::function<void(const _tagServerPacket&)> onPacket;

private:
    std::mutex lock_;
    std::vector<_tagServerPacket> packets_;
};

class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setClock(&clock);
        directory.Clear();
        directory.SetFetchPause(
            [this](std::chrono::milliseconds interval) { clock.advance(interval.count()); });
        windowThread.run([this] {
            auto& dispatcher = platform::MessageDispatcher::instance();
            registrations.push_back(dispatcher.registerTarget(frame));
            registrations.push_back(dispatcher.registerTarget(view));
            registrations.push_back(dispatcher.registerTarget(login));
            registrations.push_back(dispatcher.registerTarget(myList));
            registrations.push_back(dispatcher.registerTarget(groupList));
            registrations.push_back(dispatcher.registerTarget(search));
        });
        mainWindow.frame = registrations[0].handle();
        mainWindow.view = registrations[1].handle();
        mainWindow.login = registrations[2].handle();
        mainWindow.myList = registrations[3].handle();
        mainWindow.groupList = registrations[4].handle();
        mainWindow.search = registrations[5].handle();
        ClientServices::install(&mainWindow);
        ClientServices::install(&transfers);
        ClientServices::install(&daemon);
        agent.SetIncomingPacketHandler(&handler);
        CServerInfo_::SetServerAddress(QStringLiteral("127.0.0.1"));
        CMyInfo_::SetUserId(QStringLiteral("me"));
    }

    void TearDown() override {
        agent.Stop();
        agent.SetIncomingPacketHandler(nullptr);
        CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
        ClientServices::install(static_cast<MainWindowServices*>(nullptr));
        ClientServices::install(static_cast<TransferServices*>(nullptr));
        ClientServices::install(static_cast<DaemonServices*>(nullptr));
        windowThread.run([this] { registrations.clear(); });
        directory.SetFetchPause(nullptr);
        directory.Clear();
        CServerInfo_::SetServerPort(0);
        platform::setClock(nullptr);
    }

    // Starts the link and connects it to `server`, which accepts.
    void connectTo(LoopbackServer& to) {
        CServerInfo_::SetServerPort(to.port());
        ASSERT_TRUE(agent.Start());
        ASSERT_TRUE(agent.ConnectClientSocket());
        ASSERT_TRUE(to.accept());
    }
    void connectLink() {
        ASSERT_TRUE(server.listen());
        connectTo(server);
    }

    // A user and the user's department, as the login download stores them.
    void addUser(const QString& id, const QString& department, const QString& name,
                 const QString& departmentName, const QString& state = QStringLiteral("1")) {
        directory.AddOrganization(department, QStringLiteral("0"), QString(), QStringLiteral("6"),
                                  departmentName, QStringLiteral("1"));
        directory.AddOrganization(id, department, QStringLiteral("10.0.0.1"), state, name,
                                  QStringLiteral("5"), QStringLiteral("01"), QString());
    }

    CClientSocketIOAgent& agent = CClientSocketIOAgent::Instance();
    CDBEmulator& directory = CDBEmulator::Instance();
    platform::ManualClock clock;
    LoopbackServer server;
    Journal journal;
    RecordingHandler handler;
    RecordingWindow frame{QStringLiteral("frame"), journal};
    RecordingWindow view{QStringLiteral("view"), journal};
    RecordingWindow login{QStringLiteral("login"), journal};
    RecordingWindow myList{QStringLiteral("myList"), journal};
    RecordingWindow groupList{QStringLiteral("groupList"), journal};
    RecordingWindow search{QStringLiteral("search"), journal};
    FakeMainWindow mainWindow;
    FakeTransfers transfers{journal};
    FakeDaemon daemon{journal};
    platform::test::OwnerThread windowThread;
    std::vector<platform::WindowRegistration> registrations;
};

}  // namespace linktest
