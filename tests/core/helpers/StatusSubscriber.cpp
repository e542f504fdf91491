// A program that watches a user's presence through the client's main frame,
// for the status-subscription tests.
//
//   tessaly_status_subscriber <folder> <class> <user id>
//     Lists one window on the bus and prints "ready <handle>"; subscribes it
//     to the user at the window of that class and prints "cookie <n>"; then
//     prints "status <cookie> <state>" for every presence change posted to
//     it, and ends on WM_CLOSE.
#include <cstdio>

#include <QCoreApplication>

#include "core/ClientMessages.h"
#include "platform/MessageDispatcher.h"
#include "platform/ProgramBus.h"
#include "platform/WindowMessages.h"

namespace {

using namespace platform;

void say(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class SubscriberWindow final : public MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        if (message == UM_SUBSCRIBED_STATUS)
            say("status " + QByteArray::number(quint64(wParam)) + ' ' +
                QByteArray::number(qint64(lParam)));
        if (message == WM_CLOSE)
            QCoreApplication::quit();
        return 0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 1;
    ProgramBus bus(args[1]);
    if (!bus.isListening())
        return 2;
    bus.installAsRouter();
    bus.acceptFromOtherPrograms({UM_SUBSCRIBED_STATUS, WM_CLOSE});
    SubscriberWindow window;
    WindowRegistration registration = MessageDispatcher::instance().registerTarget(window);
    bus.addWindow(registration.handle(), QStringLiteral("StatusSubscriber"), QString());
    say("ready " + registration.handle().toText().toLatin1());

    WindowQuery query;
    query.className = args[2];
    const auto mainFrame = bus.findWindow(query);
    if (!mainFrame)
        return 3;
    const CopyData request{CD_STATUS_SUBSCRIBE,
                           registration.handle().toText().toLatin1() + "||" + args[3].toLatin1()};
    const std::intptr_t cookie = sendMessage(mainFrame->handle, WM_COPYDATA,
                                             registration.handle().value(), copyDataParam(request));
    say("cookie " + QByteArray::number(qint64(cookie)));
    return app.exec();
}
