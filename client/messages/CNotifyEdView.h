#pragma once
// The inside of the alert window: who sent the alert, when it was sent and
// when it arrived, and its content, read from its data file (CNotifyEdMD,
// under the plain or the read-marked name); a button that follows the
// alert's link (AlertLinkFollower.h: shown only for a link that can be
// followed), one that deletes the data file, one that closes the window.
// Every ending of the window is a close of its frame.
//
// Boxes through platform::prompt(). User-interface thread only.

#include <array>
#include <memory>

#include <QFont>
#include <QString>

#include "client/messages/CCommandSkinView.h"
#include "controls/CReadOnlyRichEditCtrl.h"
#include "skin/CSkinBitmapButton.h"
#include "skin/CSkinControlCustomT.h"
#include "skin/CSkinPictureObj.h"
#include "skin/CSkinStatic.h"

class CNotifyEdMD;
class IMD;

class CNotifyEdView : public CCommandSkinView {
public:
    static constexpr int kCommandClose = 21005;
    static constexpr int kCommandDelete = 21070;
    static constexpr int kCommandFollowLink = 21071;
    static constexpr int kContentId = 21101;
    static constexpr int kSendTimeId = 21012;
    static constexpr int kSenderNameId = 21013;
    static constexpr int kReceiveTimeId = 21072;

    explicit CNotifyEdView(const QString& dataFilePath, QWidget* parent = nullptr);
    ~CNotifyEdView() override;

    bool InitializeSkin(const QString& skinName, QString& errorText, const CSkinManager* manager,
                        bool defer) override;
    void OnSkinInitialUpdate() override;
    void SkinObjectDraw(QPainter& painter) override;
    void SkinControlAdjustPosition() override;
    // Reads the alert at the path and shows it; false when it could not be
    // shown (no file, not an alert, unreadable).
    bool LoadMessageData();
    // Drops the alert shown and shows the one at `path`; false as above.
    bool ShowFile(const QString& path);

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // What the window shows, for checks.
    QString GetDataFilePath() const { return m_strDataFilePath; }
    QString GetLink() const { return m_strLink; }
    const IMD* GetAlert() const { return m_pAlert.get(); }
    CReadOnlyRichEditCtrl& Content() { return m_content; }
    CSkinStatic& SendTimeText() { return m_sendTimeText; }
    CSkinStatic& SenderNameText() { return m_senderNameText; }
    CSkinStatic& ReceiveTimeText() { return m_receiveTimeText; }
    CSkinStatic& Label(int index) { return *m_labels[static_cast<std::size_t>(index)]; }
    CSkinBitmapButton& Button(int command);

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
        kBullet1,
        kBullet2,
        kBullet3,
        kPictureCount
    };

    void SetUpControlsOnce();
    bool HandleCommand(int command);
    void OnDelete();
    void OnFollowLink();

    bool m_bInitialized = false;
    std::unique_ptr<IMD> m_pAlert;
    QString m_strDataFilePath;
    QString m_strLink;
    QFont m_font;

    CSkinBitmapButton m_btnClose;
    CSkinBitmapButton m_btnDelete;
    CSkinBitmapButton m_btnPageMove;
    CSkinControlCustomT<CReadOnlyRichEditCtrl> m_content;
    CSkinStatic m_sendTimeLabel;
    CSkinStatic m_sendTimeText;
    CSkinStatic m_senderNameLabel;
    CSkinStatic m_senderNameText;
    CSkinStatic m_receiveTimeLabel;
    CSkinStatic m_receiveTimeText;
    std::array<CSkinStatic*, 3> m_labels{&m_sendTimeLabel, &m_senderNameLabel,
                                         &m_receiveTimeLabel};
    std::array<CSkinPictureObj, kPictureCount> m_pictures;
};
