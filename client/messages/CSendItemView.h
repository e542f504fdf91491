#pragma once
// The view of a sending window (a note, a file item): the recipient list
// and the attachments in a splitter with the item's own parts, the buttons
// that add and remove recipients and files, Send, Cancel and Close, the
// mailbox and receipt options and the reserved-sending link, all skinned
// from the window's skin file under the kind's element prefix. It adds the
// users picked or dropped (own id, unknown ids, listed ids and the
// configured limit decide), keeps the two options in the settings, checks
// an item when Send is pressed, switches between idle and sending and owns
// the window's send engine, which it answers as SendEngineHost.
//
// What the kinds give: the texts and keys (SendItemViewSetup), their own
// panes and controls, the content check of Send, the item that travels and
// the flow's parameters.
//
// The class is split over several files, one per concern:
//   CSendItemView.cpp            construction, skin, layout, messages,
//                                options, reservation text
//   SendItemViewRecipients.cpp   the user picker, adding users, the limit
//   SendItemViewSending.cpp      Send's checks, the two states and the
//                                send engine (TransferSendEngine) it owns
//   SendItemViewAttachments.cpp  the files handed in and the
//                                reserved-sending window
//
// User-interface thread only.

#include <cstdint>
#include <memory>

#include <QPointer>
#include <QString>
#include <QStringList>

#include "client/messages/AttachmentOwner.h"
#include "client/messages/OutgoingNote.h"
#include "client/messages/RecipientListOwner.h"
#include "client/messages/SendEngineHost.h"
#include "client/messages/SendFlowParameters.h"
#include "platform/MessageTarget.h"
#include "skin/CJSkinView.h"
#include "skin/CSkinBitmapButton.h"
#include "skin/CSkinCheckBoxButton.h"
#include "skin/CSkinHyperLink.h"
#include "skin/CSkinPictureObj.h"
#include "skin/CSkinSimpleSplitterWnd.h"
#include "skin/CSkinStatic.h"

class CFileListView;
class CReservationSendSelectionWnd;
class CSelectUserDialog;
class CSendItemFrameWnd;
class CUserListView;
class SendItem;
class SendTransferSide;
class TransferSendEngine;
struct SkinRect;
namespace platform {
class WindowAdapter;
}

// The texts, keys and skin names of one kind of sending window.
struct SendItemViewSetup {
    const char* className;
    // The element prefix of the shared controls ("smv_", "sfv_").
    const char* prefix;
    // The background pictures, read and drawn in this order.
    QStringList pictureNames;
    int splitterPanes;
    const char* infoText;
    const char* linkIdleText;
    // "%1년 %2월 %3일 %4시 %5분" of the reserved local time.
    const char* reservedText;
    const char* reservationPassedText;
    int reservationKind;
    const char* storeKey;
    const char* confirmKey;
    const char* pickerTitle;
    // %1: the configured limit.
    const char* overLimitText;
    const char* noRecipientText;
    // %1: the rows, %2: the configured limit.
    const char* tooManyText;
};

class CSendItemView : public CJSkinView,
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

    // `recipients`: user ids for the first rows; `frame` is not owned;
    // `transfers`: the real transfer side of the kind.
    CSendItemView(const SendItemViewSetup& setup, const QStringList& recipients,
                  CSendItemFrameWnd* frame, std::unique_ptr<SendTransferSide> transfers);
    ~CSendItemView() override;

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

    // A received item of the kind (plain or read-marked name) as the start
    // of this one.
    virtual void LoadForwardItem(const QString& path) = 0;
    // The configured limit allows `more` rows beside the present ones.
    bool CanAddRecipients(int more) const;
    void OnAddUser(const QString& userId);
    void OnAddUsers(const QStringList& userIds);
    void OnSend();
    void OnReservationChanged();
    // Each path through the attached-file list's checks; one box per
    // refused file, naming it.
    void AddFiles(const QStringList& paths);

    // --- NoteContentSource: the item as it stands ---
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

    // The parts, for the owner frame and the window's tests.
    CUserListView& RecipientList() const { return *m_list; }
    virtual CFileListView& FileList() const = 0;
    CSkinStatic& InfoText() { return m_staticInfo; }
    CSkinCheckBoxButton& StoreBox() { return m_chkStore; }
    CSkinCheckBoxButton& ConfirmBox() { return m_chkConfirm; }
    CSkinHyperLink& ReservationLink() { return m_link; }
    CSkinBitmapButton& SendButton() { return m_btnSend; }
    CSkinBitmapButton& CancelButton() { return m_btnSendCancel; }
    CSkinBitmapButton& CloseButton() { return m_btnClose; }
    CSkinBitmapButton& AddReceiverButton() { return m_btnAddReceiver; }
    CSkinBitmapButton& DeleteReceiverButton() { return m_btnDelReceiver; }
    CSkinBitmapButton& AddFileButton() { return m_btnAddFile; }
    CSkinBitmapButton& RemoveFileButton() { return m_btnRemoveFile; }
    CSkinSimpleSplitterWnd& Splitter() { return m_splitter; }
    CSelectUserDialog* UserPicker() const;
    // The reservation window opened last by the link, while it is open.
    CReservationSendSelectionWnd* ReservationWindow() const;
    // The reservation window writes both, then posts UM_RESERVATION_CHANGED.
    bool* ReservedFlag() { return &m_bReserved; }
    std::int64_t* ReservedTime() { return &m_nReservedTime; }

protected:
    // --- what the kinds give ---
    // Their own skin controls, after the shared ones; false with the text.
    virtual bool SetOwnSkinControls(const CSkinManager& manager, QString& errorText) = 0;
    virtual void AdjustOwnControls(const SkinRect& area) = 0;
    // Texts and skins of their own parts, at every skin update.
    virtual void UpdateOwnSkin() = 0;
    // Their panes (beside RecipientList(), made already) into the splitter.
    virtual void CreateOwnPanes() = 0;
    // Their parts' set-up at the first skin update; the attached-file list
    // learns its owner here.
    virtual void SetUpOwnParts() = 0;
    // Send's check of the content; false once FailSend has told why.
    virtual bool CheckContent() = 0;
    virtual void EnableOwnControls(bool enable) = 0;
    virtual void FocusText() = 0;
    // Their part of the item's content (the text, a title).
    virtual void FillOwnContent(OutgoingNote& content) const = 0;
    virtual SendItem& Item() = 0;
    virtual SendFlowParameters FlowParameters() const = 0;

    // The first call of every kind's destructor: the picker goes, and what
    // still runs is cancelled while the kind's parts live.
    void EndOnDestroy();
    // Leaves the sending state and shows why Send refused.
    void FailSend(const QString& text);
    void ShowErrorBox(const QString& text, const QString& caption);
    const SendItemViewSetup& Setup() const { return m_setup; }

    bool m_bSending = false;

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
    QString ConfiguredLimit() const;
    void AddDirectoryUser(const QString& userId, const QString& nameText,
                          const QString& departmentId);

    // Sending.
    void CreateEngine();
    void EnterSendingState();
    void EnableIdleControls(bool enable);
    void CancelTransfers();
    void EndTransfersOnDestroy();

    void OnReservationLink();

    const SendItemViewSetup m_setup;
    CSendItemFrameWnd* m_pFrame;
    QStringList m_initialRecipients;
    bool m_bInitialUpdateDone = false;
    QPointer<CSelectUserDialog> m_picker;
    CSkinStatic m_staticInfo;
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
    QPointer<CReservationSendSelectionWnd> m_reservationWindow;
    bool m_bReserved = false;
    std::int64_t m_nReservedTime = 0;
    std::unique_ptr<SendTransferSide> m_transfers;
    std::unique_ptr<TransferSendEngine> m_engine;
    std::unique_ptr<platform::WindowAdapter> m_adapter;
};
