#pragma once
// The inside of the received group-message window: the title, who sent
// the message and when, its body, and its attachments with their download
// state (CGroupMessageFileListCtrl), with the buttons to save or run the
// attachments (downloading the missing ones after a question), reply to
// the sender by note, chat with the sender and delete the message. It
// loads the message from its data file (CReceiveGroupMessageMD), under its
// read-marked name when the plain one is gone; an urgent message marks the
// frame's caption.
//
// The sender shown and answered is the one the message names; nothing in
// the message lets this client check it.
//
// Reply and chat go to the installed ReceivedNoteHost; downloads to the
// attachment list's queue; boxes through platform::prompt().
// User-interface thread only.

#include <array>
#include <memory>

#include <QFont>
#include <QString>

#include "client/messages/CCommandSkinView.h"
#include "client/messages/CGroupMessageFileListCtrl.h"
#include "client/messages/ReceivedItemIds.h"
#include "controls/CReadOnlyRichEditCtrl.h"
#include "skin/CSkinBitmapButton.h"
#include "skin/CSkinControlCustomT.h"
#include "skin/CSkinPictureObj.h"
#include "skin/CSkinStatic.h"

class CReceiveGroupMessageMD;
class IMD;

class CRecvGroupMessageView : public CCommandSkinView, public ReceivedItemIds {
public:
    static constexpr int kCommandCancelDownload = 33022;

    CRecvGroupMessageView(const QString& dataFilePath, QWidget* parent = nullptr);
    ~CRecvGroupMessageView() override;

    bool InitializeSkin(const QString& skinName, QString& errorText, const CSkinManager* manager,
                        bool defer) override;
    void OnSkinInitialUpdate() override;
    void SkinObjectDraw(QPainter& painter) override;
    void SkinControlAdjustPosition() override;
    bool LoadMessageData();

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // What the window shows, for checks.
    IMD* GetMessageData() const { return m_pMessage.get(); }
    QString GetDataFilePath() const { return m_strDataFilePath; }
    CGroupMessageFileListCtrl& FileList() { return m_fileList; }
    CReadOnlyRichEditCtrl& Body() { return m_body; }
    CSkinStatic& TitleLabel() { return m_staticTitle; }
    CSkinStatic& SentTimeLabel() { return m_staticSentTime; }
    CSkinStatic& SenderLabel() { return m_staticSender; }
    CSkinBitmapButton& Button(int command);
    // The context menu's entries as they would show now: text and enabled.
    QList<QPair<QString, bool>> ContextMenuEntries();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // In drawing order.
    enum Picture {
        kTopLeft,
        kTopRight,
        kTopMiddle,
        kBottomLeft,
        kBottomRight,
        kBottomMiddle,
        kTopExtensionBar,
        kSplitterBar,
        kMessageHeaderLeft,
        kMessageHeaderRight,
        kMessageHeaderMiddle,
        kMessageHeaderText,
        kMessageHeaderTextIcon,
        kBullet1,
        kBullet2,
        kFileHeaderLeft,
        kFileHeaderRight,
        kFileHeaderMiddle,
        kFileHeaderText,
        kFileHeaderTextIcon,
        kPictureCount
    };

    void SetUpControlsOnce();
    void ConnectControls();
    bool HandleCommand(int command);
    void OnReply();
    void OnSave();
    void OnRun();
    void OnCancelDownload();
    void OnChat();
    void OnDelete();
    void OnContextMenu(const QPoint& at);
    void RequestDownloads(const CGroupMessageFileListCtrl::Requests& requests);
    QString ExistingFilePath() const;

    bool m_bInitialized = false;
    std::unique_ptr<IMD> m_pMessage;
    QFont m_font;
    QString m_strDataFilePath;

    CSkinStatic m_staticTitle;
    CSkinBitmapButton m_btnSaveAs;
    CSkinBitmapButton m_btnReply;
    CSkinBitmapButton m_btnExecute;
    CSkinBitmapButton m_btnChatting;
    CSkinBitmapButton m_btnDelete;
    CSkinStatic m_staticSentTime;
    CSkinStatic m_staticSender;
    CSkinControlCustomT<CReadOnlyRichEditCtrl> m_body;
    CSkinControlCustomT<CGroupMessageFileListCtrl> m_fileList;
    std::array<CSkinPictureObj, kPictureCount> m_pictures;
};
