// A second program for the bus and single-instance tests.
//
//   tessaly_bus_peer window <folder> <class> <caption>
//     Lists one window on the bus and prints "ready <handle>". The window
//     answers WM_COPYDATA code 1638 ("<handle>||<user>") with the cookie 7 and
//     then posts message 1274 (7, 3) to the handle it was given, answers
//     WM_USER+1 with wParam + lParam, answers WM_USER+2 by sending WM_USER+3
//     (wParam 41) to the window in wParam and returning its answer, answers
//     WM_USER+4 by sleeping wParam ms, then sending WM_USER+3 to the window
//     in lParam and returning its answer + 1, answers WM_USER+5 by taking
//     itself off the bus (as a window that is destroyed does, while its
//     registration stays), and ends the program on WM_CLOSE.
//   tessaly_bus_peer slot <folder>
//     Takes a program slot in the folder, prints "slot <n>", and runs until
//     it is killed.
//   tessaly_bus_peer lock <folder> <name>
//     Takes the single-instance guard, prints "duplicated" or "held", and
//     runs until it is killed.
#include <cstdio>
#include <functional>

#include <QCoreApplication>
#include <QThread>

#include "platform/MessageDispatcher.h"
#include "platform/ProgramBus.h"
#include "platform/ProgramSlot.h"
#include "platform/SingleInstance.h"
#include "platform/WindowMessages.h"

namespace {

using namespace platform;

constexpr std::uintptr_t kSubscribe = 1638;
constexpr std::uint32_t kSubscribedStatus = WM_USER + 250;
constexpr std::intptr_t kCookie = 7;
constexpr std::intptr_t kState = 3;

class PeerWindow final : public MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        if (message == WM_COPYDATA) {
            const CopyData* record = copyDataFrom(lParam);
            if (!record || record->code != kSubscribe)
                return 0;
            const QList<QByteArray> parts = record->data.split('|');
            const WindowHandle subscriber = WindowHandle::fromText(QString::fromLatin1(parts[0]));
            postMessage(subscriber, kSubscribedStatus, kCookie, kState);
            return kCookie;
        }
        if (message == WM_USER + 1)
            return static_cast<std::intptr_t>(wParam) + lParam;
        if (message == WM_USER + 2) {
            return sendMessage(WindowHandle::fromParam(wParam), WM_USER + 3, 41);
        }
        if (message == WM_USER + 4) {
            QThread::msleep(static_cast<unsigned long>(wParam));
            return sendMessage(WindowHandle::fromParam(lParam), WM_USER + 3) + 1;
        }
        if (message == WM_USER + 5 && withdraw)
            withdraw();
        if (message == WM_CLOSE)
            QCoreApplication::quit();
        return 0;
    }
    std::function<void()> withdraw;
};

void say(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == u"window") {
        ProgramBus bus(args[2]);
        if (!bus.isListening())
            return 2;
        bus.installAsRouter();
        bus.acceptFromOtherPrograms(
            {WM_COPYDATA, WM_USER + 1, WM_USER + 2, WM_USER + 4, WM_USER + 5, WM_CLOSE});
        PeerWindow window;
        WindowRegistration registration = MessageDispatcher::instance().registerTarget(window);
        bus.addWindow(registration.handle(), args[3], args[4]);
        window.withdraw = [&] { bus.removeWindow(registration.handle()); };
        say("ready " + registration.handle().toText().toLatin1());
        return app.exec();
    }
    if (args.size() == 3 && args[1] == u"slot") {
        ProgramSlot slot(args[2]);
        say("slot " + QByteArray::number(slot.number()));
        return app.exec();
    }
    if (args.size() == 4 && args[1] == u"lock") {
        SingleInstance guard(args[2]);
        say(guard.isDuplicated(args[3]) ? "duplicated" : "held");
        return app.exec();
    }
    return 1;
}
