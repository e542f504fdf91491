#pragma once
// A notify window for the save manager on the test's main thread: records
// every message and runs the event loop until the run's last message.

#include <cstdint>
#include <functional>

#include <QEventLoop>
#include <QList>
#include <QString>
#include <QTimer>

#include "client/transfer/archive/CFileSaveManager.h"
#include "platform/MessageDispatcher.h"
#include "tests/platform/TestThreads.h"

namespace file_save_test {

struct SaveEvent {
    std::uint32_t message;
    std::uintptr_t code;
    QString text;         // status messages
    std::intptr_t value;  // progress messages
};

class FileSaveRecorder final : public platform::MessageTarget {
public:
    FileSaveRecorder()
        : registration_(platform::MessageDispatcher::instance().registerTarget(*this)) {}

    platform::WindowHandle handle() const { return registration_.handle(); }

    // Called for every status message, after it is recorded.
    std::function<void(const SaveEvent&)> onStatus;
    // Called for every message, before it is recorded.
    std::function<void()> onMessage;

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        if (onMessage)
            onMessage();
        SaveEvent event{message, wParam, {}, 0};
        if (message == kFileSaveStatusMessage)
            event.text = *reinterpret_cast<const QString*>(lParam);
        else
            event.value = lParam;
        events.append(event);
        if (message == kFileSaveStatusMessage && onStatus)
            onStatus(event);
        if (message == kFileSaveStatusMessage &&
            (wParam == kFileSaveRefused || wParam == kFileSaveDone || wParam == kFileSaveStopped))
            loop_.quit();
        return 0;
    }

    // Runs the loop until the last message of a run; false when none came
    // within the bound.
    bool waitForEnd() {
        if (ended())
            return true;
        QTimer::singleShot(platform::test::kBoundMs, &loop_, [this] { loop_.exit(1); });
        return loop_.exec() == 0;
    }

    bool ended() const { return !statuses().isEmpty() && isLast(statuses().last().code); }

    QList<SaveEvent> statuses() const { return only(kFileSaveStatusMessage); }
    QList<SaveEvent> progress() const { return only(kFileSaveProgressMessage); }
    SaveEvent last() const { return statuses().last(); }

    QList<SaveEvent> events;

private:
    static bool isLast(std::uintptr_t code) {
        return code == kFileSaveRefused || code == kFileSaveDone || code == kFileSaveStopped;
    }
    QList<SaveEvent> only(std::uint32_t message) const {
        QList<SaveEvent> picked;
        for (const SaveEvent& event : events)
            if (event.message == message)
                picked.append(event);
        return picked;
    }

    QEventLoop loop_;
    platform::WindowRegistration registration_;
};

}  // namespace file_save_test
