#pragma once
// The inside of the alert list window: the alerts it was opened with and
// every alert added later (UM_ADD_NOTIFY_ED_ITEMS through its frame), one
// row each, newest on top, coloured until opened; a button and a double
// click open the selected alert in an alert window (kind 16), and a button
// closes the window. Rows are never removed.
//
// Boxes through platform::prompt(). User-interface thread only.

#include <array>

#include <QString>

#include "client/messages/CCommandSkinView.h"
#include "client/messages/_tagNotifyEdItem.h"
#include "controls/CColorListCtrl.h"
#include "skin/CSkinBitmapButton.h"
#include "skin/CSkinControlCustomT.h"
#include "skin/CSkinPictureObj.h"
#include "skin/CSkinTextObj.h"

class CNotifyEdListView : public CCommandSkinView {
public:
    static constexpr int kCommandClose = 21005;
    static constexpr int kCommandOpen = 21016;
    static constexpr int kListId = 21102;
    // Columns.
    enum Column { kCategory, kContent, kSender, kSendTime, kFilePath, kLink, kColumnCount };
    // Characters of the content shown before "...".
    static constexpr int kContentChars = 100;
    // Rows are as high as the small images of a list, whatever the font.
    static constexpr int kRowHeight = 16;
    // The colour of a row not yet opened.
    static constexpr SkinColorRef kUnreadColor = SkinRgb(255, 183, 183);

    explicit CNotifyEdListView(const NotifyEdItemList& alerts, QWidget* parent = nullptr);
    ~CNotifyEdListView() override;

    bool InitializeSkin(const QString& skinName, QString& errorText, const CSkinManager* manager,
                        bool defer) override;
    void OnSkinInitialUpdate() override;
    void SkinObjectDraw(QPainter& painter) override;
    void SkinControlAdjustPosition() override;

    // The list's columns and looks; done once, at the first skinning.
    void InitList();
    // One row on top per alert, in list order.
    void AddItems(const NotifyEdItemList& alerts);
    void AddItem(const QString& category, const QString& content, const QString& senderName,
                 const QString& timeText, const QString& filePath, const QString& link);
    // The content as its cell shows it.
    static QString ShortenedContent(const QString& content);

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    CColorListCtrl& List() { return m_list; }
    CSkinBitmapButton& Button(int command) {
        return command == kCommandClose ? m_btnClose : m_btnOpen;
    }
    QString InfoText() const { return m_infoText.GetText(); }
    qsizetype WaitingCount() const { return m_waiting.size(); }

private:
    // In drawing order; the info text comes last.
    enum Picture {
        kTopLeft,
        kTopRight,
        kTopMiddle,
        kBottomLeft,
        kBottomRight,
        kBottomMiddle,
        kBullet,
        kPictureCount
    };

    void OnOpen();

    NotifyEdItemList m_waiting;
    bool m_bInitialized = false;

    std::array<CSkinPictureObj, kPictureCount> m_pictures;
    CSkinBitmapButton m_btnClose;
    CSkinBitmapButton m_btnOpen;
    CSkinControlCustomT<CColorListCtrl> m_list;
    CSkinTextObj m_infoText;
};
