#pragma once
// The single view of a note composition window: the sending view over
// "SendMessage.xml" ("smv_" elements) with the note's own parts: the title
// field, the note editor between the recipient list and the attachments'
// pane in the splitter, and a received note as the start of a new one. Send
// requires a text.
//
// The note's own parts are split over two files:
//   CSendMessageView.cpp            the title, editor and attachments' pane,
//                                   the title keys
//   SendMessageViewForward.cpp      a received note as the start of a new one
//
// User-interface thread only.

#include "client/messages/CSendItemView.h"
#include "client/messages/NoteSendItem.h"
#include "controls/CSymbolEdit.h"
#include "skin/CSkinControlCustomCreator2.h"
#include "skin/CSkinControlCustomT.h"

class CFileListViewWrapper;
class CFormatTbEditView;
class CSendMessageFrameWnd;

class CSendMessageView : public CSendItemView {
public:
    static constexpr int kAttachmentPaneId = 21105;
    // The title holds at most this many bytes in code page 949.
    static constexpr int kTitleMaxBytes = 200;

    // `recipients`: user ids for the first rows; `frame` is not owned.
    CSendMessageView(const QStringList& recipients, CSendMessageFrameWnd* frame);
    ~CSendMessageView() override;

    // A received note (plain or read-marked name) as the start of this one.
    void LoadForwardMessage(const QString& path);
    void LoadForwardItem(const QString& path) override { LoadForwardMessage(path); }

    const NoteSendItem& SendItemOfNote() const { return m_item; }

    CFormatTbEditView& Editor() const { return *m_editor; }
    CSymbolEdit& TitleField() { return m_title; }
    // The pane below the editor, where the attached-file list stands.
    CFileListViewWrapper& AttachmentPane() const { return *m_attachmentPane; }
    CFileListView& FileList() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool SetOwnSkinControls(const CSkinManager& manager, QString& errorText) override;
    void AdjustOwnControls(const SkinRect& area) override;
    void UpdateOwnSkin() override;
    void CreateOwnPanes() override;
    void SetUpOwnParts() override;
    bool CheckContent() override;
    void EnableOwnControls(bool enable) override;
    void FocusText() override;
    void FillOwnContent(OutgoingNote& content) const override;
    SendItem& Item() override { return m_item; }
    SendFlowParameters FlowParameters() const override;

private:
    bool OnTitleKey(int key);
    void InitializeAttachmentSkin();

    CSkinStatic m_staticTitle;
    CSkinControlCustomT<CSymbolEdit, CSkinControlCustomCreator2<CSymbolEdit>> m_title;
    CFormatTbEditView* m_editor = nullptr;
    CFileListViewWrapper* m_attachmentPane = nullptr;
    NoteSendItem m_item{*this, *this};
};
