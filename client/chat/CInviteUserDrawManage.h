#pragma once
// Draws a chat's participants: each as a framed picture with the user's
// public photo, a state icon, a label and the presence text, stacked top to
// bottom, the own user last; the large layout for one or two users, the
// small one (two-line texts, a wrapper rectangle, a scroll thumb when it
// overflows) for more. In video mode two video windows lie over the two
// pictures. The skin's "iul_*" properties give the geometry and pictures.
//
// User-interface thread, except ShowVideoFrame (the video call threads),
// which takes the drawer's lock while it hands a frame to a window. The
// drawer's lock is taken before a video window's frame lock, never after.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include "platform/WindowHandle.h"
#include "skin/CSkinManager.h"

class QPainter;
class QWidget;
class CUserPictureDrawObject;
class CVideoDisplayWnd;

class CInviteUserDrawManage {
public:
    struct PictureHit {
        QString userId;
        QString name;
        QString pictureFile;
    };
    // One layout of the skin (all in pixels).
    struct Layout {
        QSize frameSize;
        QPoint originOffset;    // of the first item from the area's top-left
        QPoint pictureInsetLt;  // of the picture box inside the frame
        QPoint pictureInsetRb;
        int gap = 0;        // between two items
        QPoint textOffset;  // from the item's top-left
        QSize textSize;
    };
    // Opens the full-size picture viewer (title, picture file, owner).
    using PictureViewerOpener =
        std::function<void(const QString& title, const QString& path, QWidget* owner)>;

    static constexpr const char* kSkinErrorText =
        "스킨 파일을 읽을 수 없습니다(분석 오류[CInviteUserDrawManage]).";
    static constexpr const char* kFullPictureTitle = "%1 님의 원본 사진 보기";

    CInviteUserDrawManage();
    virtual ~CInviteUserDrawManage();
    CInviteUserDrawManage(const CInviteUserDrawManage&) = delete;
    CInviteUserDrawManage& operator=(const CInviteUserDrawManage&) = delete;

    // Images are read from "<program folder>Skins/<skinName>/".
    bool ReadSkinInfo(SkinDocumentPtr document, const QString& skinName, QString& errorText);
    void SetImageList(const std::vector<QImage>& images);
    // ownerView: the chat view, parent of the video windows; ownerWindow:
    // its handle, to which picture downloads report. Both are kept from the
    // first call.
    void AddUser(QWidget* ownerView, platform::WindowHandle ownerWindow, const QString& userId,
                 const QString& name, int imageIndex);
    void RemoveUser(const QString& userId);
    void RemoveAll();
    bool HasUser(const QString& userId) const;
    void SetUserImage(const QString& userId, int imageIndex);
    // The label is rebuilt from the name the next time it is drawn.
    void SetUserName(const QString& userId, const QString& name);
    void SetUserPicture(const QString& userId, const QString& pictureFile);
    void RequestUserPicture(platform::WindowHandle window, const QString& userId);
    QRect GetPictureRect(const QString& userId) const;
    QRect GetItemRect(const QString& userId) const;
    QString GetPictureFile(const QString& userId) const;
    // The label drawn for the user (cut when its item is too narrow); empty
    // when the user is not held.
    QString GetLabel(const QString& userId) const;
    // Draws into area (the painter's device coordinates).
    void Draw(QPainter& painter, const QRect& area);
    // Points in the owner view's coordinates.
    QString GetUserAt(const QPoint& point) const;
    std::optional<PictureHit> HitTestPicture(const QPoint& point) const;
    void ShowFullPicture(const QString& userId);
    void SetVideoMode(bool on);
    bool IsVideoMode() const;
    // Any thread.
    void ShowVideoFrame(const QString& userId, const QByteArray& description,
                        const std::uint8_t* bits, std::size_t length);
    bool CanDrag() const;
    void BeginDrag();
    void DragBy(int distance);
    int ScrollOffset() const;
    int MinimumOffset() const;
    // The own user's id (drawn last); the logged-in user's until one is set.
    void SetOwnUserId(const QString& userId);
    // Replaces the picture viewer (tests); an empty one restores it.
    void SetPictureViewerOpener(PictureViewerOpener opener);
    CVideoDisplayWnd* PeerVideoWindow() const;
    CVideoDisplayWnd* OwnVideoWindow() const;
    // The ids in drawing order.
    std::vector<QString> DrawingOrder() const;
    const Layout& SmallLayout() const;
    const Layout& LargeLayout() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
