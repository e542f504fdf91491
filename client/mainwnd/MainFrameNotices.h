#pragma once
// The server's notices to the client as a whole, which the packet worker
// sends the main frame as UM_NOTIFY_RECEIVE_PACKET: the forced logout when
// the same id logs in elsewhere (1), live changes of the directory (2 to 4),
// notice popups of the server and of other systems (5 to 7, 12), group
// messages delivered through the server (10) and the counters of the
// favourites page (11). The relay's connection request (8) stays with the
// frame, which owns the transfers.
//
// Threads: user-interface thread only. The worker waits while a sent notice
// is handled, so nothing here may wait for it; the packet is read during
// the call only and never kept.

#include <cstdint>

#include <QString>
#include <QStringList>

#include "core/ClientEventCodes.h"

class CGroupListTreeCtrl;
class CMyListTreeCtrl;
struct ClientCollaborators;
struct _tagServerPacket;
class PopupFactory;
class QObject;

// What the notices act on: the frame's logout and login page, the two
// trees and the other families of the client. The main frame is the host.
class MainFrameNoticeHost {
public:
    virtual ~MainFrameNoticeHost() = default;
    virtual int loginState() const = 0;
    virtual void logout(bool byUser, bool startCountdown) = 0;
    virtual void stopReconnect() = 0;
    virtual void setLoginStatusText(const QString& first, const QString& second) = 0;
    // The window message boxes belong to; may be null.
    virtual QObject* promptOwner() = 0;
    // Null while the tree does not exist.
    virtual CGroupListTreeCtrl* groupListTree() = 0;
    virtual CMyListTreeCtrl* myListTree() = 0;
    // A group message stored whole at `path`: its window or its popup.
    virtual void openReceivedGroupMessage(const QString& path) = 0;
    virtual const ClientCollaborators& collaborators() const = 0;
};

class MainFrameNotices {
public:
    using Code = client_events::FrameEvent;
    using enum client_events::FrameEvent;

    // The kind folder of received group messages and their extension.
    static constexpr const char* kGroupMessageFolderKind = "ReceiveGroupMessage";
    static constexpr const char* kGroupMessageExtension = "rgb";

    explicit MainFrameNotices(MainFrameNoticeHost& host);

    // `lParam` points to the packet for every code but 1 (and 8, which is
    // not handled here); codes outside the table are ignored. Returns 0.
    std::intptr_t OnNotifyReceivePacket(std::uintptr_t code, std::intptr_t lParam);

    // Splits a notice text at every byte 0x0F: empty pieces between
    // separators are kept, an empty tail is not a piece.
    static QStringList SplitNoticePieces(const QString& text);

private:
    void OnDualConnection();
    void OnSystemAdd(const QStringList& p);
    void OnSystemMod(const QStringList& p);
    void OnSystemDel(const QStringList& p);
    void OnSystemAlert(const QStringList& p);
    void ShowPlainNotice(const QStringList& p, const QStringList& pieces);
    void ShowRelayedAlert(const QStringList& p, const QStringList& pieces);
    // The popups an alert of `pieces` is shown with; null (and logged as a
    // `kind` notice) when it has fewer than `needed` pieces or there are none.
    PopupFactory* AlertPopups(const QStringList& pieces, qsizetype needed, const char* kind);
    void OnScriptNotice(std::uintptr_t code, const QStringList& p);
    void ShowScriptNotice(const QString& text, const QString& function,
                          const QStringList& arguments, bool useDefaultTime, int seconds);
    void OnGroupMessage(const QStringList& p);
    void OnCountSet(const _tagServerPacket* packet);
    void RebuildMyListForOwnDepartment(const QString& parentId);
    void ReportGroupMessageNotStored();

    MainFrameNoticeHost& m_host;
};
