#pragma once
// One user picture fetched over HTTP on a worker thread of its own. The
// worker streams the reply into a temporary file in the picture cache
// folder, checks it (status 200, the announced length when the server gave
// one, no "Error 404--Not Found" page), renames it over the user's cached
// picture, reports the outcome to its listener, tells the listener to forget
// the request, and deletes the download object. A failed download leaves no
// temporary file and never touches the cached picture.
//
// Cache folder: the user data folder + "Display/". Cached picture:
// "<file key>_0.<extension>", the file key from the user id (PictureFileKey),
// the extension from the URL's file name (PictureExtension).
//
// Threads: the owner (the user-picture agent, on the user-interface thread)
// creates the object on the heap, calls Start once and may call RequestStop;
// the worker reads the stored request and the stop flag, and calls the
// listener on its own thread. After the listener's RemoveRequest returns,
// the worker deletes the object, so the owner must not touch it once it has
// forgotten the request. An owner may delete a started download only while
// its worker has not yet returned from RemoveRequest (a download it knows to
// be running); the destructor then stops the worker and waits for it, which
// still reports failure to the listener from the worker thread first, so
// the deleting thread must not hold a lock the listener takes.

#include <atomic>
#include <mutex>
#include <thread>

#include <QString>

#include "platform/WindowHandle.h"

class QFile;

class CWebDownload {
public:
    // Where a download reports. Both calls come on the worker thread, once
    // each, in this order.
    class Listener {
    public:
        virtual ~Listener() = default;
        // success with an empty path: the URL names no file, nothing fetched.
        virtual void OnDownloadComplete(bool success, const QString& localPath,
                                        const QString& userId, platform::WindowHandle window) = 0;
        // The download with this request number has ended; it must not
        // delete the download.
        virtual void RemoveRequest(int requestNumber) = 0;
    };

    static constexpr const char* kCacheFolderName = "Display";
    static constexpr const char* kUnknownExtension = "uimg";
    // What a server sends for a missing picture with a status of 200.
    static constexpr const char* kNotFoundMarker = "Error 404--Not Found";
    // Longer or non-alphanumeric extensions are no file type: kUnknownExtension.
    static constexpr int kMaxExtensionLength = 8;

    explicit CWebDownload(Listener& listener, int requestNumber = 0);
    virtual ~CWebDownload();

    CWebDownload(const CWebDownload&) = delete;
    CWebDownload& operator=(const CWebDownload&) = delete;

    // False when a worker already runs (the running download is unaffected)
    // or the thread cannot be created.
    bool Start(const QString& url, const QString& userId, int callerValue,
               platform::WindowHandle window);
    // The worker stops at its next block (or while it waits for one) and
    // reports failure.
    void RequestStop();
    int GetId() const { return m_nRequestNumber; }

    // The user data folder + "Display/".
    static QString PictureCacheFolder();
    // The user id enciphered with the text cipher, with the characters a file
    // name cannot hold replaced by "(a)" to "(i)"; the plain id when there is
    // no cipher text.
    static QString PictureFileKey(const QString& userId);
    // The cached picture's path for this user and extension.
    static QString PictureCachePath(const QString& userId, const QString& extension);
    // The URL's file name (the last piece of its path, without the query),
    // as a plain name; empty when the path ends with "/".
    static QString PictureFileName(const QString& url);
    // The lower-cased text after the last "." of the file name; "uimg" when
    // there is no "." or the text is not a short alphanumeric one; empty when
    // the file name ends with ".".
    static QString PictureExtension(const QString& fileName);

private:
    void Run();
    // Steps up to the move into the cache; the cache path on success.
    bool Fetch(QString& localPath);
    // Streams the reply into the open file and closes it; true when the
    // reply is the whole picture.
    bool DownloadInto(QFile& file);

    Listener& m_listener;
    int m_nCallerValue = 0;
    QString m_strUserId;
    const int m_nRequestNumber;
    platform::WindowHandle m_window;
    QString m_strUrl;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    // Set by an owner that deletes the object while the worker runs: the
    // worker then leaves the deleting to it.
    std::atomic<bool> m_bOwnerDeletes{false};
    // Held by Start while it stores the thread, so the worker starts only
    // once m_thread is set.
    std::mutex m_startGate;
};
