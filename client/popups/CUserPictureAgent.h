#pragma once
// The process-wide service behind the users' public pictures: it gives a
// window the picture of a user from the cache folder at once, and fetches a
// fresh one from the picture server (the relay server's base address
// followed by the user id) on a download worker of its own
// (CWebDownload). When that download has stored a picture, the window that
// asked is sent UM_USER_PICTURE_ARRIVED with the user id and the file.
// A download without a window delivers nothing.
//
// Threads: the user-interface thread calls every operation except
// OnDownloadComplete and RemoveRequest, which the download workers call.
// One lock guards the request counter, the request list, the server address
// and the count of unfinished downloads; it is a leaf, never held while a
// message is sent, and the worker threads wait for it only in RemoveRequest.
// The agent does not own the downloads in its list: each deletes itself
// after its RemoveRequest; while one is listed it is alive.

#include <condition_variable>
#include <list>
#include <mutex>

#include <QString>

#include "client/popups/PopupMessages.h"
#include "core/CWebDownload.h"
#include "platform/WindowHandle.h"

// What UM_USER_PICTURE_ARRIVED points to.
struct _tagUserPictureArrived {
    QString m_strUserId;
    QString m_strPath;
};

class CUserPictureAgent : public CWebDownload::Listener {
public:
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

    // The base address of the picture server, "http://<host>:<port>/".
    void SetServerUrl(const QString& url);
    // localPath := the cached picture of the user, or "" when there is none.
    // When the server address is known, also starts a download reported to
    // `window` and sets requestNumber to its number (counting from 1);
    // otherwise requestNumber is left as it is.
    void RequestPicture(QString& localPath, platform::WindowHandle window, const QString& userId,
                        int& requestNumber);
    // Stops and forgets that download; a number without a download does
    // nothing.
    void CancelRequest(int requestNumber);
    // Stops and forgets every download.
    void StopAll();

    void OnDownloadComplete(bool success, const QString& localPath, const QString& userId,
                            platform::WindowHandle window) override;
    void RemoveRequest(int requestNumber) override;

    // The user's cached picture (the greatest number among the files
    // "<file key>_<number>.<gif|jpg|bmp>", the other such files deleted);
    // "" and number unchanged when there is none. Called under the lock.
    static QString FindCachedPicture(const QString& userId, int& number);

private:
    std::mutex m_lock;
    std::condition_variable m_downloadEnded;
    int m_nRequestCounter = 0;
    std::list<CWebDownload*> m_requests;  // in start order
    QString m_strServerUrl;
    int m_nUnfinished = 0;  // started downloads that have not called RemoveRequest
};
