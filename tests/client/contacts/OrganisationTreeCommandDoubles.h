#pragma once
// Recording stand-ins for what the contact trees' commands call: the main
// frame's actions (RecordingFrameActions.h), the group picker, a window of
// this program that takes dropped users, and a window of the phone console
// listed on a program bus.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QWidget>

#include "client/contacts/CCustomTreeCtrl.h"
#include "client/contacts/GroupDialogs.h"
#include "client/contacts/MainFrameActions.h"
#include "core/DroppedUsers.h"
#include "platform/MessageTarget.h"
#include "platform/ProgramBus.h"
#include "platform/WindowMessages.h"
#include "platform/ui/WindowAdapter.h"
#include "tests/client/contacts/RecordingFrameActions.h"

namespace orgtreetest {

using clienttest::RecordingComposeWindow;
using clienttest::RecordingFrameActions;

class RecordingGroupDialogs : public GroupDialogs {
public:
    std::optional<std::uint32_t> ChooseGroup(PickerMode mode, const QStringList& ids) override {
        pickerCalls.append(QStringLiteral("%1 [%2]").arg(int(mode)).arg(ids.join(u',')));
        return chosenGroup;
    }
    std::optional<SendOptions> AskSendOptions(bool) override { return std::nullopt; }

    std::optional<std::uint32_t> chosenGroup;
    QStringList pickerCalls;
};

// A window of this program (a handle of its own) with a child where users
// are dropped; it keeps every UM_ADD_USERS it gets.
class DropWindow : public QWidget, public platform::MessageTarget {
public:
    explicit DropWindow(const QString& title, QWidget* parent = nullptr) : QWidget(parent) {
        setWindowTitle(title);
        child.setGeometry(10, 10, 80, 80);
    }
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        if (message != UM_ADD_USERS)
            return 0;
        Received received;
        received.lParam = lParam;
        if (const DroppedUsers* users = droppedUsersOf(wParam, lParam))
            received.ids = droppedUserIds(*users);
        messages.push_back(received);
        return 1;
    }

    struct Received {
        std::intptr_t lParam = 0;
        QStringList ids;
    };
    QWidget child{this};
    std::vector<Received> messages;
    platform::WindowAdapter adapter{*this, *this, QStringLiteral("TestDropWindow")};
};

// The phone console's window (its class by default) on the bus given, with a
// child where users are dropped; it keeps every WM_COPYDATA record with its
// sender and the number of any other message.
class CallAgentWindow : public QWidget, public platform::MessageTarget {
public:
    explicit CallAgentWindow(platform::ProgramBus& bus,
                             const QString& className = CCustomTreeCtrl::kCallAgentClass)
        : adapter(*this, *this, className, &bus) {
        child.setGeometry(10, 10, 80, 80);
    }
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        if (message == platform::WM_COPYDATA && platform::copyDataFrom(lParam)) {
            copies.push_back(*platform::copyDataFrom(lParam));
            senders.push_back(wParam);
        } else {
            others.push_back(message);
        }
        return 1;
    }
    QWidget child{this};
    std::vector<platform::CopyData> copies;
    std::vector<std::uintptr_t> senders;
    std::vector<std::uint32_t> others;
    platform::WindowAdapter adapter;
};

}  // namespace orgtreetest
