#pragma once
// What the contact trees and the search list ask of the main frame for the
// users selected in them: chats, compose windows, SMS, user information,
// phone calls and transfers, voice mail and the tree display settings. The
// main frame implements it and hands itself to the lists.
//
// User-interface thread only.

#include <QString>
#include <QStringList>

#include "client/contacts/OfficePhoneCalls.h"

class ComposeWindow;

class MainFrameActions : public OfficePhoneCalls {
public:
    // A chat with the users (the chat registry's rules and refusals).
    virtual void StartWhisper(const QStringList& userIds) = 0;
    // A chat that starts with a command: 10 video, 11 voice, 17 remote control.
    virtual void StartWhisperCommand(const QStringList& userIds, int command) = 0;
    // The compose windows; null when refused, when the window could not be
    // made or skinned (nothing is left open then).
    virtual ComposeWindow* SendMessageToUsers(const QStringList& userIds) = 0;
    virtual ComposeWindow* SendFileToUsers(const QStringList& userIds) = 0;
    virtual ComposeWindow* SendGroupMessageToUsers(const QStringList& receivers,
                                                   const QString& text, int number) = 0;
    virtual ComposeWindow* SendGroupMessageWithFiles(const QStringList& paths) = 0;
    // The SMS page for the first user when the server allows SMS.
    virtual void SendSmsIfAvailable(int smsType, const QStringList& userIds) = 0;
    // The user information dialog for the first user; a message without one.
    virtual void ShowUserInfo(const QStringList& userIds) = 0;
    virtual void CallMobilePhone(const QStringList& userIds) = 0;
    virtual void TransferToMobilePhone(const QStringList& userIds) = 0;
    // The message-box program's past conversations with the user.
    virtual void SendVoiceMailToUser(const QString& userId) = 0;
    // The trees' sort method (saved when `save`) and the name presentation.
    virtual void SetUserSortMethod(int method, bool save) = 0;
    virtual void SetUserPresentationMethod(int method, bool save) = 0;
};
