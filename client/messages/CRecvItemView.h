#pragma once
// What the inside of the received-note window and of the received-file
// window share: who sent the item and when (and for when it was reserved),
// its text and its files (CFileListCtrl), with the buttons to reply,
// forward, save or run the files, chat with the sender and delete the
// item; the read receipt at the frame's first touch when the sender asked
// for one: at most once, and a data file under its read-marked name counts
// as receipted.
//
// The sender shown and answered is the id and name the sending client
// wrote into the item; nothing in the item or the protocol lets this
// client check them.
//
// Reply, forward and chat go to the installed ReceivedNoteHost; boxes
// through platform::prompt(). User-interface thread only.

#include <memory>
#include <utility>

#include <QFont>
#include <QList>
#include <QString>

#include "client/messages/CCommandSkinView.h"
#include "client/messages/CFileListCtrl.h"
#include "client/messages/ReceivedAttachmentRows.h"
#include "client/messages/ReceivedItemIds.h"
#include "controls/CReadOnlyRichEditCtrl.h"
#include "skin/CSkinBitmapButton.h"
#include "skin/CSkinControlCustomT.h"
#include "skin/CSkinStatic.h"

class IMD;
class ReceivedNoteHost;

class CRecvItemView : public CCommandSkinView, public ReceivedItemIds {
public:
    static constexpr int kReservedTimeLabelId = 21079;

    ~CRecvItemView() override;

    void OnSkinInitialUpdate() override;
    void ConfirmRead();

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // What the window shows, for checks.
    IMD* GetItem() const { return m_pItem.get(); }
    QString GetDataFilePath() const { return m_strDataFilePath; }
    QString GetReceiptSenderId() const { return m_strReceiptSenderId; }
    bool IsSkinReady() const { return CCommandSkinView::IsSkinReady(); }
    CFileListCtrl& FileList() { return m_fileList; }
    CReadOnlyRichEditCtrl& Body() { return m_body; }
    CSkinStatic& SentTimeLabel() { return m_staticSentTime; }
    CSkinStatic& SenderLabel() { return m_staticSender; }
    CSkinStatic& ReservedTimeLabel() { return m_staticReservedTime; }
    virtual CSkinBitmapButton& Button(int command);

protected:
    // The texts that name the kind of item, and its receipt kind.
    struct Words {
        const char* receiptKind;
        const char* loadFailed;
        const char* noSender;
        const char* deleteQuestion;
        const char* savedQuestion;
        const char* savedCaption;
    };
    struct MenuEntry {
        const char* text;
        int command;
        bool needsSelection;
    };

    CRecvItemView(const QString& dataFilePath, const Words& words, int forwardCommand,
                  QWidget* parent);

    // Once, before the item is loaded: the labels emptied, the text and the
    // list set up.
    virtual void SetUpControlsOnce();
    // Reads the item into the controls; false when it cannot be shown.
    virtual bool LoadItem() = 0;
    // The item's copies go to a composition window that forwards it.
    virtual void HandForward(ReceivedNoteHost& host, const QString& itemPath,
                             const QString& tabEndedFiles) = 0;
    virtual bool HandleCommand(int command);
    // The keys that with Ctrl send a command, each with its command.
    virtual QList<std::pair<int, int>> CtrlShortcuts() const;
    virtual QList<MenuEntry> MenuEntries() const;

    // The item at the data file (its read-marked form when only that
    // exists), made and of `kind`, with the list pointed at it; null
    // otherwise.
    IMD* OpenItem(int kind);
    // The sender's name, the times and the receipt's sender from the
    // loaded item; false for an item without a sender.
    bool ShowSender();
    void AddRows(const QList<ReceivedAttachmentRow>& rows, int dropped);
    void WatchKeys(std::initializer_list<QWidget*> widgets);
    void HideReservedTime();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<IMD> m_pItem;
    QString m_strDataFilePath;
    QFont m_font;

    CSkinBitmapButton m_btnReply;
    CSkinBitmapButton m_btnForward;
    CSkinBitmapButton m_btnSaveAs;
    CSkinBitmapButton m_btnExecute;
    CSkinBitmapButton m_btnChatting;
    CSkinBitmapButton m_btnDelete;
    CSkinStatic m_staticSentTime;
    CSkinStatic m_staticSender;
    CSkinStatic m_staticReservedTime;
    CSkinControlCustomT<CFileListCtrl> m_fileList;
    CSkinControlCustomT<CReadOnlyRichEditCtrl> m_body;

private:
    void ConnectControls();
    void OnReply();
    void OnForward();
    void OnSave();
    void OnRun();
    void OnChat();
    void OnDelete();
    void OnContextMenu(const QPoint& at);

    const Words m_words;
    const int m_nForwardCommand;
    bool m_bFirstUpdateDone = false;
    QString m_strReceiptSenderId;
    QString m_strSentTime;
};
