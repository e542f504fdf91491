#pragma once
// The inside of the received-note window: the received item's view
// (CRecvItemView) with the note's title and its rich-text body, a print
// button, and a forward that opens a note composition window. It loads the
// note from its data file (CReceiveMessageMD); its receipts are of kind "M".
//
// Printing goes through the printer chooser. User-interface thread only.

#include <array>

#include "client/messages/CRecvItemView.h"
#include "controls/CReadOnlyEdit.h"
#include "skin/CSkinPictureObj.h"

class CRecvMessageView : public CRecvItemView {
public:
    static constexpr int kCommandPrint = 21010;
    static constexpr int kCommandForward = 21045;

    CRecvMessageView(const QString& dataFilePath, QWidget* parent = nullptr);
    ~CRecvMessageView() override;

    bool InitializeSkin(const QString& skinName, QString& errorText, const CSkinManager* manager,
                        bool defer) override;
    void SkinObjectDraw(QPainter& painter) override;
    void SkinControlAdjustPosition() override;
    CSkinBitmapButton& Button(int command) override;

    IMD* GetNote() const { return GetItem(); }
    CReadOnlyEdit& TitleEdit() { return m_titleEdit; }

protected:
    void SetUpControlsOnce() override;
    bool LoadItem() override;
    void HandForward(ReceivedNoteHost& host, const QString& itemPath,
                     const QString& tabEndedFiles) override;
    bool HandleCommand(int command) override;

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

    void OnPrint();

    CSkinBitmapButton m_btnPrint;
    CSkinStatic m_staticTitle;
    CSkinControlCustomT<CReadOnlyEdit> m_titleEdit;
    std::array<CSkinPictureObj, kPictureCount> m_pictures;
};
