#pragma once
// The inside of the received-note window: who sent the note and when (and
// for when it was reserved), its title and body, and its attachments
// (CFileListCtrl), with the buttons to reply, forward, save or run the
// attachments, chat with the sender, print and delete. It loads the note
// from its data file (CReceiveMessageMD), and sends the read receipt at the
// frame's first touch when the sender asked for one: at most once, and a
// data file under its read-marked name counts as receipted.
//
// The sender shown and answered is the id and name the sending client
// wrote into the note; nothing in the note or the protocol lets this
// client check them.
//
// Reply, forward and chat go to the installed ReceivedNoteHost; boxes
// through platform::prompt(); printing through the printer chooser.
// User-interface thread only.

#include <array>
#include <memory>

#include <QFont>
#include <QString>

#include "client/messages/CCommandSkinView.h"
#include "client/messages/CFileListCtrl.h"
#include "controls/CReadOnlyEdit.h"
#include "controls/CReadOnlyRichEditCtrl.h"
#include "skin/CSkinBitmapButton.h"
#include "skin/CSkinControlCustomT.h"
#include "skin/CSkinPictureObj.h"
#include "skin/CSkinStatic.h"

class IMD;

class CRecvMessageView : public CCommandSkinView {
public:
    // Commands.
    static constexpr int kCommandPrint = 21010;
    static constexpr int kCommandReply = 21011;
    static constexpr int kCommandSave = 21015;
    static constexpr int kCommandRun = 21016;
    static constexpr int kCommandForward = 21045;
    static constexpr int kCommandDelete = 21070;
    static constexpr int kCommandChat = 21081;
    static constexpr int kCommandSaveSelected = 32780;
    static constexpr int kCommandRunSelected = 32777;
    static constexpr int kCommandSelectAll = 32779;
    // Controls.
    static constexpr int kSentTimeLabelId = 21012;
    static constexpr int kSenderLabelId = 21013;
    static constexpr int kReservedTimeLabelId = 21079;
    static constexpr int kFileListId = 21103;
    static constexpr int kBodyId = 21101;

    CRecvMessageView(const QString& dataFilePath, QWidget* parent = nullptr);
    ~CRecvMessageView() override;

    bool InitializeSkin(const QString& skinName, QString& errorText, const CSkinManager* manager,
                        bool defer) override;
    void OnSkinInitialUpdate() override;
    void SkinObjectDraw(QPainter& painter) override;
    void SkinControlAdjustPosition() override;
    virtual bool LoadMessage();
    void ConfirmRead();

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // What the window shows, for checks.
    IMD* GetNote() const { return m_pNote.get(); }
    QString GetDataFilePath() const { return m_strDataFilePath; }
    QString GetReceiptSenderId() const { return m_strReceiptSenderId; }
    bool IsSkinReady() const { return CCommandSkinView::IsSkinReady(); }
    CFileListCtrl& FileList() { return m_fileList; }
    CReadOnlyRichEditCtrl& Body() { return m_body; }
    CReadOnlyEdit& TitleEdit() { return m_titleEdit; }
    CSkinStatic& SentTimeLabel() { return m_staticSentTime; }
    CSkinStatic& SenderLabel() { return m_staticSender; }
    CSkinStatic& ReservedTimeLabel() { return m_staticReservedTime; }
    CSkinBitmapButton& Button(int command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Picture {
        kTopLeft,
        kTopRight,
        kTopMiddle,
        kBottomLeft,
        kBottomRight,
        kBottomMiddle,
        kSplitterBar,
        kHeaderLeft,
        kHeaderRight,
        kHeaderMiddle,
        kHeaderText,
        kHeaderTextIcon,
        kBullet,
        kBullet2,
        kPictureCount
    };

    void SetUpControlsOnce();
    void HideReservedTime();
    void ConnectControls();
    bool HandleCommand(int command);
    void OnReply();
    void OnForward();
    void OnSave();
    void OnRun();
    void OnChat();
    void OnPrint();
    void OnDelete();
    void OnContextMenu(const QPoint& at);

    bool m_bFirstUpdateDone = false;
    std::unique_ptr<IMD> m_pNote;
    QString m_strDataFilePath;
    QFont m_font;
    QString m_strReceiptSenderId;
    QString m_strSentTime;

    CSkinBitmapButton m_btnReply;
    CSkinBitmapButton m_btnForward;
    CSkinBitmapButton m_btnSaveAs;
    CSkinBitmapButton m_btnExecute;
    CSkinBitmapButton m_btnChatting;
    CSkinBitmapButton m_btnPrint;
    CSkinBitmapButton m_btnDelete;
    CSkinStatic m_staticSentTime;
    CSkinStatic m_staticSender;
    CSkinStatic m_staticTitle;
    CSkinStatic m_staticReservedTime;
    CSkinControlCustomT<CReadOnlyEdit> m_titleEdit;
    CSkinControlCustomT<CFileListCtrl> m_fileList;
    CSkinControlCustomT<CReadOnlyRichEditCtrl> m_body;
    std::array<CSkinPictureObj, kPictureCount> m_pictures;
};
