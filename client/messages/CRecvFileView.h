#pragma once
// The inside of the received-file window: the received item's view
// (CRecvItemView) with the text that came with the files as plain text and
// the files in the list. Forward opens a file sending window with copies of
// every file and the item's text quoted; Ctrl+T and the list's menu forward
// only the selected files, without the text. It loads the item from its
// data file (CReceiveFileMD); its receipts are of kind "F".
//
// User-interface thread only.

#include <array>

#include "client/messages/CRecvItemView.h"
#include "skin/CSkinPictureObj.h"

class CRecvFileView : public CRecvItemView {
public:
    static constexpr int kCommandForward = 21014;
    static constexpr int kCommandForwardSelected = 32778;

    CRecvFileView(const QString& dataFilePath, QWidget* parent = nullptr);
    ~CRecvFileView() override;

    bool InitializeSkin(const QString& skinName, QString& errorText, const CSkinManager* manager,
                        bool defer) override;
    void SkinObjectDraw(QPainter& painter) override;
    void SkinControlAdjustPosition() override;

protected:
    void SetUpControlsOnce() override;
    bool LoadItem() override;
    void HandForward(ReceivedNoteHost& host, const QString& itemPath,
                     const QString& tabEndedFiles) override;
    bool HandleCommand(int command) override;
    QList<std::pair<int, int>> CtrlShortcuts() const override;
    QList<MenuEntry> MenuEntries() const override;

private:
    // In drawing order.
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
        kPictureCount
    };

    void OnForwardSelected();

    std::array<CSkinPictureObj, kPictureCount> m_pictures;
};
