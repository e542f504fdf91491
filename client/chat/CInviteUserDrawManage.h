#pragma once
// Draws a chat's participants: each as a framed picture with the user's
// public photo, a state icon, a label and the presence text, stacked top to
// bottom, the own user last; the large layout for one or two users, the
// small one (two-line texts, a wrapper rectangle, a scroll thumb when it
// overflows) for more. In video mode two video windows lie over the two
// pictures. The skin's "iul_*" properties give the geometry and pictures.
//
// User-interface thread, except ShowVideoFrame (the video call threads),
// which takes the drawer's lock while it hands a frame to a window.

#include <cstddef>
#include <cstdint>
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

    CInviteUserDrawManage();
    virtual ~CInviteUserDrawManage();

    bool ReadSkinInfo(SkinDocumentPtr document, const QString& skinName, QString& errorText);
    void SetImageList(const std::vector<QImage>& images);
    // ownerView: the chat view (its window receives the picture messages and
    // parents the video windows); kept from the first call.
    void AddUser(QWidget* ownerView, const QString& userId, const QString& name, int imageIndex);
    void RemoveUser(const QString& userId);
    void RemoveAll();
    bool HasUser(const QString& userId) const;
    void SetUserImage(const QString& userId, int imageIndex);
    // Also relabels: the label is rebuilt from the name the next time.
    void SetUserName(const QString& userId, const QString& name);
    void SetUserPicture(const QString& userId, const QString& pictureFile);
    void RequestUserPicture(QWidget* window, const QString& userId);
    QRect GetPictureRect(const QString& userId) const;
    void Draw(QPainter& painter, const QRect& area);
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
    // The own user's id (drawn last); set by the chat view.
    void SetOwnUserId(const QString& userId);
    CVideoDisplayWnd* PeerVideoWindow() const;
    CVideoDisplayWnd* OwnVideoWindow() const;
    QString SkinError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
