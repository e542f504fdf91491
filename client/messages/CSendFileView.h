#pragma once
// The single view of a file sending window: the sending view over
// "SendFile.xml" ("sfv_" elements) with the file item's own parts: the
// accompanying text above the splitter that holds the recipient list and
// the attached-file list, and a received file item as the
// start of a new one. Send requires files; the text may be empty.
//
// User-interface thread only.

#include <QFont>

#include "client/messages/CSendItemView.h"
#include "client/messages/FileSendItem.h"
#include "controls/CRichEditCtrlEx.h"
#include "skin/CSkinControlCustomCreator2.h"
#include "skin/CSkinControlCustomT.h"

class CSendFileFrameWnd;

class CSendFileView : public CSendItemView {
public:
    static constexpr int kTextId = 21009;

    // `recipients`: user ids for the first rows; `frame` is not owned.
    CSendFileView(const QStringList& recipients, CSendFileFrameWnd* frame);
    ~CSendFileView() override;

    // A received file item (plain or read-marked name) as the start of this
    // one: its text under the quote's header; its files come through
    // AddFiles.
    void LoadForwardItem(const QString& path) override;

    const FileSendItem& SendItemOfFiles() const { return m_item; }

    CRichEditCtrlEx& TextControl() { return m_text; }
    CFileListView& FileList() const override { return *m_files; }
    CFileListView* GetFileListView() const { return m_files; }

protected:
    bool SetOwnSkinControls(const CSkinManager& manager, QString& errorText) override;
    void AdjustOwnControls(const SkinRect& area) override;
    void UpdateOwnSkin() override {}
    void CreateOwnPanes() override;
    void SetUpOwnParts() override;
    bool CheckContent() override;
    void EnableOwnControls(bool enable) override;
    void FocusText() override;
    void FillOwnContent(OutgoingNote& content) const override;
    SendItem& Item() override { return m_item; }
    SendFlowParameters FlowParameters() const override;

private:
    CSkinControlCustomT<CRichEditCtrlEx, CSkinControlCustomCreator2<CRichEditCtrlEx>> m_text;
    CFileListView* m_files = nullptr;
    QFont m_textFont;
    FileSendItem m_item{*this, *this};
};
