#pragma once
// The single view of a chat frame: everything that belongs to one
// conversation. Its chat key, its participants, the output with the
// conversation, the (hidden) participant list and the participant drawing,
// the input, the tool buttons, the state of messages that travel in pieces,
// the emoticon set and the in-chat transfer registry.
//
// The class is split over several files, one per concern:
//   CWhisperView.cpp              construction, destruction, skin fonts,
//                                 saving the conversation, message handling
//   WhisperViewSkin.cpp           skin controls, layout, first skin update,
//                                 participant area, font and edit commands
//   WhisperViewMessages.cpp       sending and receiving chat messages
//   WhisperViewParticipants.cpp   participants, labels, join/invite/leave,
//                                 presence notice
//   WhisperViewNotices.cpp        notices, status line, typing notice,
//                                 absence message, timers, backup, printing
//   WhisperViewDrawing.cpp        painting, participant pictures, video,
//                                 mouse over the participant pane
//   WhisperViewLinks.cpp          answer words in the output, links of chat
//                                 text, keys, a participant's logout, the
//                                 end of the view
//   WhisperViewInvite.cpp         inviting users: refusals, the user
//                                 picker, dropped and picked users
//   WhisperViewFiles.cpp          files offered inside the chat: offers,
//                                 answers, ends, summaries
//   WhisperViewTransfers.cpp      sending accepted files, progress and
//                                 results of both sides
//   WhisperViewCalls.cpp          voice and video call requests and answers
//   WhisperViewRemoteControl.cpp  remote-control requests and answers
//
// Threads: user-interface thread only, except GetParticipants,
// IsParticipant, GetChatKey and ShowVideoFrame, which other threads may call.
//
// Chat text is never written to the log.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>

#include "client/chat/CEmoticonManager.h"
#include "client/chat/WhisperFrame.h"
#include "client/chat/WhisperRtfChains.h"
#include "controls/ChatInputServices.h"
#include "controls/FontChoiceDialog.h"
#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"
#include "skin/CJSkinView.h"
#include "skin/CSkinBitmapButton.h"
#include "skin/CSkinPictureObj.h"
#include "skin/CSkinSelectBitmapButton.h"
#include "skin/CSkinStatic.h"

class CWhisperFrameWnd;
class CMainView;
class COutputChatEditView;
class CInviteUserListView;
class CInviteUserDrawManage;
class CRichEditCtrlEx;
class CCtrlMessageBar;
class CMultiLineToolTipCtrl;
class CTFOWAgent;
class CSkinManager;
class ParticipantDirectoryFetch;
namespace chat {
class ActionLinkRegistry;
struct ActionLink;
}  // namespace chat
class CSelectUserDialog;
struct _tagTreeData;

// WhisperView (forward-declared by the main view's interfaces) is the chat
// view; the main view reaches it only through the frame.
class WhisperView {
public:
    virtual ~WhisperView() = default;
};

class CWhisperView : public CJSkinView,
                     public WhisperView,
                     public ChatInputOwner,
                     public EmoticonSetOwner,
                     public platform::MessageTarget {
public:
    // The font the user picks for the input (controls/FontChoiceDialog.h).
    using FontChoice = ::FontChoice;
    using FontChooser = ::FontChooser;
    // The largest input font the font button offers, in points.
    static constexpr int kMaxInputFontPoints = 16;

    // participantIds: every participant, the own id included; duplicates are
    // dropped.
    CWhisperView(const QStringList& participantIds, CWhisperFrameWnd* frame);
    ~CWhisperView() override;

    // Makes the view's window as a child of the frame (control id 20005)
    // and its controls that exist before the skin (OnCreate). False when it
    // could not be made.
    bool Create(QWidget* frame);
    platform::WindowHandle handle() const { return m_registration.handle(); }
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;
    // A command of a button, a menu or a key; false when the view has none
    // of that id.
    bool OnCommand(int commandId);

    // --- the frame's hooks (CWhisperView.cpp, WhisperViewSkin.cpp) ---
    void SetMainView(CMainView* mainView) { m_pMainView = mainView; }
    CMainView* GetMainView() const { return m_pMainView; }
    CWhisperFrameWnd* GetFrame() const { return m_pFrame; }
    void SetChatKey(const QString& key);
    // Any thread.
    QString GetChatKey() const;
    bool ReadSkinViewWndInfo(SkinDocumentPtr document, const QString& skinName,
                             QString& errorText) override;
    bool InitializeSkin(const QString& skinName, QString& errorText, const CSkinManager* manager,
                        bool defer) override;
    void OnSkinInitialUpdate() override;
    void SkinObjectDraw(QPainter& painter) override;
    void SkinControlAdjustPosition() override;
    // 0 inactive, 1 active, 2 click-active.
    void OnFrameActivate(int state);
    void EnableInput(int enable);
    bool HasPendingIncomingPieces() const { return !m_mapRecvChain.empty(); }

    // --- lifecycle and saving (CWhisperView.cpp) ---
    bool GetTfowReceivePath(_tagTFOWReceivePath& record);
    // Writes the conversation into this chat's backup file; false when it
    // could not be written.
    bool SaveChatContent();
    void OnSaveChatContent();
    QString GetBackupPath() const { return m_strBackupPath; }

    // --- messages (WhisperViewMessages.cpp) ---
    void SendChatMessage();
    void SendInputAndClear();
    // ownFlag 1 for the view's own messages (sender ""), 0 for received ones.
    void ReceiveChatMessage(const QString& header, const QString& body, const QString& sender,
                            int ownFlag);
    void InsertEmoticon(const QString& emoticonKey) override;
    void InsertPictureObject(const QString& path);

    // --- participants (WhisperViewParticipants.cpp) ---
    // Any thread.
    void GetParticipants(QStringList& userIds) override;
    // Any thread.
    bool IsParticipant(const QString& userId);
    QString GetOtherParticipantsText(const QString& userId);
    QString GetUserPresentationText(const QString& userId, const QString& name);
    void AddParticipantRow(const QString& userId, int state);
    // The first rows, made at the first skin update.
    void AddFirstParticipantRows();
    // `sender` is the user whose "WhisperInvite" named these users; users
    // named by somebody who is not a participant are refused (an empty
    // sender is this client's own use).
    void UserJoined(const QString& idsText, const QString& sender = {});
    // `sender` is the user whose "WhisperJoin" named these participants;
    // users named by somebody who is not a participant are refused (an
    // empty sender is this client's own use).
    void AddParticipants(const QString& idsText, const QString& sender = {});
    void UserLeft(const QString& userId);
    void BroadcastInvitation(const QString& invitedText, const QStringList& invitedIds);
    void UpdatePresenceNotice(bool keepAtBottom);
    void RelabelParticipants();
    void OnPresentationMethod(int commandId);
    void OnContextMenu(const QPoint& screenPoint);
    void OnUserInfo();
    const QStringList& GetAllParticipants() const { return m_saAllUserList; }

    // --- notices, status, backup, printing (WhisperViewNotices.cpp) ---
    void WriteNotice(const QString& text, const QTextCharFormat& format, int prefix,
                     const QString& separator);
    void WriteNotifyNotice(const QString& text, int prefix, const QString& separator);
    void WriteErrorNotice(const QString& text, int prefix, const QString& separator);
    void WriteWarningNotice(const QString& text, int prefix, const QString& separator);
    void WriteSenderLine(const QString& text);
    void WriteFormattedText(const QString& text, const QTextCharFormat& format);
    void SetStatusText(const QString& text, int keep);
    QString GetStatusText() const;
    void CheckInputState();
    void OnInputChange();
    void OnUserTyping(const QString& userId, int keep);
    void ReceiveAbsenceMessage(const QString& fontDescriptor, const QString& text,
                               const QString& sender);
    void OnTimer(std::uintptr_t timerId);
    bool WriteChatBackup(const QString& path);
    void OnPrint();

    // --- skin controls and layout (WhisperViewSkin.cpp) ---
    void SetFocusToInput() override;
    void OnToggleParticipantArea();
    void OnEmoticonButton();
    void OnFontButton();
    void RefreshInputEmoticons() override;
    bool IsParticipantAreaShown() const;
    // The font dialog by default; tests put their own chooser in.
    void SetFontChooser(FontChooser chooser);
    void ClearInput() override;

    // --- drawing, pictures, video (WhisperViewDrawing.cpp) ---
    // Any thread (the video call threads).
    void ShowVideoFrame(const QString& userId, const QByteArray& description,
                        const std::uint8_t* bits, std::size_t length);
    void OnPictureArrived(const QString& userId, const QString& pictureFile);
    void OnChangeMyPicture();
    bool IsVideoCallShownHere() const;

    // --- action links, keys, logout and closing (WhisperViewLinks.cpp) ---
    // The kinds and words are those of chat::ActionLinkRegistry; `position`
    // is the output's length right after the words were written.
    int AddLinks(int kind, const QString& user, int position, int value, const QString& word1,
                 const QString& word2 = {}, const QString& word3 = {});
    bool ReplaceLinks(int kind, const QString& user, int id, const QString& word1,
                      const QString& word2, const QString& target);
    int RemoveLinks(int kind, const QString& user);
    int RemoveLink(int kind, const QString& user, int id);
    void RemoveLinksByValue(int kind, int value);
    QString TakeLinks(int kind);
    bool HasLink(int kind, QString* user = nullptr) const;
    QString FindLink(int kind, int& id) const;
    chat::ActionLinkRegistry& GetActionLinks() const { return *m_actionLinks; }
    // A left press on a link of the output covering [start, end).
    void OnOutputLink(int start, int end);
    // A participant's presence changed; state 0 is a logout.
    void OnUserLogout(const QString& userId, int state);
    // The chat ends: saving, the peers' notices, the links. Runs once.
    void OnDestroy();

    // --- inviting users (WhisperViewInvite.cpp) ---
    // True when users may be invited now; otherwise `refusal` says why.
    bool CanInviteUsers(QString& refusal);
    // The invite button: the picker, or the refusal.
    void OnInviteButton();
    // "사용자 추가(&A)" of the participant menu.
    void OnAddUser();
    // Opens this chat's user picker (made on first use, then reused).
    void OnShowInviteDialog();
    // One user dropped on the chat; null does nothing.
    void OnInviteUser(const _tagTreeData* user);
    // Users picked or dropped, by id, in order; null does nothing.
    void OnInviteUsers(const QStringList* userIds);
    // This chat's user picker; null until it is first opened.
    CSelectUserDialog* GetSelectUserDialog() const;

    // --- in-chat files: offers and answers (WhisperViewFiles.cpp) ---
    // One file to offer: its folder (with the trailing separator), its
    // name and its size.
    struct OfferItem {
        QString folder;
        QString fileName;
        std::uint64_t size = 0;
    };
    // The dialogs the file offers open; the standard ones by default, tests
    // put their own in.
    struct FileDialogs {
        // The files to send (an open dialog with multiple selection); empty
        // when the user cancels.
        std::function<QStringList(QWidget* parent)> chooseFilesToSend;
        // The path to save an offered file under (a save dialog starting in
        // `folder` with `fileName`, asking before it overwrites); empty when
        // the user cancels.
        std::function<QString(QWidget* parent, const QString& folder, const QString& fileName)>
            chooseSavePath;
        // The question for a file that exists already (CTfowFileConfirmDlg):
        // CTfowFileConfirmDlg::kIdOk or kIdCancel; on OK `overwrite` says to
        // keep the path, else `path` is the one the user chose.
        std::function<int(QWidget* parent, const QString& folder, const QString& fileName,
                          bool& overwrite, QString& path)>
            confirmOverwrite;
    };
    void SetFileDialogs(FileDialogs dialogs);
    // The file button (command 21018).
    void OnSendFileButton();
    // Files and folders dropped on the view: offered to every other
    // participant.
    void OnDropFiles(const QStringList& droppedPaths);
    void SendDroppedFiles(const QStringList& recipientIds,
                          const QStringList& droppedPaths) override;
    void OfferFiles(const QStringList& recipientIds, std::vector<OfferItem> items);
    // "TFOW_Request" of a peer.
    void OnFileTransferOffered(const QString& peerId, const std::vector<WhisperOfferedFile>& files);
    // `path` empty: the folder and name the offer holds.
    void AcceptTfowFile(int kind, const QString& peerId, int linkId, const QString& path);
    // "다른 이름으로 저장": the save dialog, then AcceptTfowFile.
    void SaveTfowFileAs(const QString& peerId, int linkId);
    // Ends files of an offer: `numberOrLinkId` is the sender's file number
    // for kind 9 and this side's link id for kind 10 (as the side ending it
    // knows the file); an empty peer with the own id as sender ends every
    // open file of that kind.
    void EndTfowTransfers(const QString& senderId, const QString& peerId, int kind,
                          int numberOrLinkId, const std::vector<int>& sequences,
                          const QString& reason);
    // The summary line of a finished offer on the sending side.
    void WriteTfowBatchSummary(int batchId);

    // --- in-chat sending and progress (WhisperViewTransfers.cpp) ---
    // "TFOW_RequestAccept" of a peer.
    void OnFileTransferAccepted(const QString& peerId, int number, int sequence);
    // Connects the accepted file that has waited longest; false when none
    // was started.
    bool StartNextTfowSend();
    // The registered sending connection's id; 0 when it could not be made.
    std::uint32_t CreateTfowSendSocket(const _tagTreeData& peer, const QString& peerAddress,
                                       int number, int sequence, const QString& path,
                                       std::uint64_t size);
    // UM_TRANSFER_EVENT of a file this view sends (code or percent, the
    // connection id).
    void OnTfowSendEvent(std::uintptr_t code, std::intptr_t connectionId);
    // UM_TRANSFER_PROGRESS of a file this view receives.
    void OnTfowReceiveEvent(std::uintptr_t code, std::intptr_t connectionId);

    // --- voice and video calls (WhisperViewCalls.cpp) ---
    // The video and voice buttons (commands 21042 and 21043).
    void RequestVideoChat();
    void RequestVoiceChat();
    // "VideoChatRequest" / "VoiceChatRequest" of a peer.
    void OnVideoChatRequested(const QString& peerId);
    void OnVoiceChatRequested(const QString& peerId);
    // kind 3 video, 4 voice.
    void AcceptCall(int kind);
    // UM_V2CHAT_STATUS from the call manager.
    void OnV2ChatStatus(std::uintptr_t wParam, std::intptr_t lParam);
    // `senderId` the own id (the user ends it) or the peer (its exit
    // packet, its logout).
    void StopVideoChat(const QString& senderId, const QString& reason);
    void StopVoiceChat(const QString& senderId, const QString& reason);
    // "RequestConnectVideo" / "RequestConnectVoice": the peer's address.
    void StartVideoChat(const QString& peerId, const QString& address);
    void StartVoiceChat(const QString& peerId, const QString& address);
    // The peer of the kind's links (taken), else the first other
    // participant; "" when alone.
    QString GetCallPeer(int kind);
    CSkinSelectBitmapButton& GetVideoButton() { return m_btnVideoChat; }
    CSkinSelectBitmapButton& GetVoiceButton() { return m_btnVoiceChat; }

    // --- remote control (WhisperViewRemoteControl.cpp) ---
    // The remote-control button (command 21069).
    void RequestRemoteControl();
    // "RCRequest" of a peer.
    void OnRemoteControlRequested(const QString& peerId);
    void AcceptRemoteControl(int kind, const QString& peerId);
    // "RCRequestAccept" of a peer.
    void OnRemoteControlAccepted(const QString& peerId);
    // kind 5 (a request of the sender's) or 6 (a request made to it).
    void StopRemoteControl(const QString& senderId, const QString& peerId, int kind,
                           const QString& reason);

    // --- parts other files and tests reach ---
    COutputChatEditView* GetOutputView() const;
    CRichEditCtrlEx* GetInputEdit() const;
    CInviteUserListView* GetParticipantList() const;
    CInviteUserDrawManage& GetParticipantDrawing() const { return *m_drawManage; }
    CEmoticonManager& GetEmoticonManager() const { return *m_emoticonManager; }
    CTFOWAgent& GetTfowAgent() const { return *m_tfowAgent; }
    CSkinBitmapButton& GetSendButton() { return m_btnSend; }
    CSkinSelectBitmapButton& GetParticipantToggle() { return m_btnToggleParticipants; }
    CCtrlMessageBar* GetMessageBar() const { return m_messageBar.get(); }
    const QTextCharFormat& NotifyFormat() const { return m_cfNotify; }
    const QTextCharFormat& ErrorFormat() const { return m_cfError; }
    const QTextCharFormat& WarningFormat() const { return m_cfWarning; }
    const QTextCharFormat& SenderTextFormat() const { return m_cfSenderText; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The keys the view takes from its input and output (Esc, Ctrl+Y,
    // Ctrl+N).
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Files dropped on the view itself (WhisperViewFiles.cpp).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // CWhisperView.cpp
    void SetDefaultCharFormats();
    static bool ReadSkinCharFormat(SkinDocumentPtr document, const QString& prefix,
                                   QTextCharFormat& format);
    // WhisperViewMessages.cpp
    void DisplayMessage(const QString& header, const QString& body, const QString& sender,
                        int ownFlag, bool isRtf);
    // False when a join packet could not be sent.
    bool SendJoinPackets();
    void StartMarkDuplicationTimer();
    WhisperPacketSender& PacketSender();
    WhisperRtfChains RtfChains();
    void ShowOfflineMessage();
    // WhisperViewParticipants.cpp
    void ReadParticipantIds(const QString& idsText, QStringList& ids) const;
    bool AcceptsParticipantsFrom(const QString& sender, const char* where);
    // Steps shared by join and invitation: the row, the lists, the title.
    void TakeInParticipant(const QString& userId, bool askAbsence);
    void AskAbsenceMessage(const QString& userId);
    // A user not in the directory yet is asked for without waiting; the
    // row shows what is known and is relabelled when the user arrives.
    void FetchUnknownParticipant(const QString& userId, bool askAbsence);
    void OnParticipantArrived(const QString& userId, bool askAbsence);
    // WhisperViewInvite.cpp
    void ReportInviteRefusal(const QString& refusal);
    // The row, the notice, the server's packets and the lists of one
    // invited user who is online and not in the chat yet.
    void TakeInInvitedUser(const QString& userId, int state, const QString& name);
    // Users dropped on the view or its list: one entry (lParam 0) or a
    // DroppedUsers list (lParam 1).
    void OnDroppedUsers(std::uintptr_t wParam, std::intptr_t lParam);
    // WhisperViewDrawing.cpp
    void ShowParticipantTip(const QString& text);
    // WhisperViewSkin.cpp
    bool SetSkinControls(const CSkinManager& manager, const QString& skinName, QString& errorText);
    void RememberToggleOffsets();
    void ConnectControls();
    // WhisperViewLinks.cpp
    void ConnectLinks();
    void RunLinkAction(const chat::ActionLink& link, const QString& word);
    void OpenChatTextLink(const QString& word);
    void OnCreate();
    void SetUpControlsOnce();
    void SetUpEmoticonsOnce();
    CSkinPictureObj& SkinPicture(int index) const { return *m_pictures.at(index); }

public:
    // Tests and the message code share these parts of the state.
    mutable std::recursive_mutex m_csUserList;
    QStringList m_saUserList;
    QString m_strChatKey;
    // Messages being collected: key "<sender>-<n>", one entry per piece.
    RtfReceiveChainMap m_mapRecvChain;
    // Messages sent in pieces: key "RTF<n>".
    RtfSendChainMap m_mapSendChain;
    bool m_bFrameActive = false;
    QStringList m_saAllUserList;
    QTextCharFormat m_cfNotify;
    QTextCharFormat m_cfError;
    QTextCharFormat m_cfWarning;
    QTextCharFormat m_cfSenderText;
    QString m_strBackupPath;
    bool m_bNoticeLast = false;
    bool m_bJoinSent = false;
    CMainView* m_pMainView = nullptr;
    CWhisperFrameWnd* m_pFrame = nullptr;
    std::vector<QImage> m_imageList;
    int m_nRtfCount = 0;
    // Lock order: the main view's chat register (WhisperRegistry's lock)
    // before this one, as the server's chat events take them; never the
    // register while this one is held.
    mutable std::recursive_mutex m_csSendChain;
    std::unique_ptr<CEmoticonManager> m_emoticonManager;
    std::unique_ptr<CTFOWAgent> m_tfowAgent;
    std::uint32_t m_nTfowFileSeq = 0;
    bool m_bMarkDupPrevention = true;
    QString m_strLastSpeaker;
    bool m_bMarkDupElapsed = false;
    // Where the chat packets go; the messenger server unless a test sets
    // another.
    WhisperPacketSender* m_pPacketSender = nullptr;
    FileDialogs m_fileDialogs;

private:
    // Skin controls, in the order the skin reads them.
    CSkinStatic m_staticOutputTitle;
    CSkinStatic m_staticParticipantTitle;
    CSkinStatic m_staticChatInfo;
    CSkinBitmapButton m_btnSend;
    CSkinBitmapButton m_btnFont;
    CSkinBitmapButton m_btnFile;
    CSkinBitmapButton m_btnPrint;
    CSkinBitmapButton m_btnSave;
    CSkinBitmapButton m_btnInvite;
    CSkinSelectBitmapButton m_btnToggleParticipants;
    CSkinBitmapButton m_btnEmoticon;
    CSkinSelectBitmapButton m_btnVideoChat;
    CSkinSelectBitmapButton m_btnVoiceChat;
    CSkinBitmapButton m_btnRemoteControl;
    // The output, the participant list and the input, made by the skin;
    // defined in WhisperViewSkinViews.h.
    struct SkinViews;
    std::unique_ptr<SkinViews> m_views;
    // The 30 pictures framing the areas, in the skin's order.
    std::vector<std::unique_ptr<CSkinPictureObj>> m_pictures;
    std::unique_ptr<CInviteUserDrawManage> m_drawManage;
    std::unique_ptr<CCtrlMessageBar> m_messageBar;
    std::unique_ptr<CMultiLineToolTipCtrl> m_toolTip;
    // The six horizontal offsets the participant toggle restores.
    int m_outputRightOffset = 0;
    int m_outputTopMiddleRight = 0;
    int m_outputBottomMiddleRight = 0;
    int m_outputTopRightLeft = 0;
    int m_outputMiddleRightLeft = 0;
    int m_outputBottomRightLeft = 0;
    bool m_bInitialized = false;
    FontChooser m_fontChooser;
    // The participant pane's menu point and dragging.
    QPoint m_menuPoint;
    bool m_bDragging = false;
    int m_dragStartScreenY = 0;
    // Made on the first unknown participant; shared so that the view's
    // other files need not know the class.
    std::shared_ptr<ParticipantDirectoryFetch> m_participantFetch;
    // This chat's user picker, a child window of the view: made on the
    // first invitation and reused until the view goes.
    QPointer<CSelectUserDialog> m_pSelectUserDlg;
    // What the participant tooltip shows now; empty while it has no tool.
    QString m_strToolTipText;
    // Whether the participant area was shown at the last paint; the video
    // call threads read it (WhisperViewDrawing.cpp).
    std::atomic<bool> m_bParticipantAreaShownAtPaint{false};
    // The pending questions in the output (WhisperViewLinks.cpp).
    std::unique_ptr<chat::ActionLinkRegistry> m_actionLinks;
    bool m_bDestroyed = false;
    platform::WindowRegistration m_registration;
};
