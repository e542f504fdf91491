#pragma once
// A main frame for the lists' commands that records every call as one line,
// "<operation> <ids joined with ,>[ <number>]", in call order. The compose
// openers answer null, as a frame does when it refuses.
// User-interface thread only.

#include <QString>
#include <QStringList>

#include "client/contacts/MainFrameActions.h"

namespace clienttest {

class RecordingFrameActions final : public MainFrameActions {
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
        return nullptr;
    }
    ComposeWindow* SendFileToUsers(const QStringList& ids) override {
        record("SendFileToUsers", ids);
        return nullptr;
    }
    ComposeWindow* SendGroupMessageToUsers(const QStringList& ids, const QString& text,
                                           int number) override {
        record("SendGroupMessageToUsers", ids, text + u' ' + QString::number(number));
        return nullptr;
    }
    ComposeWindow* SendGroupMessageWithFiles(const QStringList& paths) override {
        record("SendGroupMessageWithFiles", paths);
        return nullptr;
    }
    void SendSmsIfAvailable(int smsType, const QStringList& ids) override {
        record("SendSmsIfAvailable", ids, QString::number(smsType));
    }
    void ShowUserInfo(const QStringList& ids) override { record("ShowUserInfo", ids); }
    void CallMobilePhone(const QStringList& ids) override { record("CallMobilePhone", ids); }
    void TransferToMobilePhone(const QStringList& ids) override {
        record("TransferToMobilePhone", ids);
    }
    void SendVoiceMailToUser(const QString& id) override { record("SendVoiceMailToUser", {id}); }
    void SetUserSortMethod(int method, bool save) override {
        record("SetUserSortMethod", {}, QStringLiteral("%1 %2").arg(method).arg(save));
    }
    void SetUserPresentationMethod(int method, bool save) override {
        record("SetUserPresentationMethod", {}, QStringLiteral("%1 %2").arg(method).arg(save));
    }

    QStringList calls;
    int ownPhoneState = 1;

private:
    void record(const char* operation, const QStringList& ids, const QString& extra = {}) {
        QString line = QString::fromLatin1(operation) + u' ' + ids.join(u',');
        if (!extra.isEmpty())
            line += u' ' + extra;
        calls.append(line);
    }
};

}  // namespace clienttest
