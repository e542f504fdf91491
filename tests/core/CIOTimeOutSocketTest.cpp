// The blocking socket under the server link: one blocking call at a time,
// a second one refused and reported as such, and the time stamps.
#include <atomic>
#include <cerrno>
#include <sys/socket.h>
#include <thread>

#include <gtest/gtest.h>

#include "core/CIOTimeOutSocket.h"
#include "platform/Clock.h"
#include "platform/MessageDispatcher.h"
#include "platform/WindowMessages.h"
#include "tests/core/LoopbackServer.h"

using linktest::kBoundMs;
using linktest::LoopbackServer;
using platform::test::pollUntil;

namespace {

class Window : public platform::MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override {
        if (onMessage)
            onMessage();
        return 0;
    }
    std::function<void()> onMessage;
};

}  // namespace

TEST(CIOTimeOutSocketTest, ASendThatComesInDuringAWaitingSendIsRefusedAndReportedAsFailed) {
    platform::ManualClock clock;
    platform::setClock(&clock);
    LoopbackServer server;
    ASSERT_TRUE(server.listen());
    CIOTimeOutSocket socket;
    ASSERT_TRUE(socket.Create(0, SOCK_STREAM, 0, nullptr));
    ASSERT_TRUE(socket.SetIoTimeouts(kBoundMs));
    ASSERT_TRUE(socket.Connect(QStringLiteral("127.0.0.1"), server.port()));
    ASSERT_TRUE(server.accept());
    socket.SetConnected(true);

    // A window of this thread, handled while this thread waits in Send.
    int nestedSend = 0;
    int nestedReceive = -1;
    int nestedError = 0;
    std::uint32_t pendingAfterNestedReceive = 1;
    Window window;
    window.onMessage = [&] {
        char byte = 'x';
        nestedSend = socket.Send(&byte, 1);
        nestedReceive = socket.Receive(&byte, 1);
        nestedError = socket.GetLastError();
        pendingAfterNestedReceive = socket.GetPendingSendTime();
    };
    platform::WindowRegistration registration =
        platform::MessageDispatcher::instance().registerTarget(window);
    ASSERT_TRUE(registration.handle());

    // Far more than the socket buffers hold while the server does not read.
    const QByteArray big(16 * 1024 * 1024, 'b');
    std::atomic<bool> drained{false};
    std::thread helper([&] {
        if (pollUntil([&] { return socket.IsBlocking(); }))
            platform::sendMessage(registration.handle(), platform::WM_USER + 1);
        drained = server.readExactly(big.size()).size() == big.size();
    });
    clock.setTickCount(500);
    const int sent = socket.Send(big.constData(), static_cast<int>(big.size()));
    platform::test::joinFinished(helper, pollUntil([&] { return drained.load(); }));

    EXPECT_EQ(sent, big.size());
    EXPECT_EQ(nestedSend, -1);
    EXPECT_EQ(nestedReceive, 0);
    EXPECT_EQ(nestedError, EINPROGRESS);
    EXPECT_EQ(pendingAfterNestedReceive, 0u);  // a refused receive ends the wait too
    EXPECT_EQ(socket.GetLastIOTime(), 500u);
    platform::setClock(nullptr);
}

TEST(CIOTimeOutSocketTest, CreateRefusesAnAddressThatIsNotDottedIPv4) {
    CIOTimeOutSocket socket;
    EXPECT_FALSE(socket.Create(0, SOCK_STREAM, 0, "localhost"));
    EXPECT_EQ(socket.GetLastError(), EINVAL);
    EXPECT_FALSE(socket.IsValid());
    EXPECT_TRUE(socket.Create(0, SOCK_STREAM, 0, "127.0.0.1"));
}
