#pragma once
// The toast popups that the main view and the main frame raise for server
// events: chat requests, incoming calls, system notices and the alerts of
// other systems relayed by the server. The popup windows themselves belong
// to the popup family of the client; the main window reaches them only
// through this interface, so that it can be driven without them.
//
// Threads: user-interface thread only.

#include <cstdint>

#include <QString>
#include <QStringList>

#include "platform/WindowHandle.h"

class PopupFactory {
public:
    virtual ~PopupFactory() = default;

    // Prepares the popup skin and slots; called at every login completion.
    virtual void Initialize() = 0;
    // Closes every open popup and forgets the slots: at logout and when the
    // main view goes.
    virtual void CloseAll() = 0;
    // The skin has changed: every open popup re-reads SKIN_NAME and applies
    // its skin again.
    virtual void BroadcastSkinChanged() = 0;
    // A note or file batch that starts arriving; the popup follows its
    // transfer (UM_TRANSFER_PROGRESS to the returned id). `loggedOut`,
    // `reserved` and `serverNotice` say why the relay kept the item.
    struct ReceivingItem {
        QString text;
        bool clickable = false;
        bool hasCloseArea = true;
        QString senderName;
        QString filePath;
        std::uint32_t transferId = 0;
        bool loggedOut = false;
        bool reserved = false;
        bool serverNotice = false;
    };
    virtual platform::WindowHandle ShowMessagePopup(const ReceivingItem& item) = 0;
    virtual platform::WindowHandle ShowFilePopup(const ReceivingItem& item) = 0;

    // A chat request beside the chat frame's window; returns the popup id.
    virtual platform::WindowHandle ShowWhisperPopup(const QString& text,
                                                    platform::WindowHandle frame) = 0;
    // The login-alarm kind of popup, also used for incoming calls.
    virtual platform::WindowHandle ShowLoginPopup(const QString& text, const QString& userId) = 0;

    // A system notice. A click on a script popup calls the page script named
    // by `target` with `scriptArguments` (FavoritePage::CallScript); a click
    // on any other popup opens `target` as a web page of width by height
    // (maximised when either is 0), and nothing when `target` is empty.
    // With `useDefaultTime` the popup stays for the user's default display
    // time, else for `seconds`.
    struct SystemNotice {
        QString text;
        QString target;
        bool script = false;
        QStringList scriptArguments;
        bool useDefaultTime = false;
        int seconds = 0;
        int width = 0;
        int height = 0;
    };
    virtual platform::WindowHandle ShowSystemNotifyPopup(const SystemNotice& notice) = 0;

    // An alert of another system relayed by the server, its values in the
    // order the alert popup takes them. `showSeconds` 0 keeps the popup
    // until the user acts; `browserWidth` and `browserHeight` (both nonzero)
    // size the page the link opens.
    struct RelayedAlert {
        QString field1;
        QString field2;
        QString senderId;
        QString sendTime;
        QString content;
        QString link;
        int showSeconds = 0;
        QString popupText;
        int pictureIndex = -1;
        QString category;
        int browserWidth = 0;
        int browserHeight = 0;
    };
    virtual platform::WindowHandle ShowNotifyEdPopup(const RelayedAlert& alert) = 0;

    // The notice that a new version is ready; while one is open it is
    // returned and nothing else happens.
    virtual platform::WindowHandle ShowUpgradePopup() = 0;
    virtual bool IsUpgradePopupOpen() const = 0;
    // A peer has read what the user sent: `text` tells of it, `keptText`
    // (the reader's id) stays with the popup unseen.
    virtual platform::WindowHandle ShowReadConfirmPopup(const QString& keptText,
                                                        const QString& text) = 0;
    // A plain notice that stays until it is clicked.
    virtual platform::WindowHandle ShowTextPopup(const QString& text) = 0;

    // A received group message announced by its subject; the popup opens the
    // message stored at `path`. `urgent` picks the urgent kind of popup.
    virtual platform::WindowHandle ShowGroupMessagePopup(const QString& title, const QString& path,
                                                         bool urgent) = 0;
    // The sound of a kind of popup, unless the user turned it off; kind 14
    // is the urgent group message.
    static constexpr int kUrgentGroupMessageSound = 14;
    virtual void PlayEventSound(int kind) = 0;
};
