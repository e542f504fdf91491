#pragma once
// The single view of a note composition window: the title field, the
// recipient list, the note editor and the attachments' pane stacked in a
// splitter, the buttons that add and remove recipients and files, Send,
// Cancel and Close, the mailbox and receipt options and the reserved-sending
// link, all skinned from "SendMessage.xml". It adds the users picked or
// dropped (own id, unknown ids, listed ids and the configured limit decide),
// keeps the two options in the settings, starts a note as the forward of a
// received one, checks a note when Send is pressed and switches between
// idle and sending.
//
// The class is split over several files, one per concern:
//   CSendMessageView.cpp            construction, skin, layout, messages,
//                                   options, title keys, reservation text
//   SendMessageViewRecipients.cpp   the user picker, adding users, the limit
//   SendMessageViewSending.cpp      Send's checks, the two states and the
//                                   send engine (TransferSendEngine) it owns
//   SendMessageViewAttachments.cpp  the attached-file list, the files handed
//                                   in and the reserved-sending window
//   SendMessageViewForward.cpp      a received note as the start of a new one
//
// User-interface thread only.

#include <cstdint>
#include <memory>

#include <QPointer>
#include <QString>
#include <QStringList>

#include "client/messages/AttachmentOwner.h"
#include "client/messages/NoteSendItem.h"
#include "client/messages/OutgoingNote.h"
#include "client/messages/RecipientListOwner.h"
#include "client/messages/SendEngineHost.h"
#include "controls/CSymbolEdit.h"
#include "platform/MessageTarget.h"
#include "skin/CJSkinView.h"
#include "skin/CSkinBitmapButton.h"
#include "skin/CSkinCheckBoxButton.h"
#include "skin/CSkinControlCustomCreator2.h"
#include "skin/CSkinControlCustomT.h"
#include "skin/CSkinHyperLink.h"
#include "skin/CSkinPictureObj.h"
#include "skin/CSkinSimpleSplitterWnd.h"
#include "skin/CSkinStatic.h"

class CFileListView;
class CFileListViewWrapper;
class CFormatTbEditView;
class CReservationSendSelectionWnd;
class CSelectUserDialog;
class CSendMessageFrameWnd;
class CUserListView;
class SendTransferSide;
class TransferSendEngine;
namespace platform {
class WindowAdapter;
}

class CSendMessageView : public CJSkinView,
                         public RecipientListOwner,
                         public AttachmentOwner,
                         public NoteContentSource,
                         public SendEngineHost,
                         public platform::MessageTarget {
public:
    static constexpr int kViewId = 20001;
    static constexpr int kAddReceiverCommand = 21001;
    static constexpr int kDeleteReceiverCommand = 21002;
    static constexpr int kSendCommand = 21003;
    static constexpr int kSendCancelCommand = 21004;
    static constexpr int kCloseCommand = 21005;
    static constexpr int kStoreCheckCommand = 21006;
    static constexpr int kConfirmCheckCommand = 21007;
    static constexpr int kAddFileCommand = 21008;
    static constexpr int kReservationLinkCommand = 21073;
    static constexpr int kRemoveFileCommand = 21080;
    static constexpr int kAttachmentPaneId = 21105;
    // The title holds at most this many bytes in code page 949.
    static constexpr int kTitleMaxBytes = 200;

    // `recipients`: user ids for the first rows; `frame` is not owned.
    CSendMessageView(const QStringList& recipients, CSendMessageFrameWnd* frame);
    ~CSendMessageView() override;

    // Makes the view's window inside the frame and registers it; false when
    // it could not be registered.
    bool Create(QWidget* frame);
    platform::WindowHandle handle() const;
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // --- skin hooks ---
    bool InitializeSkin(const QString& skinName, QString& errorText, const CSkinManager* manager,
                        bool defer) override;
    void OnSkinInitialUpdate() override;
    void SkinObjectDraw(QPainter& painter) override;
    void SkinControlAdjustPosition() override;

    // --- RecipientListOwner and AttachmentOwner ---
    bool IsSending() const override { return m_bSending; }
    void ShowUserPicker() override;
    void UpdateRecipientCount() override;
    platform::WindowHandle DropTargetWindow() const override { return handle(); }

    // A received note (plain or read-marked name) as the start of this one.
    void LoadForwardMessage(const QString& path);
    // The configured limit allows `more` rows beside the present ones.
    bool CanAddRecipients(int more) const;
    void OnAddUser(const QString& userId);
    void OnAddUsers(const QStringList& userIds);
    void OnSend();
    void OnReservationChanged();
    // Each path through the attached-file list's checks; one box per
    // refused file, naming it.
    void AddFiles(const QStringList& paths);

    // --- NoteContentSource ---
    OutgoingNote GetOutgoingNote() const override;

    // --- SendEngineHost ---
    void LeaveSendingState() override;
    void CloseWindow() override;
    void SendAgain() override { OnSend(); }
    bool IsReserved() const override { return m_bReserved; }
    std::int64_t GetReservedTime() const override { return m_nReservedTime; }
    platform::WindowHandle TransferEventWindow() const override { return handle(); }
    void RedrawNow() override;
    QObject* PromptOwner() const override;

    // The transfer manager the sends go through; the real one unless a
    // test hands another in while the view is idle.
    void SetTransferSide(std::unique_ptr<SendTransferSide> transfers);
    TransferSendEngine* Engine() const { return m_engine.get(); }
    const NoteSendItem& SendItemOfNote() const { return m_item; }

    // The parts, for the owner frame and the window's tests.
    CUserListView& RecipientList() const { return *m_list; }
    CFormatTbEditView& Editor() const { return *m_editor; }
    CSymbolEdit& TitleField() { return m_title; }
    CSkinCheckBoxButton& StoreBox() { return m_chkStore; }
    CSkinCheckBoxButton& ConfirmBox() { return m_chkConfirm; }
    CSkinHyperLink& ReservationLink() { return m_link; }
    CSkinBitmapButton& SendButton() { return m_btnSend; }
    CSkinBitmapButton& CancelButton() { return m_btnSendCancel; }
    CSkinBitmapButton& CloseButton() { return m_btnClose; }
    CSkinBitmapButton& AddReceiverButton() { return m_btnAddReceiver; }
    CSkinSimpleSplitterWnd& Splitter() { return m_splitter; }
    CSelectUserDialog* UserPicker() const;
    // The pane below the editor, where the attached-file list stands.
    CFileListViewWrapper& AttachmentPane() const { return *m_attachmentPane; }
    CFileListView& FileList() const;
    CSkinBitmapButton& AddFileButton() { return m_btnAddFile; }
    CSkinBitmapButton& RemoveFileButton() { return m_btnRemoveFile; }
    // The reservation window opened last by the link, while it is open.
    CReservationSendSelectionWnd* ReservationWindow() const;
    // The reservation window writes both, then posts UM_RESERVATION_CHANGED.
    bool* ReservedFlag() { return &m_bReserved; }
    std::int64_t* ReservedTime() { return &m_nReservedTime; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool SetSkinControls(const CSkinManager& manager, QString& errorText);
    void ConnectControls();
    void CreatePanesOnce();
    void SetUpOnce();
    void OnCommand(int command);
    void OnStoreCheck();
    void OnConfirmCheck();
    void OnDeleteReceiver();
    void OnDroppedUsers(std::uintptr_t wParam, std::intptr_t lParam);
    bool OnTitleKey(int key);
    void ShowLimitBox(const QString& text, const QString& caption);
    QString ConfiguredLimit() const;
    void AddDirectoryUser(const QString& userId, const QString& nameText,
                          const QString& departmentId);

    // Sending.
    void CreateEngine();
    void EnterSendingState();
    void EnableIdleControls(bool enable);
    void StartTransfers();
    void CancelTransfers();
    void EndTransfersOnDestroy();
    void FailSend(const QString& text);

    // Attachments and reservation.
    void CreateAttachmentPane();
    void InitializeAttachmentSkin();
    void OnReservationLink();

    CSendMessageFrameWnd* m_pFrame;
    QStringList m_initialRecipients;
    bool m_bInitialUpdateDone = false;
    QPointer<CSelectUserDialog> m_picker;
    CSkinStatic m_staticInfo;
    CSkinStatic m_staticTitle;
    CSkinControlCustomT<CSymbolEdit, CSkinControlCustomCreator2<CSymbolEdit>> m_title;
    CSkinSimpleSplitterWnd m_splitter;
    CSkinBitmapButton m_btnAddReceiver;
    CSkinBitmapButton m_btnDelReceiver;
    CSkinBitmapButton m_btnAddFile;
    CSkinBitmapButton m_btnRemoveFile;
    CSkinBitmapButton m_btnSend;
    CSkinBitmapButton m_btnSendCancel;
    CSkinBitmapButton m_btnClose;
    CSkinCheckBoxButton m_chkStore;
    CSkinCheckBoxButton m_chkConfirm;
    CSkinHyperLink m_link;
    std::vector<std::unique_ptr<CSkinPictureObj>> m_pictures;
    CUserListView* m_list = nullptr;
    CFormatTbEditView* m_editor = nullptr;
    CFileListViewWrapper* m_attachmentPane = nullptr;
    QPointer<CReservationSendSelectionWnd> m_reservationWindow;
    bool m_bSending = false;
    bool m_bReserved = false;
    std::int64_t m_nReservedTime = 0;
    std::unique_ptr<SendTransferSide> m_transfers;
    NoteSendItem m_item{*this, *this};
    std::unique_ptr<TransferSendEngine> m_engine;
    std::unique_ptr<platform::WindowAdapter> m_adapter;
};
