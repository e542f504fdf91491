#include <atomic>
#include <csignal>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include "platform/BusWire.h"
#include "platform/Cp949Codec.h"
#include "platform/LocalSocketSecurity.h"
#include "platform/MessageDispatcher.h"
#include "platform/ProgramBus.h"
#include "platform/ProgramSlot.h"
#include "platform/WindowMessages.h"
#include "tests/platform/LogCapture.h"
#include "tests/platform/StoppedProcess.h"
#include "tests/platform/TestThreads.h"

using namespace platform;
using platform::test::joinFinished;
using platform::test::LogCapture;
using platform::test::OwnerThread;
using platform::test::continueProcess;
using platform::test::pollUntil;
using platform::test::stopProcess;

namespace {

constexpr int kWaitMs = 10000;
constexpr std::uintptr_t kSubscribe = 1638;
constexpr std::uint32_t kSubscribedStatus = WM_USER + 250;

struct Received {
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    std::optional<CopyData> copyData;
    QThread* thread;
    MessageOrigin origin;
};

class Window : public MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        Received r{message,
                   wParam,
                   lParam,
                   std::nullopt,
                   QThread::currentThread(),
                   MessageDispatcher::currentMessageOrigin()};
        if (message == WM_COPYDATA && copyDataFrom(lParam))
            r.copyData = *copyDataFrom(lParam);
        {
            std::lock_guard guard(lock);
            received.push_back(r);
        }
        return answer ? answer(message, wParam, lParam) : 0;
    }
    std::vector<Received> snapshot() {
        std::lock_guard guard(lock);
        return received;
    }
    std::function<std::intptr_t(std::uint32_t, std::uintptr_t, std::intptr_t)> answer;
    std::mutex lock;
    std::vector<Received> received;
};

MessageDispatcher& dispatcher() {
    return MessageDispatcher::instance();
}

// Leaves a socket file nobody listens on, as a program that crashed does.
void makeStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), native.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// Windows a test lists on a bus in numbers; each is a live target.
class ListedWindows {
public:
    WindowHandle add(ProgramBus& bus, const QString& className, const QString& caption) {
        Listed& listed = windows_.emplace_back();
        listed.registration = MessageDispatcher::instance().registerTarget(listed.window);
        bus.addWindow(listed.registration.handle(), className, caption);
        return listed.registration.handle();
    }

private:
    struct Listed {
        Window window;
        WindowRegistration registration;
    };
    std::deque<Listed> windows_;
};

std::vector<WindowHandle> handlesOf(const std::vector<BusAddress>& found) {
    std::vector<WindowHandle> handles;
    for (const BusAddress& address : found)
        handles.push_back(address.handle);
    return handles;
}

WindowQuery byClass(const QString& name) {
    return {name, std::nullopt, CaptionMatch::Exact};
}
WindowQuery byCaption(const QString& caption, CaptionMatch match = CaptionMatch::Exact) {
    return {std::nullopt, caption, match};
}

}  // namespace

// Two endpoints of one test process, "a" and "b", in a private folder.
class ProgramBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        folder = temp.path() + QStringLiteral("/run/");
        a = std::make_unique<ProgramBus>(folder, QStringLiteral("a"));
        b = std::make_unique<ProgramBus>(folder, QStringLiteral("b"));
        ASSERT_TRUE(a->isListening());
        ASSERT_TRUE(b->isListening());
        for (ProgramBus* bus : {a.get(), b.get()})
            bus->acceptFromOtherPrograms(
                {WM_USER, WM_USER + 10, WM_COPYDATA, WM_USER + 251, WM_USER + 252});
        mainWindow = dispatcher().registerTarget(main);
        agentWindow = dispatcher().registerTarget(agent);
        pickerWindow = dispatcher().registerTarget(picker);
        b->addWindow(mainWindow.handle(), QStringLiteral("Tessaly_MainWnd"),
                     QStringLiteral("메신저"));
        b->addWindow(agentWindow.handle(), QStringLiteral("Ondrel Agent"),
                     QStringLiteral("Ondrel Agent"));
        a->addWindow(pickerWindow.handle(), QStringLiteral("Tessaly_Picker"),
                     QStringLiteral("사용자 선택"));
    }

    QTemporaryDir temp;
    QString folder;
    std::unique_ptr<ProgramBus> a, b;
    Window main, agent, picker;
    WindowRegistration mainWindow, agentWindow, pickerWindow;
};

TEST_F(ProgramBusTest, TheFolderIsMadePrivateAndEachEndpointHasItsSocket) {
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(a->endpointPath(), folder + QStringLiteral("bus-a"));
    EXPECT_TRUE(QFileInfo::exists(b->endpointPath()));

    EXPECT_FALSE(ProgramBus(folder, QStringLiteral("b")).isListening());  // b is alive
    EXPECT_FALSE(ProgramBus(folder, QStringLiteral("../x")).isListening());
    EXPECT_TRUE(b->isWindow({b->endpointPath(), mainWindow.handle()}));
}

TEST_F(ProgramBusTest, WindowsAreFoundByClassCaptionOrBothAcrossEndpoints) {
    struct Case {
        WindowQuery query;
        QString endpoint;  // empty: not found
        WindowHandle handle;
    };
    const QString atA = folder + QStringLiteral("bus-a");
    const QString atB = folder + QStringLiteral("bus-b");
    const std::vector<Case> cases = {
        {byClass(QStringLiteral("Tessaly_MainWnd")), atB, mainWindow.handle()},
        {byCaption(QStringLiteral("Ondrel Agent")), atB, agentWindow.handle()},
        {{QStringLiteral("Tessaly_MainWnd"), QStringLiteral("메신저"), CaptionMatch::Exact},
         atB,
         mainWindow.handle()},
        {{QStringLiteral("Tessaly_MainWnd"), QStringLiteral("Ondrel Agent"), CaptionMatch::Exact},
         {},
         {}},
        {byCaption(QStringLiteral("용자 선"), CaptionMatch::Part), atA, pickerWindow.handle()},
        {byCaption(QStringLiteral("용자 선")), {}, {}},
        {byClass(QStringLiteral("tessaly_mainwnd")), {}, {}},
        {{}, atA, pickerWindow.handle()},  // any window: endpoints in name order
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto found = a->findWindow(cases[i].query);
        if (cases[i].endpoint.isEmpty()) {
            EXPECT_FALSE(found.has_value()) << i;
            continue;
        }
        ASSERT_TRUE(found.has_value()) << i;
        EXPECT_EQ(found->endpoint, cases[i].endpoint) << i;
        EXPECT_EQ(found->handle, cases[i].handle) << i;
    }
}

TEST_F(ProgramBusTest, ChangedCaptionsRemovedAndDeadWindowsCount) {
    b->setCaption(mainWindow.handle(), QStringLiteral("메신저 - 김철수"));
    EXPECT_FALSE(a->findWindow(byCaption(QStringLiteral("메신저"))));
    EXPECT_TRUE(a->findWindow(byCaption(QStringLiteral("메신저 - 김철수"))));
    b->removeWindow(agentWindow.handle());
    EXPECT_FALSE(a->findWindow(byClass(QStringLiteral("Ondrel Agent"))));
    const WindowHandle gone = mainWindow.handle();
    mainWindow.reset();  // still listed, but no longer a window
    EXPECT_FALSE(a->findWindow(byClass(QStringLiteral("Tessaly_MainWnd"))));
    EXPECT_FALSE(a->isWindow({b->endpointPath(), gone}));
    EXPECT_EQ(a->send({b->endpointPath(), gone}, WM_USER, 1, 1), std::intptr_t{0});
}

TEST_F(ProgramBusTest, EveryMatchIsFoundOnEveryEndpointInNameOrderAndOrderAdded) {
    ListedWindows more;
    const WindowHandle secondPicker =
        more.add(*a, QStringLiteral("Tessaly_Picker"), QStringLiteral("사용자 선택"));
    const WindowHandle thirdPicker =
        more.add(*b, QStringLiteral("Tessaly_Picker"), QStringLiteral("사용자 선택"));
    const QString atA = a->endpointPath();
    const QString atB = b->endpointPath();

    // Asked from b, a's windows come first: endpoints in name order, this
    // program's own endpoint included.
    const auto pickers = b->findWindows(byClass(QStringLiteral("Tessaly_Picker")));
    ASSERT_EQ(pickers.size(), 3u);
    EXPECT_EQ(handlesOf(pickers),
              (std::vector<WindowHandle>{pickerWindow.handle(), secondPicker, thirdPicker}));
    EXPECT_EQ(pickers[0].endpoint, atA);
    EXPECT_EQ(pickers[1].endpoint, atA);
    EXPECT_EQ(pickers[2].endpoint, atB);

    EXPECT_EQ(handlesOf(a->findWindows({})),
              (std::vector<WindowHandle>{pickerWindow.handle(), secondPicker, mainWindow.handle(),
                                         agentWindow.handle(), thirdPicker}));
    EXPECT_TRUE(a->findWindows(byClass(QStringLiteral("Nobody"))).empty());

    // Windows that went are not found, even where they are still listed.
    b->removeWindow(agentWindow.handle());
    mainWindow.reset();
    EXPECT_EQ(handlesOf(a->findWindows(byClass(QStringLiteral("Tessaly_MainWnd")))),
              std::vector<WindowHandle>{});
    EXPECT_EQ(handlesOf(a->findWindows({})),
              (std::vector<WindowHandle>{pickerWindow.handle(), secondPicker, thirdPicker}));
}

TEST_F(ProgramBusTest, EachWayOfComparingTheCaptionFindsItsWindows) {
    ListedWindows listed;
    std::map<QString, WindowHandle> handle;
    for (const char* caption : {"Memo", "MEMO", "메모 Memo", "사용자 선택 >> 가",
                                "사용자 선택_HIDE", "다른 사용자 선택", "Почта", "почта"}) {
        const QString text = QString::fromUtf8(caption);
        handle[text] = listed.add(*b, QStringLiteral("Tessaly_Test"), text);
    }
    handle[QStringLiteral("사용자 선택")] = pickerWindow.handle();  // on a, found first

    struct Case {
        const char* caption;
        CaptionMatch match;
        std::vector<const char*> found;  // captions, in the order found
    };
    const std::vector<Case> cases = {
        {"Memo", CaptionMatch::Exact, {"Memo"}},
        {"memo", CaptionMatch::Exact, {}},
        {"emo", CaptionMatch::Part, {"Memo", "메모 Memo"}},
        {"Memo", CaptionMatch::EqualIgnoringCase, {"Memo", "MEMO"}},
        {"MEMO", CaptionMatch::EqualIgnoringCase, {"Memo", "MEMO"}},
        {"Mem", CaptionMatch::EqualIgnoringCase, {}},
        {"ПОЧТА", CaptionMatch::EqualIgnoringCase, {"Почта", "почта"}},
        {"사용자 선택", CaptionMatch::EqualIgnoringCase, {"사용자 선택"}},
        {"사용자 선택",
         CaptionMatch::BeginsIgnoringCase,
         {"사용자 선택", "사용자 선택 >> 가", "사용자 선택_HIDE"}},
        {"mE", CaptionMatch::BeginsIgnoringCase, {"Memo", "MEMO"}},
        {"Memo", CaptionMatch::BeginsIgnoringCase, {"Memo", "MEMO"}},
        {"Memo!", CaptionMatch::BeginsIgnoringCase, {}},
        {"선택", CaptionMatch::BeginsIgnoringCase, {}},
    };
    for (const Case& c : cases) {
        const WindowQuery query = byCaption(QString::fromUtf8(c.caption), c.match);
        std::vector<WindowHandle> expected;
        for (const char* caption : c.found)
            expected.push_back(handle.at(QString::fromUtf8(caption)));
        EXPECT_EQ(handlesOf(a->findWindows(query)), expected)
            << c.caption << " " << static_cast<int>(c.match);
        // The first match alone, through the single search.
        const auto first = a->findWindow(query);
        EXPECT_EQ(first ? first->handle : WindowHandle(),
                  expected.empty() ? WindowHandle() : expected.front())
            << c.caption << " " << static_cast<int>(c.match);
    }
}

TEST_F(ProgramBusTest, DeadAndSilentEndpointsAreLeftOutOfTheSearch) {
    makeStaleSocket(folder + QStringLiteral("bus-0dead"));
    // A socket that lets callers in but never reads or answers.
    const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(silent, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("bus-0silent"));
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 8), 0);

    a->setCallTimeout(std::chrono::milliseconds(200));
    const auto found = a->findWindows({});
    ::close(silent);
    EXPECT_EQ(handlesOf(found),
              (std::vector<WindowHandle>{pickerWindow.handle(), mainWindow.handle(),
                                         agentWindow.handle()}));
    for (const BusAddress& window : found)
        EXPECT_FALSE(window.endpoint.contains(QStringLiteral("bus-0")))
            << window.endpoint.toStdString();
}

TEST_F(ProgramBusTest, ASearchFindsAtMostTheCapOfWindows) {
    ListedWindows listed;
    const WindowHandle atA = listed.add(*a, QStringLiteral("Tessaly_Note"), QStringLiteral("쪽지"));
    std::vector<WindowHandle> atB;
    for (std::size_t i = 0; i < kMaxFoundWindows + 5; ++i)
        atB.push_back(listed.add(*b, QStringLiteral("Tessaly_Note"), QStringLiteral("쪽지")));
    const auto firstOfB = [&](std::size_t count) {
        return std::vector<WindowHandle>(atB.begin(), atB.begin() + static_cast<long>(count));
    };

    // One endpoint answers with its first windows up to the cap.
    a->removeWindow(atA);
    EXPECT_EQ(handlesOf(a->findWindows(byCaption(QStringLiteral("쪽지")))),
              firstOfB(kMaxFoundWindows));
    // The cap holds for the whole list too.
    a->addWindow(atA, QStringLiteral("Tessaly_Note"), QStringLiteral("쪽지"));
    std::vector<WindowHandle> expected{atA};
    const auto restOfB = firstOfB(kMaxFoundWindows - 1);
    expected.insert(expected.end(), restOfB.begin(), restOfB.end());
    EXPECT_EQ(handlesOf(b->findWindows(byClass(QStringLiteral("Tessaly_Note")))), expected);
}

TEST_F(ProgramBusTest, CopyDataAndPrivateMessagesAreHandledOnTheOwnerThreadDuringTheCall) {
    main.answer = [](std::uint32_t message, std::uintptr_t, std::intptr_t lParam) {
        if (message == WM_COPYDATA)
            return static_cast<std::intptr_t>(copyDataFrom(lParam)->code);
        return std::intptr_t{-1234567890123};
    };
    const auto to = a->findWindow(byClass(QStringLiteral("Tessaly_MainWnd")));
    ASSERT_TRUE(to);
    const QByteArray text = Cp949Codec::encode(QStringLiteral("kim||김철수")) + '\0';
    const CopyData record{kSubscribe, text};
    EXPECT_EQ(a->send(*to, WM_COPYDATA, pickerWindow.handle().value(), 0, &record),
              std::intptr_t{1638});
    EXPECT_EQ(a->send(*to, WM_USER + 251, ~std::uintptr_t{0}, -5), std::intptr_t{-1234567890123});
    // From a worker; the UI thread goes on running its loop meanwhile.
    std::optional<std::intptr_t> fromWorker;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        fromWorker = a->send(*to, WM_USER + 252, 3, 4);
        done = true;
    });
    joinFinished(worker, QTest::qWaitFor([&] { return done.load(); }, kWaitMs));
    EXPECT_EQ(fromWorker, std::intptr_t{-1234567890123});

    const auto got = main.snapshot();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message, WM_COPYDATA);
    EXPECT_EQ(got[0].wParam, pickerWindow.handle().value());
    ASSERT_TRUE(got[0].copyData);
    EXPECT_EQ(got[0].copyData->code, kSubscribe);
    EXPECT_EQ(got[0].copyData->data, text);
    EXPECT_EQ(got[1].wParam, ~std::uintptr_t{0});
    EXPECT_EQ(got[1].lParam, -5);
    EXPECT_EQ(got[2].message, WM_USER + 252u);
    for (const auto& r : got)
        EXPECT_EQ(r.thread, QThread::currentThread());
}

TEST_F(ProgramBusTest, APeersNumberInCopyDataIsNeverTakenForAnAddress) {
    // A raw frame: WM_COPYDATA without a record but with an lParam.
    BusFrame frame;
    frame.kind = BusKind::Send;
    frame.requestId = 9;
    frame.handle = mainWindow.handle();
    frame.message = WM_COPYDATA;
    frame.lParam = 0x12345678;
    QLocalSocket socket;
    socket.connectToServer(b->endpointPath());
    ASSERT_TRUE(socket.waitForConnected(kWaitMs));
    socket.write(*encodeBusFrame(frame));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main.snapshot().empty(); }, kWaitMs));
    EXPECT_EQ(main.snapshot()[0].lParam, 0);
}

TEST_F(ProgramBusTest, APostIsDeliveredWithoutWaitingForTheWindow) {
    const BusAddress to{b->endpointPath(), agentWindow.handle()};
    const CopyData record{2038, "1 2 3 4 5"};
    EXPECT_TRUE(a->post(to, WM_USER + 10, 1, 2));
    EXPECT_TRUE(a->post(to, WM_COPYDATA, 0, 0, &record));
    ASSERT_TRUE(QTest::qWaitFor([&] { return agent.snapshot().size() == 2; }, kWaitMs));
    EXPECT_EQ(agent.snapshot()[0].message, WM_USER + 10);
    EXPECT_EQ(agent.snapshot()[1].copyData->data, QByteArray("1 2 3 4 5"));
    EXPECT_FALSE(
        a->post({folder + QStringLiteral("bus-nobody"), agentWindow.handle()}, WM_USER, 0, 0));
}

TEST_F(ProgramBusTest, SocketsOfProgramsThatDiedAreSkipped) {
    makeStaleSocket(folder + QStringLiteral("bus-0dead"));  // sorts first
    const auto found = a->findWindow(byClass(QStringLiteral("Ondrel Agent")));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->endpoint, b->endpointPath());
    const BusAddress dead{folder + QStringLiteral("bus-0dead"), agentWindow.handle()};
    EXPECT_FALSE(a->send(dead, WM_USER, 0, 0).has_value());
    EXPECT_FALSE(a->isWindow(dead));
    // An endpoint that starts under a dead program's name takes the socket over.
    ProgramBus reborn(folder, QStringLiteral("0dead"));
    EXPECT_TRUE(reborn.isListening());
}

TEST_F(ProgramBusTest, AProgramsOwnWindowsAreFoundWithoutLookingAtAnyOther) {
    const auto own = b->findOwnWindow(byCaption(QStringLiteral("Ondrel Agent")));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->handle, agentWindow.handle());
    EXPECT_EQ(own->endpoint, b->endpointPath());
    EXPECT_FALSE(a->findOwnWindow(byCaption(QStringLiteral("Ondrel Agent"))));
    EXPECT_EQ(a->findOwnWindow({})->handle, pickerWindow.handle());
    agentWindow.reset();  // still listed, but no longer a window
    EXPECT_FALSE(b->findOwnWindow(byCaption(QStringLiteral("Ondrel Agent"))));
}

TEST_F(ProgramBusTest, EndpointsNamedByNumbersComeInTheOrderOfTheirValues) {
    ListedWindows listed;
    ProgramBus ten(folder, QStringLiteral("10"));
    ProgramBus two(folder, QStringLiteral("2"));
    ASSERT_TRUE(ten.isListening());
    ASSERT_TRUE(two.isListening());
    const WindowHandle atTen = listed.add(ten, QStringLiteral("Tessaly_Picker"), QStringLiteral("x"));
    const WindowHandle atTwo = listed.add(two, QStringLiteral("Tessaly_Picker"), QStringLiteral("x"));
    // Programs' endpoints (numbers) first, then any other name.
    EXPECT_EQ(handlesOf(a->findWindows(byClass(QStringLiteral("Tessaly_Picker")))),
              (std::vector<WindowHandle>{atTwo, atTen, pickerWindow.handle()}));
    EXPECT_EQ(a->findWindow(byCaption(QStringLiteral("x")))->endpoint, two.endpointPath());
}

TEST_F(ProgramBusTest, TablesThatNoRunningStartWroteAreLeftOutOfTheSearch) {
    // What programs that ended leave behind: a table naming a start of our
    // slot that is not ours, and one of no slot at all.
    BusWindowTable stale;
    stale.slot = MessageDispatcher::programSlot();
    stale.firstSerial = ProgramSlot::thisProcess().start().first + 1;
    stale.runtimeFolder = ProgramSlot::thisProcess().runtimeFolder();
    stale.windows.push_back({agentWindow.handle(), QStringLiteral("Ondrel Agent"),
                             QStringLiteral("Ondrel Agent")});
    BusWindowTable slotless = stale;
    slotless.slot = 0;
    slotless.firstSerial = ProgramSlot::thisProcess().start().first;
    for (const auto& [name, table] : {std::pair{"0stale", stale}, {"0slotless", slotless}}) {
        QFile file(folder + QStringLiteral("bus-%1.windows").arg(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*encodeBusWindowTable(table));
    }
    QFile junk(folder + QStringLiteral("bus-0junk.windows"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a table");
    junk.close();
    const auto agents = a->findWindows(byClass(QStringLiteral("Ondrel Agent")));
    ASSERT_EQ(agents.size(), 1u);
    EXPECT_EQ(agents[0].endpoint, b->endpointPath());

    // A bus that goes takes its table along.
    const QString table = b->endpointPath() + QStringLiteral(".windows");
    EXPECT_TRUE(QFileInfo::exists(table));
    b.reset();
    EXPECT_FALSE(QFileInfo::exists(table));
    EXPECT_FALSE(a->findWindow(byClass(QStringLiteral("Ondrel Agent"))));
}

TEST_F(ProgramBusTest, JunkAndOversizeFramesDropTheConnectionAndTheEndpointServesOn) {
    auto frameOf = [](const QByteArray& body) {
        QByteArray bytes(4, '\0');
        qToBigEndian<quint32>(static_cast<quint32>(body.size()), bytes.data());
        return bytes + body;
    };
    BusFrame reply;
    reply.kind = BusKind::Reply;
    BusFrame windows;
    windows.kind = BusKind::Windows;
    windows.handles = {mainWindow.handle()};
    const std::vector<QByteArray> junk = {
        QByteArray::fromHex("ffffffff"),                        // length far over the cap
        QByteArray::fromHex("00100001") + QByteArray(16, 'x'),  // just over the cap
        QByteArray::fromHex("00000000"),                        // empty frame
        frameOf(QByteArray::fromHex("7f00000001")),             // unknown kind
        frameOf(QByteArray::fromHex("01000000010100001000")),   // text past the frame
        *encodeBusFrame(reply),                                 // an answer nobody asked for
        *encodeBusFrame(windows),                               // a list nobody asked for
        QByteArray("GET / HTTP/1.1\r\n\r\n"),
    };
    for (std::size_t i = 0; i < junk.size(); ++i) {
        QLocalSocket socket;
        socket.connectToServer(b->endpointPath());
        ASSERT_TRUE(socket.waitForConnected(kWaitMs)) << i;
        socket.write(junk[i]);
        socket.flush();
        EXPECT_TRUE(socket.state() == QLocalSocket::UnconnectedState ||
                    socket.waitForDisconnected(kWaitMs))
            << i;
        EXPECT_TRUE(socket.readAll().isEmpty()) << i;
    }
    EXPECT_TRUE(a->findWindow(byClass(QStringLiteral("Tessaly_MainWnd"))));
}

TEST_F(ProgramBusTest, AnAnswerThatIsJunkOrNotTheOneAskedForFailsTheCall) {
    // An endpoint that answers each request as the case says, then hangs up.
    // It runs on a thread of its own: a thread that waits in a call handles
    // only messages sent to its windows, not its sockets.
    std::mutex answerLock;
    std::function<QByteArray(const BusFrame&)> answer;
    OwnerThread endpoint;
    QLocalServer* fake = nullptr;
    QString fakePath;
    endpoint.run([&] {
        fake = new QLocalServer;
        ASSERT_TRUE(fake->listen(folder + QStringLiteral("bus-fake")));
        fakePath = fake->fullServerName();
        QObject::connect(fake, &QLocalServer::newConnection, fake, [&] {
            QLocalSocket* socket = fake->nextPendingConnection();
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [&, socket] {
                const BusFrameCut cut = cutBusFrame(socket->peek(socket->bytesAvailable()));
                if (cut.status != BusFrameCut::Complete)
                    return;
                socket->readAll();
                std::lock_guard guard(answerLock);
                socket->write(answer(cut.frame));
                socket->disconnectFromServer();
            });
        });
    });
    const auto replyTo = [](const BusFrame& request, std::uint32_t id, BusKind kind) {
        BusFrame reply;
        reply.kind = kind;
        reply.requestId = id;
        reply.handle = request.handle;
        reply.value = 77;
        return *encodeBusFrame(reply);
    };
    struct Case {
        const char* what;
        std::function<QByteArray(const BusFrame&)> answer;
        std::optional<std::intptr_t> result;
    };
    const std::vector<Case> cases = {
        {"the answer asked for",
         [&](const BusFrame& r) { return replyTo(r, r.requestId, BusKind::Reply); }, 77},
        {"another request's answer",
         [&](const BusFrame& r) { return replyTo(r, r.requestId + 1, BusKind::Reply); },
         std::nullopt},
        {"a request instead of an answer",
         [&](const BusFrame& r) { return replyTo(r, r.requestId, BusKind::IsWindow); },
         std::nullopt},
        {"a length far over the cap",
         [](const BusFrame&) { return QByteArray::fromHex("ffffffff") + QByteArray(64, 'x'); },
         std::nullopt},
        {"text", [](const BusFrame&) { return QByteArray("HTTP/1.1 200 OK\r\n\r\n"); },
         std::nullopt},
        {"half an answer",
         [&](const BusFrame& r) { return replyTo(r, r.requestId, BusKind::Reply).left(6); },
         std::nullopt},
        {"the end at once", [](const BusFrame&) { return QByteArray(); }, std::nullopt},
    };
    const BusAddress to{fakePath, mainWindow.handle()};
    for (const Case& c : cases) {
        {
            std::lock_guard guard(answerLock);
            answer = c.answer;
        }
        // From a thread that owns windows, and from one that owns none.
        EXPECT_EQ(a->send(to, WM_USER, 1, 2), c.result) << c.what;
        std::optional<std::optional<std::intptr_t>> fromWorker;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            fromWorker = a->send(to, WM_USER, 1, 2);
            done = true;
        });
        joinFinished(worker, QTest::qWaitFor([&] { return done.load(); }, kWaitMs));
        EXPECT_EQ(*fromWorker, c.result) << c.what << " from a worker";
    }
    endpoint.run([&] { delete fake; });
}

TEST_F(ProgramBusTest, AHungPeerMakesTheCallFailAfterTheTimeOutAndLeavesNoStrayCall) {
    // The window's owner thread is stuck in a posted message; a send queued
    // behind it times out, and must not be handled once the thread is free.
    Window stuck;
    std::atomic<bool> release{false};
    stuck.answer = [&](std::uint32_t message, std::uintptr_t, std::intptr_t) {
        if (message == WM_USER + 10)
            pollUntil([&] { return release.load(); });
        return std::intptr_t{5};
    };
    OwnerThread owner;
    WindowRegistration registration;
    owner.run([&] { registration = dispatcher().registerTarget(stuck); });
    const BusAddress to{b->endpointPath(), registration.handle()};
    ASSERT_TRUE(a->post(to, WM_USER + 10, 0, 0));
    ASSERT_TRUE(pollUntil([&] { return stuck.snapshot().size() == 1; }));
    a->setCallTimeout(std::chrono::milliseconds(200));
    EXPECT_FALSE(a->send(to, WM_USER, 0, 0).has_value());
    a->setCallTimeout(ProgramBus::kCallTimeout);
    release = true;
    EXPECT_EQ(a->send(to, WM_USER + 251, 0, 0), std::intptr_t{5});
    const auto got = stuck.snapshot();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].message, WM_USER + 251u);
    EXPECT_EQ(a->send({b->endpointPath(), agentWindow.handle()}, WM_USER, 0, 0), std::intptr_t{0});
    owner.run([&] { registration.reset(); });
}

TEST_F(ProgramBusTest, OnlyDeclaredCodesComeInAndHandlersSeeTheyCameFromAnotherProgram) {
    main.answer = [](std::uint32_t, std::uintptr_t w, std::intptr_t) {
        return static_cast<std::intptr_t>(w) + 1;
    };
    LogCapture log;
    const BusAddress to{b->endpointPath(), mainWindow.handle()};
    EXPECT_EQ(a->send(to, WM_USER + 251, 41, 0), std::intptr_t{42});
    EXPECT_EQ(a->send(to, WM_CLOSE, 41, 0), std::intptr_t{0});
    EXPECT_TRUE(a->post(to, WM_USER + 999, 0, 0));
    EXPECT_EQ(a->send(to, WM_USER + 252, 1, 0), std::intptr_t{2});  // after the post was read
    const auto got = main.snapshot();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, WM_USER + 251u);
    EXPECT_EQ(got[1].message, WM_USER + 252u);
    for (const auto& r : got)
        EXPECT_EQ(r.origin, MessageOrigin::OtherProgram);
    EXPECT_TRUE(log.contains(QStringLiteral("refused message 0x10")));
    EXPECT_TRUE(pollUntil([&] { return log.contains(QStringLiteral("refused message 0x7e7")); }));
    // The same window, sent to from within this program.
    EXPECT_EQ(sendMessage(mainWindow.handle(), WM_CLOSE, 1), 2);
    EXPECT_EQ(main.snapshot().back().origin, MessageOrigin::ThisProgram);
}

namespace {

// How a process of `uid` fares when it sends `request` to the socket at `path`.
enum class PeerFate { Answered = 0, Refused = 1, NotConnected = 2, Silent = 3, NoSetUid = 4 };

void PrintTo(PeerFate fate, std::ostream* out) {
    static const char* const kNames[] = {"answered", "refused", "not connected", "silent",
                                         "could not change its user"};
    const int index = static_cast<int>(fate);
    if (index >= 0 && index < static_cast<int>(std::size(kNames)))
        *out << kNames[index];
    else
        *out << "exit code " << index;
}

// In a forked child, so only plain system calls: no Qt, no allocation.
int talkToSocketAs(uid_t uid, const char* path, const char* request, std::size_t size) {
    if (uid != ::geteuid() && (::setgid(uid) != 0 || ::setuid(uid) != 0))
        return int(PeerFate::NoSetUid);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return int(PeerFate::NotConnected);
    // A refused peer may find the connection closed under its write.
    if (::send(fd, request, size, MSG_NOSIGNAL) != static_cast<ssize_t>(size))
        return int(PeerFate::Refused);
    pollfd readable{fd, POLLIN, 0};
    if (::poll(&readable, 1, kWaitMs) != 1)
        return int(PeerFate::Silent);
    char answer[64];
    return int(::read(fd, answer, sizeof answer) > 0 ? PeerFate::Answered : PeerFate::Refused);
}

PeerFate fateOfPeer(uid_t uid, const QString& socketPath, const QByteArray& request) {
    const QByteArray path = QFile::encodeName(socketPath);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(talkToSocketAs(uid, path.constData(), request.constData(), request.size()));
    int status = 0;
    const bool ended = pollUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return PeerFate::Silent;
    }
    return WIFEXITED(status) ? PeerFate(WEXITSTATUS(status)) : PeerFate::Silent;
}

}  // namespace

TEST_F(ProgramBusTest, APeerOfAnotherUserIsRefusedEvenWhereItReachesTheSocket) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    // Open the way through the folders and the socket file, as a careless
    // set-up might; only the check of the peer's credentials is left.
    for (const QString& path : {temp.path(), folder})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(b->endpointPath()).constData(), 0777), 0);
    BusFrame find;
    find.kind = BusKind::FindWindow;
    find.requestId = 1;
    const QByteArray request = *encodeBusFrame(find);

    constexpr uid_t kNobody = 65534;
    EXPECT_EQ(fateOfPeer(::geteuid(), b->endpointPath(), request), PeerFate::Answered);
    const PeerFate stranger = fateOfPeer(kNobody, b->endpointPath(), request);
    if (stranger == PeerFate::NoSetUid || stranger == PeerFate::NotConnected)
        GTEST_SKIP() << "another user cannot reach the socket here";
    EXPECT_EQ(stranger, PeerFate::Refused);
    EXPECT_TRUE(a->findWindow(byClass(QStringLiteral("Tessaly_MainWnd"))));
}

TEST(ProgramBusFolderTest, WithoutARuntimeFolderNothingListens) {
    // The runtime folder is empty text when it cannot be made private: that
    // is no folder at all, not the root folder.
    struct stat before {};
    ASSERT_EQ(::stat("/", &before), 0);
    {
        ProgramBus bus(QString(), QStringLiteral("x"));
        EXPECT_FALSE(bus.isListening());
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/bus-x")));
        EXPECT_FALSE(bus.findWindow({}));
    }
    struct stat after {};
    ASSERT_EQ(::stat("/", &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
}

TEST(BusWireTest, EveryKindRoundTrips) {
    BusFrame find;
    find.kind = BusKind::FindWindow;
    find.requestId = 0xFFFFFFFF;
    find.query = {QStringLiteral("Tessaly_MainWnd"), QStringLiteral("사용자 선택"),
                  CaptionMatch::Part};
    BusFrame send;
    send.kind = BusKind::Send;
    send.requestId = 2;
    send.handle = WindowHandle::make(1234, 5);
    send.message = WM_COPYDATA;
    send.wParam = ~std::uint64_t{0};
    send.copyData = CopyData{1677, QByteArray("kim||pw\0", 8)};
    BusFrame post = send;
    post.kind = BusKind::Post;
    post.message = WM_USER + 251;
    post.lParam = -7;
    post.copyData.reset();
    BusFrame reply;
    reply.kind = BusKind::Reply;
    reply.value = -1;
    BusFrame findAll;
    findAll.kind = BusKind::FindWindows;
    findAll.requestId = 3;
    findAll.query = {std::nullopt, QStringLiteral("사용자 선택"), CaptionMatch::BeginsIgnoringCase};
    BusFrame windows;
    windows.kind = BusKind::Windows;
    windows.requestId = 3;
    windows.handles = {WindowHandle::make(1, 1), WindowHandle::make(127, 0xFFFFFF)};
    BusFrame noWindows = windows;
    noWindows.handles.clear();

    for (const BusFrame& frame : {find, send, post, reply, findAll, windows, noWindows}) {
        const auto bytes = encodeBusFrame(frame);
        ASSERT_TRUE(bytes);
        const BusFrameCut cut = cutBusFrame(*bytes + QByteArray("rest"));
        ASSERT_EQ(cut.status, BusFrameCut::Complete);
        EXPECT_EQ(cut.consumed, bytes->size());
        const BusFrame& got = cut.frame;
        EXPECT_EQ(got.kind, frame.kind);
        EXPECT_EQ(got.requestId, frame.requestId);
        EXPECT_EQ(got.query.className, frame.query.className);
        EXPECT_EQ(got.query.caption, frame.query.caption);
        EXPECT_EQ(got.query.captionMatch, frame.query.captionMatch);
        EXPECT_EQ(got.handle, frame.handle);
        EXPECT_EQ(got.message, frame.message);
        EXPECT_EQ(got.wParam, frame.wParam);
        EXPECT_EQ(got.lParam, frame.lParam);
        EXPECT_EQ(got.value, frame.value);
        EXPECT_EQ(got.handles, frame.handles);
        ASSERT_EQ(got.copyData.has_value(), frame.copyData.has_value());
        if (got.copyData) {
            EXPECT_EQ(got.copyData->code, frame.copyData->code);
            EXPECT_EQ(got.copyData->data, frame.copyData->data);
        }
    }
    // Integers are big-endian: the length, then kind and request id.
    EXPECT_EQ(encodeBusFrame(reply)->toHex(), QByteArray("0000000d"
                                                         "81"
                                                         "00000000"
                                                         "ffffffffffffffff"));
    EXPECT_EQ(encodeBusFrame(windows)->toHex(), QByteArray("00000019"
                                                           "82"
                                                           "00000003"
                                                           "00000002"
                                                           "0000000001000001"
                                                           "000000007fffffff"));
}

TEST(BusWireTest, EachWayOfComparingCaptionsHasItsFlag) {
    // FindWindows, request 1, the flags, an empty class and the caption "a".
    const auto bodyWithFlags = [](std::uint8_t flags) {
        return QByteArray::fromHex("0500000001") + QByteArray(1, static_cast<char>(flags)) +
               QByteArray::fromHex("00000000") + QByteArray::fromHex("0000000161");
    };
    struct Case {
        std::uint8_t flags;
        std::optional<CaptionMatch> match;  // nullopt: the frame is refused
    };
    const std::vector<Case> cases = {
        {0x02, CaptionMatch::Exact},
        {0x06, CaptionMatch::Part},
        {0x0a, CaptionMatch::EqualIgnoringCase},
        {0x12, CaptionMatch::BeginsIgnoringCase},
        {0x0e, std::nullopt},  // two ways at once
        {0x1a, std::nullopt},
        {0x16, std::nullopt},
        {0x22, std::nullopt},  // an unknown flag
    };
    for (const Case& c : cases) {
        const auto frame = decodeBusBody(bodyWithFlags(c.flags));
        ASSERT_EQ(frame.has_value(), c.match.has_value()) << int{c.flags};
        if (!frame)
            continue;
        EXPECT_EQ(frame->query.captionMatch, *c.match) << int{c.flags};
        EXPECT_EQ(frame->query.caption, QStringLiteral("a"));
        EXPECT_FALSE(frame->query.className.has_value());
        BusFrame again;
        again.kind = BusKind::FindWindows;
        again.requestId = 1;
        again.query = frame->query;
        EXPECT_EQ(encodeBusFrame(again)->mid(kBusFrameHeaderBytes), bodyWithFlags(c.flags))
            << int{c.flags};
    }
}

TEST(BusWireTest, AListOfWindowsIsBoundedByTheCapAndItsFrame) {
    BusFrame windows;
    windows.kind = BusKind::Windows;
    windows.handles.assign(kMaxFoundWindows, WindowHandle::make(2, 9));
    const auto full = encodeBusFrame(windows);
    ASSERT_TRUE(full);
    EXPECT_EQ(decodeBusBody(full->mid(kBusFrameHeaderBytes))->handles.size(), kMaxFoundWindows);
    windows.handles.push_back(WindowHandle::make(2, 10));
    EXPECT_FALSE(encodeBusFrame(windows));

    const auto listOf = [](const char* countHex, int handles) {
        return QByteArray::fromHex("8200000001") + QByteArray::fromHex(countHex) +
               QByteArray(handles * 8, '\x01');
    };
    EXPECT_TRUE(decodeBusBody(listOf("00000002", 2)));
    EXPECT_FALSE(decodeBusBody(listOf("00000401", 1025)));  // one over the cap
    EXPECT_FALSE(decodeBusBody(listOf("ffffffff", 2)));
    EXPECT_FALSE(decodeBusBody(listOf("00000003", 2)));  // a handle short
    EXPECT_FALSE(decodeBusBody(listOf("00000002", 3)));  // a handle too many
    EXPECT_FALSE(decodeBusBody(listOf("00000002", 2).left(20)));
}

TEST(BusWireTest, TruncatedPaddedOrMalformedBodiesAreRejected) {
    BusFrame send;
    send.kind = BusKind::Send;
    send.message = WM_COPYDATA;
    send.copyData = CopyData{1, "payload"};
    const QByteArray body = encodeBusFrame(send)->mid(kBusFrameHeaderBytes);
    ASSERT_TRUE(decodeBusBody(body));
    for (qsizetype length = 0; length < body.size(); ++length) {
        EXPECT_FALSE(decodeBusBody(body.left(length))) << length;
    }
    EXPECT_FALSE(decodeBusBody(body + '\0'));
    QByteArray badFlag = body;
    badFlag[1 + 4 + 8 + 4 + 8 + 8] = 2;  // hasData is 0 or 1
    EXPECT_FALSE(decodeBusBody(badFlag));
    EXPECT_FALSE(decodeBusBody(QByteArray::fromHex("0100000001f8") + QByteArray(8, '\0')));

    // Incomplete until the whole frame is there.
    const QByteArray frame = *encodeBusFrame(send);
    EXPECT_EQ(cutBusFrame(frame.left(3)).status, BusFrameCut::Incomplete);
    EXPECT_EQ(cutBusFrame(frame.left(frame.size() - 1)).status, BusFrameCut::Incomplete);
}

TEST(BusWireTest, FramesAboveTheCapAreNotEncoded) {
    BusFrame send;
    send.kind = BusKind::Send;
    send.message = WM_COPYDATA;
    send.copyData = CopyData{1, QByteArray(kMaxBusFrameBytes, 'x')};
    EXPECT_FALSE(encodeBusFrame(send));
}

TEST(BusWireTest, WindowTablesRoundTripAndMalformedOnesAreRejected) {
    BusWindowTable table;
    table.slot = 7;
    table.firstSerial = 4097;
    table.runtimeFolder = QStringLiteral("/run/user/1000/tessaly/");
    table.windows = {{WindowHandle::make(7, 4097), QStringLiteral("Tessaly_Picker"),
                      QStringLiteral("사용자 선택")},
                     {WindowHandle::make(7, 4100), QStringLiteral("Ondrel Agent"), QString()}};
    table.withdrawn = {WindowHandle::make(7, 4098), WindowHandle::make(7, 4099)};
    const QByteArray bytes = *encodeBusWindowTable(table);
    const auto back = decodeBusWindowTable(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->slot, 7u);
    EXPECT_EQ(back->firstSerial, 4097u);
    EXPECT_EQ(back->runtimeFolder, table.runtimeFolder);
    ASSERT_EQ(back->windows.size(), 2u);
    EXPECT_EQ(back->windows[0].handle, table.windows[0].handle);
    EXPECT_EQ(back->windows[0].caption, QStringLiteral("사용자 선택"));
    EXPECT_EQ(back->windows[1].className, QStringLiteral("Ondrel Agent"));
    EXPECT_EQ(back->withdrawn, table.withdrawn);

    QByteArray otherVersion = bytes;
    otherVersion[0] = 2;
    QByteArray forgedCount = bytes;
    // The high byte of the window count, after the version, slot, serial
    // and folder.
    forgedCount[13 + table.runtimeFolder.size()] = 0x7F;
    for (const auto& [name, junk] :
         {std::pair{"empty", QByteArray()}, {"truncated", bytes.left(bytes.size() - 1)},
          {"trailing", bytes + '\0'}, {"another version", otherVersion},
          {"forged count", forgedCount}}) {
        EXPECT_FALSE(decodeBusWindowTable(junk)) << name;
    }
    table.withdrawn.assign(kMaxWithdrawnWindows + 1, WindowHandle::make(7, 1));
    EXPECT_FALSE(encodeBusWindowTable(table));
}

TEST(PeerCredentialsTest, OnlyAPeerOfTheSameUserIsAccepted) {
    const uid_t self = ::geteuid();
    EXPECT_TRUE(isSameUserPeer(PeerCredentials{1, self, 0}, self));
    EXPECT_FALSE(isSameUserPeer(PeerCredentials{1, self + 1, 0}, self));
    EXPECT_FALSE(isSameUserPeer(PeerCredentials{1, 0, 0}, 1000));
    EXPECT_FALSE(isSameUserPeer(std::nullopt, self));
    EXPECT_FALSE(peerCredentials(-1));

    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const auto credentials = peerCredentials(pair[0]);
    ASSERT_TRUE(credentials);
    EXPECT_EQ(credentials->pid, ::getpid());
    EXPECT_EQ(credentials->uid, self);
    EXPECT_TRUE(isSameUserPeer(pair[1]));
    ::close(pair[0]);
    ::close(pair[1]);
}

// A real second program (tests/platform/helpers/BusPeer.cpp) on the bus.
class ProgramBusPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        bus = std::make_unique<ProgramBus>(temp.path());
        ASSERT_TRUE(bus->isListening());
        bus->installAsRouter();
        bus->acceptFromOtherPrograms({kSubscribedStatus, WM_USER + 3});
        registration = dispatcher().registerTarget(mine);
        peer.start(QStringLiteral(TESSALY_BUS_PEER),
                   {QStringLiteral("window"), temp.path(), QStringLiteral("Ondrel Agent"),
                    QStringLiteral("Ondrel Agent - 1")});
        ASSERT_TRUE(peer.waitForStarted(kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer.canReadLine(); }, kWaitMs));
        const QByteArray line = peer.readLine().trimmed();
        ASSERT_TRUE(line.startsWith("ready ")) << line.constData();
        peerWindow = WindowHandle::fromText(QString::fromLatin1(line.mid(6)));
    }
    void TearDown() override {
        dispatcher().setRemoteRouter(nullptr);
        if (peer.state() != QProcess::NotRunning) {
            peer.kill();
            peer.waitForFinished(kWaitMs);
        }
    }

    QTemporaryDir temp;
    std::unique_ptr<ProgramBus> bus;
    Window mine;
    WindowRegistration registration;
    QProcess peer;
    WindowHandle peerWindow;
};

TEST_F(ProgramBusPeerTest, AnotherProgramIsFoundSubscribedToAndAnswersThroughHandles) {
    const auto found =
        bus->findWindow(byCaption(QStringLiteral("Ondrel Agent"), CaptionMatch::Part));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->handle, peerWindow);
    EXPECT_NE(found->handle.slot(), MessageDispatcher::programSlot());
    EXPECT_EQ(found->endpoint, bus->addressOf(peerWindow).endpoint);
    EXPECT_TRUE(isWindow(peerWindow));

    // Subscribing with our handle as text; the peer posts the news back to it.
    const CopyData subscribe{kSubscribe, registration.handle().toText().toLatin1() + "||kim"};
    EXPECT_EQ(sendMessage(peerWindow, WM_COPYDATA, registration.handle().value(),
                          copyDataParam(subscribe)),
              7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mine.snapshot().empty(); }, kWaitMs));
    EXPECT_EQ(mine.snapshot()[0].message, kSubscribedStatus);
    EXPECT_EQ(mine.snapshot()[0].wParam, 7u);
    EXPECT_EQ(mine.snapshot()[0].lParam, 3);

    EXPECT_EQ(sendMessage(peerWindow, WM_USER + 1, 40, 2), 42);
    EXPECT_TRUE(postMessage(peerWindow, WM_CLOSE));
    ASSERT_TRUE(peer.waitForFinished(kWaitMs));
    EXPECT_FALSE(isWindow(peerWindow));
    EXPECT_EQ(sendMessage(peerWindow, WM_USER + 1, 40, 2), 0);
    EXPECT_FALSE(bus->findWindow(byClass(QStringLiteral("Ondrel Agent"))));
}

TEST_F(ProgramBusPeerTest, TwoProgramsSendingToEachOtherAtOnceBothGetAnswers) {
    // The peer's window answers WM_USER+2 by sending to our window first,
    // while our UI thread waits for its answer.
    mine.answer = [](std::uint32_t, std::uintptr_t w, std::intptr_t) {
        return static_cast<std::intptr_t>(w) + 1;
    };
    EXPECT_EQ(sendMessage(peerWindow, WM_USER + 2, registration.handle().value(), 0), 42);
    ASSERT_EQ(mine.snapshot().size(), 1u);
    EXPECT_EQ(mine.snapshot()[0].message, WM_USER + 3);
    EXPECT_EQ(mine.snapshot()[0].thread, QThread::currentThread());
}

TEST_F(ProgramBusPeerTest, TheWaitingThreadRunsOnlyWhatThePeerSendsItMeanwhile) {
    // The peer takes 300 ms, then sends to our window before it answers.
    std::atomic<bool> waiting{false};
    std::vector<std::pair<std::uint32_t, bool>> seen;  // message, during the call
    mine.answer = [&](std::uint32_t message, std::uintptr_t, std::intptr_t) {
        seen.emplace_back(message, waiting.load());
        return std::intptr_t{1};
    };
    ASSERT_TRUE(setTimer(registration.handle(), 7004, 10));
    ASSERT_TRUE(postMessage(registration.handle(), WM_USER + 801));
    waiting = true;
    EXPECT_EQ(sendMessage(peerWindow, WM_USER + 4, 300, registration.handle().toParam()), 2);
    waiting = false;
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], std::make_pair(WM_USER + 3, true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 3; }, kWaitMs));
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_FALSE(seen[i].second) << seen[i].first;
    EXPECT_EQ(seen[1].first, WM_USER + 801);
    killTimer(registration.handle(), 7004);
}

TEST_F(ProgramBusPeerTest, DestroyingTheBusFromAHandlerWhileItsThreadWaitsInItDoesNotHang) {
    // The peer answers WM_USER+2 by sending to our window first; our window
    // destroys the bus while this thread still waits in the bus's call.
    mine.answer = [&](std::uint32_t, std::uintptr_t, std::intptr_t) {
        bus.reset();
        return std::intptr_t{1};
    };
    std::optional<std::intptr_t> result;
    QTimer::singleShot(0, [&] {
        result = sendMessage(peerWindow, WM_USER + 2, registration.handle().value(), 0);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 3 * kWaitMs));
    EXPECT_EQ(bus, nullptr);
    ASSERT_EQ(mine.snapshot().size(), 1u);
    EXPECT_EQ(dispatcher().remoteRouter(), nullptr);
    EXPECT_EQ(sendMessage(peerWindow, WM_USER + 1, 40, 2), 0);  // no bus, no way out
}

TEST_F(ProgramBusPeerTest, WhatIsKnownOfAStoppedProgramsWindowsNeedsNoAnswerFromIt) {
    ASSERT_TRUE(stopProcess(peer.processId()));
    QElapsedTimer took;
    took.start();
    const auto found = bus->findWindow(byClass(QStringLiteral("Ondrel Agent")));
    EXPECT_TRUE(dispatcher().mayBeWindow(peerWindow));
    EXPECT_LT(took.elapsed(), 1000);  // a call to the stopped program waits 5 s
    ASSERT_TRUE(found);
    EXPECT_EQ(found->handle, peerWindow);
    ASSERT_TRUE(continueProcess(peer.processId()));

    // Handles its start cannot have given out belong to no window of it;
    // one it may have given out, unlisted, may live.
    const auto serialAfter = [&](std::uint32_t count) {
        return (peerWindow.serial() - 1 + count) % WindowHandle::kMaxSerial + 1;
    };
    const WindowHandle unlisted = WindowHandle::make(peerWindow.slot(), serialAfter(1));
    const WindowHandle beyond =
        WindowHandle::make(peerWindow.slot(), serialAfter(2 * ProgramSlot::kSerialBlock));
    EXPECT_TRUE(dispatcher().mayBeWindow(unlisted));
    EXPECT_FALSE(dispatcher().mayBeWindow(beyond));

    // A window it took off the bus is gone, though it is still registered.
    EXPECT_EQ(sendMessage(peerWindow, WM_USER + 5), 0);
    EXPECT_FALSE(dispatcher().mayBeWindow(peerWindow));
    EXPECT_TRUE(isWindow(peerWindow));
    EXPECT_FALSE(bus->findWindow(byClass(QStringLiteral("Ondrel Agent"))));

    // So is every window of a program that ended.
    peer.kill();
    ASSERT_TRUE(peer.waitForFinished(kWaitMs));
    EXPECT_FALSE(dispatcher().mayBeWindow(unlisted));
}

TEST_F(ProgramBusPeerTest, PostsToAStoppedProgramNeverWaitAndItHearsTheNextOnceItGoesOn) {
    bus->setCallTimeout(std::chrono::milliseconds(200));
    ASSERT_TRUE(stopProcess(peer.processId()));
    // More posts than the stopped program's backlog has room for.
    QElapsedTimer took;
    took.start();
    int refused = 0;
    for (int i = 0; i < 200; ++i) {
        if (!postMessage(peerWindow, WM_USER + 1, 1, 1))
            ++refused;
    }
    EXPECT_LT(took.elapsed(), 1000);
    EXPECT_GT(refused, 0);
    ASSERT_TRUE(continueProcess(peer.processId()));
    bus->setCallTimeout(ProgramBus::kCallTimeout);
    EXPECT_EQ(sendMessage(peerWindow, WM_USER + 1, 40, 2), 42);
    EXPECT_TRUE(postMessage(peerWindow, WM_USER + 1, 1, 1));
}

