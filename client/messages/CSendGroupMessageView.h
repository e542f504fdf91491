#pragma once
// The single view of a group-message composition window, skinned from
// "SendGroupMessage.xml": the title, the receiver field (read only: "*" a
// department with its sub-departments, "-" a department alone, then the
// name and ";"), the body, the attached-file list, the options "사서함에
// 보관" (kept in the settings) and "긴급 메시지", and the buttons that open
// the receiver picker, add and remove attachments, send and close.
//
// Receivers come from the opener, the picker and organisation-tree entries
// dropped on the window (UM_ADD_USERS with a DroppedUsers list: a user
// alone, a department without its sub-departments; the own entry never).
// Send checks the receivers and the title and hands the message to the
// installed upload (GroupMessageUpload.h); while it runs the view is
// sending: its frame is disabled and the attached-file list takes no
// change. A failed send leaves everything as it was.
//
// In the title and the body only Ctrl+V, C, X and A paste, copy, cut and
// select all; function and number-pad keys with Ctrl keep their meaning.
//
// User-interface thread only.

#include <array>
#include <cstdint>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

#include "client/messages/AttachmentOwner.h"
#include "client/messages/CCommandSkinView.h"
#include "client/messages/CFileListView.h"
#include "client/messages/GroupMessageReceiverList.h"
#include "client/messages/GroupMessageUpload.h"
#include "controls/CReadOnlyEdit.h"
#include "skin/CSkinBitmapButton.h"
#include "skin/CSkinCheckBoxButton.h"
#include "skin/CSkinControlCustomCreator2.h"
#include "skin/CSkinControlCustomCreator3.h"
#include "skin/CSkinControlCustomT.h"
#include "skin/CSkinPictureObj.h"
#include "skin/CSkinStatic.h"

class CSendGroupMessageFrameWnd;
struct _tagTreeData;

class CSendGroupMessageView : public CCommandSkinView, public AttachmentOwner {
public:
    static constexpr int kViewId = 20006;
    static constexpr int kAddReceiverCommand = 21001;
    static constexpr int kSendCommand = 21003;
    static constexpr int kCloseCommand = 21005;
    static constexpr int kStoreCheckCommand = 21006;
    static constexpr int kAddFileCommand = 21008;
    static constexpr int kRemoveFileCommand = 21080;
    static constexpr int kUrgentCheckCommand = 21083;
    // The title holds at most this many bytes in code page 949.
    static constexpr int kTitleMaxBytes = 150;

    // The first receivers: the department (with its flag) first, then each
    // user. `frame` is told the receiver counts; not owned.
    CSendGroupMessageView(const QStringList& userIds, const QString& departmentId,
                          int withSubDepartments, CSendGroupMessageFrameWnd* frame);
    ~CSendGroupMessageView() override;

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // --- skin hooks ---
    bool InitializeSkin(const QString& skinName, QString& errorText, const CSkinManager* manager,
                        bool defer) override;
    void OnSkinInitialUpdate() override;
    void SkinObjectDraw(QPainter& painter) override;
    void SkinControlAdjustPosition() override;

    // --- AttachmentOwner ---
    bool IsSending() const override { return m_bSending; }

    // Rebuilds the receiver field and the frame's caption.
    void UpdateReceiverText();
    void OnSend();
    void OnAddReceiver();
    // Each path through the attached-file list's checks; one box per
    // refused file, naming it.
    void AddFiles(const QStringList& paths);

    GroupMessageReceiverList& Receivers() { return m_receivers; }
    const GroupMessageReceiverList& Receivers() const { return m_receivers; }
    CFileListView& GetFileListView() { return m_fileList; }

    // The parts, for the frame and the window's tests.
    QLineEdit& TitleField() { return m_title; }
    CReadOnlyEdit& ReceiverField() { return m_receiverField; }
    QPlainTextEdit& BodyField() { return m_body; }
    CSkinCheckBoxButton& StoreBox() { return m_chkStore; }
    CSkinCheckBoxButton& UrgentBox() { return m_chkUrgent; }
    CSkinBitmapButton& SendButton() { return m_btnSend; }
    CSkinBitmapButton& CloseButton() { return m_btnClose; }
    CSkinBitmapButton& AddReceiverButton() { return m_btnAddReceiver; }
    CSkinBitmapButton& AddFileButton() { return m_btnAddFile; }
    CSkinBitmapButton& RemoveFileButton() { return m_btnRemoveFile; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetUpOnce();
    bool OnCommand(int command);
    void OnStoreCheck();
    void OnDroppedEntries(std::uintptr_t wParam, std::intptr_t lParam);
    void OnDroppedEntry(const _tagTreeData& entry);
    bool OnClipboardKey(QWidget* edit, int key);
    void TellFailure(const QString& text);
    std::vector<_tagGroupMessageAttachment> Attachments() const;
    GroupMessageUploadResult RunUpload(const GroupMessageUploadRequest& request);

    CSendGroupMessageFrameWnd* m_pFrame;
    bool m_bFirstUpdateDone = false;
    bool m_bSending = false;
    GroupMessageReceiverList m_receivers;

    CSkinStatic m_staticTitle;
    CSkinStatic m_staticOption;
    CSkinControlCustomT<QLineEdit> m_title;
    CSkinControlCustomT<CReadOnlyEdit> m_receiverField;
    CSkinControlCustomT<CFileListView, CSkinControlCustomCreator3<CFileListView>> m_fileList;
    CSkinControlCustomT<QPlainTextEdit> m_body;
    CSkinBitmapButton m_btnAddFile;
    CSkinBitmapButton m_btnRemoveFile;
    CSkinCheckBoxButton m_chkStore;
    CSkinCheckBoxButton m_chkUrgent;
    std::array<CSkinPictureObj, 14> m_pictures;
    CSkinBitmapButton m_btnAddReceiver;
    CSkinBitmapButton m_btnSend;
    CSkinBitmapButton m_btnClose;
};
