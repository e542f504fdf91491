#pragma once
// Recording stand-ins for what the organisation tree's commands call: the
// main frame's actions (each call kept as one line, the compose windows it
// opens kept alive and recording the files they get), the group picker, and
// a window of this program that takes dropped users.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QWidget>

#include "client/compose/ComposeWindow.h"
#include "client/contacts/GroupDialogs.h"
#include "client/contacts/MainFrameActions.h"
#include "core/DroppedUsers.h"
#include "platform/MessageTarget.h"
#include "platform/ui/WindowAdapter.h"

namespace orgtreetest {

class RecordingComposeWindow : public ComposeWindow {
public:
    explicit RecordingComposeWindow(Kind kind) : m_kind(kind) {}
    Kind kind() const override { return m_kind; }
    bool InitializeSkin(const QString&, QString&) override { return true; }
    void Place(const QRect&) override {}
    void Centre() override {}
    void Show() override {}
    void Close() override {}
    void AddFiles(const QStringList& paths) override { addedFiles.push_back(paths); }
    QString Title() const override { return QString(); }

    std::vector<QStringList> addedFiles;

private:
    Kind m_kind;
};

class RecordingFrameActions : public MainFrameActions {
public:
    int OwnPhoneState() const override { return 1; }
    void CallOfficePhone(const QStringList& ids) override { record("CallOfficePhone", ids); }
    void TransferToOfficePhone(const QStringList& ids) override {
        record("TransferToOfficePhone", ids);
    }
    void StartWhisper(const QStringList& ids) override { record("StartWhisper", ids); }
    void StartWhisperCommand(const QStringList& ids, int command) override {
        record("StartWhisperCommand", ids, QString::number(command));
    }
    ComposeWindow* SendMessageToUsers(const QStringList& ids) override {
        record("SendMessageToUsers", ids);
        return open(ComposeWindow::Kind::Note);
    }
    ComposeWindow* SendFileToUsers(const QStringList& ids) override {
        record("SendFileToUsers", ids);
        return open(ComposeWindow::Kind::File);
    }
    ComposeWindow* SendGroupMessageToUsers(const QStringList& receivers, const QString& text,
                                           int number) override {
        record("SendGroupMessageToUsers", receivers,
               QStringLiteral("'%1' %2").arg(text).arg(number));
        return open(ComposeWindow::Kind::GroupMessage);
    }
    ComposeWindow* SendGroupMessageWithFiles(const QStringList& paths) override {
        record("SendGroupMessageWithFiles", paths);
        return open(ComposeWindow::Kind::GroupMessage);
    }
    void SendSmsIfAvailable(int smsType, const QStringList& ids) override {
        record("SendSmsIfAvailable", ids, QString::number(smsType));
    }
    void ShowUserInfo(const QStringList& ids) override { record("ShowUserInfo", ids); }
    void CallMobilePhone(const QStringList& ids) override { record("CallMobilePhone", ids); }
    void TransferToMobilePhone(const QStringList& ids) override {
        record("TransferToMobilePhone", ids);
    }
    void SendVoiceMailToUser(const QString& id) override {
        record("SendVoiceMailToUser", QStringList{id});
    }
    void SetUserSortMethod(int method, bool save) override {
        record("SetUserSortMethod", {}, QStringLiteral("%1 %2").arg(method).arg(save ? 1 : 0));
    }
    void SetUserPresentationMethod(int method, bool save) override {
        record("SetUserPresentationMethod", {},
               QStringLiteral("%1 %2").arg(method).arg(save ? 1 : 0));
    }

    // Whether the compose windows open (a refused or failed one is null).
    bool windowsOpen = true;
    // One line per call: the name, the ids in brackets, then the rest.
    QStringList calls;
    std::vector<std::unique_ptr<RecordingComposeWindow>> windows;

private:
    void record(const char* name, const QStringList& ids, const QString& rest = QString()) {
        QString line = QString::fromLatin1(name) + QStringLiteral(" [") + ids.join(u',') + u']';
        if (!rest.isEmpty())
            line += u' ' + rest;
        calls.append(line);
    }
    ComposeWindow* open(ComposeWindow::Kind kind) {
        if (!windowsOpen)
            return nullptr;
        windows.push_back(std::make_unique<RecordingComposeWindow>(kind));
        return windows.back().get();
    }
};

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

}  // namespace orgtreetest
