#pragma once
// A main frame for the lists' commands that records every call as one line,
// "<operation> [<ids joined with ,>][ <the rest>]", in call order. The
// compose windows it opens are kept alive and record the files they get;
// with windowsOpen false every opener answers null, as a frame does when it
// refuses.
// User-interface thread only.

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "client/compose/ComposeWindow.h"
#include "client/contacts/MainFrameActions.h"

namespace clienttest {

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
    void SetForward(const QString&) override {}
    QString Title() const override { return QString(); }

    std::vector<QStringList> addedFiles;

private:
    Kind m_kind;
};

class RecordingFrameActions : public MainFrameActions {
public:
    int OwnPhoneState() const override { return ownPhoneState; }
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

    int ownPhoneState = 1;
    // Whether the compose windows open (a refused or failed one is null).
    bool windowsOpen = true;
    QStringList calls;
    // The compose windows opened, in order.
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

}  // namespace clienttest
