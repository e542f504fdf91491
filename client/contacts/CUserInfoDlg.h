#pragma once
// The modal dialog that shows one user of the directory: a title with the
// user's name, detail lines whose layout the server configuration may
// choose, and the user's public picture (a placeholder until it is known).
// It has no caption and rounded corners; it is dragged by a strip near its
// top. Everything visible comes from the skin file "UserInfoDlg.xml".
//
// Threads: the user-interface thread owns the dialog and its handle; the
// picture agent's download worker reaches it only through the
// UM_USER_PICTURE_ARRIVED message, which the dispatcher hands to this
// thread.

#include <cstdint>
#include <memory>

#include <QDialog>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include "client/contacts/UserInfoRules.h"
#include "core/CPictureObj.h"
#include "platform/MessageTarget.h"
#include "platform/WindowHandle.h"
#include "skin/CSkinBitmapButton.h"
#include "skin/CSkinManager.h"
#include "skin/CSkinPictureObj.h"
#include "skin/CSkinStatic.h"
#include "skin/SkinErrorBox.h"

class CUserPictureAgent;

namespace platform {
class WindowAdapter;
}

class CUserInfoDlg : public QDialog, public platform::MessageTarget {
public:
    // The error box's caption and text ("%1": the skin's error text).
    static constexpr const char* kSkinErrorCaption = skintext::kSkinErrorCaption;
    static constexpr const char* kSkinErrorText = skintext::kSkinErrorText;
    static constexpr const char* kSkinFileName = "UserInfoDlg.xml";
    // The colour of the frame around the picture.
    static constexpr QRgb kPictureFrameColor = 0xFF7F7F7F;

    // The frame passes no parent. The picture agent is the process's unless
    // a test gives its own.
    CUserInfoDlg(const QString& userId, QWidget* parent = nullptr);
    CUserInfoDlg(const QString& userId, QWidget* parent, CUserPictureAgent& pictureAgent);
    ~CUserInfoDlg() override;

    // Runs the dialog until one of its buttons closes it; the answer of exec().
    int DoModal();
    // Closing ends the picture request.
    void done(int result) override;

    platform::WindowHandle handle() const;
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // What the dialog shows, for checks.
    QString UserId() const { return m_strUserId; }
    QString TitleText() const { return m_strTitle; }
    QString DetailText() const { return m_strDetail; }
    // The local file of the user's picture shown, "" while the placeholder is.
    QString PicturePath() const { return m_strPicturePath; }
    // Where the picture (or placeholder) is drawn, fitted into the picture area.
    QRect DrawnPictureRect() const { return m_drawnPictureRect; }
    QRect PictureArea() const { return m_pictureArea; }
    UserInfoRegion Region() const { return m_region; }
    UserInfoDragStrip DragStrip() const { return m_dragStrip; }
    int PictureRequest() const { return m_nPictureRequest; }
    bool IsSkinReady() const { return m_bSkinReady; }
    // How many presses started a move of the window.
    int DragsStarted() const { return m_nDragsStarted; }

protected:
    // The dialog's set-up when it is shown: false (the error box shown and
    // the dialog closing) when the skin fails.
    virtual bool OnInitDialog();
    bool InitializeSkin(const QString& skinName, QString& errorText, const CSkinManager* manager,
                        bool skipLayout);
    bool ReadSkinDialogInfo(SkinDocumentPtr document, const QString& skinName, QString& errorText);
    void InitializeControls();
    void ArrangeControls();
    void OnUserPictureArrived(const QString& path);
    // Starts a system move when the press is in the drag strip; the event
    // goes on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void LoadUserPicture(const QString& path);
    void ApplyRegion();
    void CancelPictureRequest();
    void WatchPresses(QWidget& widget);

    QString m_strUserId;
    QString m_strTitle;
    QString m_strDetail;
    CUserPictureAgent& m_pictureAgent;
    CPictureObj m_placeholder;
    QString m_strPlaceholderFile;
    QSize m_placeholderSize;
    QRect m_pictureArea;
    int m_nPictureRequest = 0;
    QImage m_picture;
    QString m_strPicturePath;
    QSize m_pictureSize;
    QRect m_drawnPictureRect;
    CSkinPictureObj m_bottomPicture;
    CSkinPictureObj m_backgroundPicture;
    CSkinStatic m_titleText;
    CSkinStatic m_detailText;
    CSkinBitmapButton m_closeButton;
    CSkinBitmapButton m_okButton;
    UserInfoRegion m_region;
    UserInfoDragStrip m_dragStrip;
    bool m_bControlsInitialized = false;
    bool m_bSkinReady = false;
    bool m_bInitialized = false;
    int m_nDragsStarted = 0;
    quint64 m_lastPressTimestamp = 0;
    QPointF m_lastPressPosition;
    std::unique_ptr<platform::WindowAdapter> m_adapter;
};
