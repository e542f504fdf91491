#pragma once
// The process-wide service behind the users' public pictures: it gives a
// window the picture of a user from the cache folder at once, and fetches a
// fresh one from the picture server (the relay server's base address
// followed by the percent-encoded user id, over plain http as the relay
// serves it) on a download worker of its own
// (CWebDownload). When that download has stored a picture, the window that
// asked is sent UM_USER_PICTURE_ARRIVED with the user id and the file.
// The cached files are named by the user's file key, the id enciphered with
// the suite's text cipher: that only makes a local file name, it keeps
// nothing secret.
// It also holds the one picture that an open user menu shows at its top
// (BeginMenuPicture to EndMenuPicture): the cached picture at once, a
// fresh one when the menu's own download has stored it.
//
// Threads: the user-interface thread calls every operation except
// OnDownloadComplete and RemoveRequest, which the download workers call.
// One lock guards the request counter, the request list, the server address,
// the count of unfinished downloads, the menu binding and both picture
// records; it is a leaf, never held while a message is sent or a downloaded
// picture is loaded.
// The agent does not own the downloads in its list: each deletes itself
// after its RemoveRequest; while one is listed it is alive.

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>

#include <QImage>
#include <QRect>
#include <QString>

#include "client/popups/PopupMessages.h"
#include "core/CWebDownload.h"
#include "platform/WindowHandle.h"

// What UM_USER_PICTURE_ARRIVED points to.
struct _tagUserPictureArrived {
    QString m_strUserId;
    QString m_strPath;
};

class QMenu;
class QPainter;
struct MenuMeasureItemRecord;

// A picture as the menus show it: whose it is, the caption over it (the
// user's display name) and the picture, reduced to at most 140 x 100.
struct _tagUserPictureInfo {
    QString m_strUserId;
    QString m_strCaption;
    QImage m_picture;

    void Clear() { *this = _tagUserPictureInfo(); }
};

// The rows a user menu shows the picture in, by command.
inline constexpr std::uintptr_t kMenuPictureCaptionCommand = 32986;
inline constexpr std::uintptr_t kMenuPictureCommand = 32984;
inline constexpr std::uintptr_t kMenuDepartmentCaptionCommand = 33016;

// Fills the row with the caption colour and writes the text on it in white:
// one line, vertically centred, from the left.
void DrawPictureCaption(const QString& text, std::uint32_t itemState, const QRect& itemRect,
                        QPainter& painter);

class CUserPictureAgent : public CWebDownload::Listener {
public:
    static constexpr int kMenuPictureWidth = 150;
    static constexpr int kMenuPictureHeight = 110;
    // Pictures are reduced to fit these once, when loaded.
    static constexpr int kMaxPictureWidth = 140;
    static constexpr int kMaxPictureHeight = 100;
    static constexpr QRgb kCaptionColor = 0xFF006DB4;  // RGB(0, 109, 180)
    static constexpr const char* kNoPictureText = "등록된 사진이 없습니다.";
    // The default picture, in the program's "Display" folder.
    static constexpr const char* kNoPictureFileName = "NoUserPicture.jpg";

    // Only these extensions are shown from the cache; any other picture is
    // fetched again on each request.
    static constexpr const char* kCachedExtensions[] = {"gif", "jpg", "bmp"};

    static CUserPictureAgent& Instance();

    // The process uses Instance(); tests make agents of their own. The
    // destructor stops every download and waits until each has reported
    // (the owner thread of a window that may still be sent a picture must
    // not be the one destroying the agent).
    CUserPictureAgent() = default;
    ~CUserPictureAgent() override;
    CUserPictureAgent(const CUserPictureAgent&) = delete;
    CUserPictureAgent& operator=(const CUserPictureAgent&) = delete;

    // The base address of the picture server, "http://<host>:<port>/": plain
    // http, as the relay server serves the pictures.
    void SetServerUrl(const QString& url);
    // The address of a user's picture: the base address followed by the
    // user id, percent-encoded (UTF-8).
    static QString PictureAddress(const QString& serverUrl, const QString& userId);
    // localPath := the cached picture of the user, or "" when there is none.
    // When the server address is known, also starts a download reported to
    // `window` and sets requestNumber to its number (counting from 1);
    // otherwise requestNumber is left as it is.
    void RequestPicture(QString& localPath, platform::WindowHandle window, const QString& userId,
                        int& requestNumber);
    // Stops and forgets that download; a number without a download does
    // nothing.
    void CancelRequest(int requestNumber);
    // Stops and forgets every download, ends the menu binding and drops
    // both pictures.
    void StopAll();

    // Binds the menu's picture to a user menu about to open (ending any
    // earlier binding): the user's cached picture, else the default one,
    // is the picture to show now (null when neither loads). When the server
    // address is known a download starts whose picture replaces it in the
    // still open menu.
    QImage BeginMenuPicture(QMenu* menu, const QString& userId);
    // When that menu is bound: stops its download and drops its picture.
    void EndMenuPicture(QMenu* menu);
    // The picture row's size, 150 x 110.
    static void GetPictureSize(MenuMeasureItemRecord& record);
    // The picture row: the menu's picture, else the default picture, else
    // kNoPictureText centred on one line.
    void DrawPicture(std::uint32_t itemState, const QRect& itemRect, QPainter& painter);
    // The caption row: " " and the user's display name (DrawPictureCaption).
    void DrawCaption(std::uint32_t itemState, const QRect& itemRect, QPainter& painter);
    // The menu bound now, or none.
    QMenu* BoundMenu();
    // The picture the bound menu shows; a null picture while it shows the
    // default one or none.
    _tagUserPictureInfo MenuPicture();

    // The picture of the file reduced to fit 140 x 100 (see
    // ScaledPictureSize); null when the file holds no picture.
    static QImage LoadScaledBitmap(const QString& path);
    // A picture size reduced as loading reduces it: wider than 140 becomes
    // 140 wide, then higher than 100 becomes 100 high, keeping the aspect
    // (fractions cut off).
    static QSize ScaledPictureSize(QSize size);

    void OnDownloadComplete(bool success, const QString& localPath, const QString& userId,
                            platform::WindowHandle window) override;
    void RemoveRequest(int requestNumber) override;

    // The user's cached picture (the greatest number among the files
    // "<file key>_<number>.<gif|jpg|bmp>", the other such files deleted);
    // "" and number unchanged when there is none. Called under the lock.
    static QString FindCachedPicture(const QString& userId, int& number);

private:
    // Called under the lock.
    void EndMenuBinding();
    void LoadNoPicture();
    // Starts a download of the user's picture reported to the window (none:
    // the menu's); its number, or 0 when none started.
    int StartDownload(const QString& userId, int cachedNumber, platform::WindowHandle window);
    void OnMenuDownloadComplete(const QString& localPath, const QString& userId);
    static void DrawPictureBitmap(const QImage& picture, const QRect& itemRect, QPainter& painter);

    std::mutex m_lock;
    std::condition_variable m_downloadEnded;
    int m_nRequestCounter = 0;
    std::list<CWebDownload*> m_requests;  // in start order
    QString m_strServerUrl;
    int m_nUnfinished = 0;    // started downloads that have not called RemoveRequest
    QMenu* m_menu = nullptr;  // the menu showing the picture; only the UI thread uses it
    // Counts the bindings: a menu made where an ended one lay has the same
    // address, so a download of the ended binding tells them apart by this.
    std::uint64_t m_nMenuBinding = 0;
    int m_nMenuRequest = 0;
    _tagUserPictureInfo m_menuPicture;
    _tagUserPictureInfo m_noPicture;
    bool m_bNoPictureLoaded = false;
};
