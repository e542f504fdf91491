#pragma once
// One request to download an attachment of a received group message from
// the relay server, as the download queue (CGroupMessageManager) keeps it.
// A plain value; the queue guards the copies it holds with its lock.

#include <cstdint>

#include <QString>

#include "platform/WindowHandle.h"

struct GroupMessageDownloadItem {
    enum State : int {
        kWaiting = 0,
        kStarted = 1,  // connecting to the relay
        kConnected = 2,
        kCompleted = 3,
        kEnded = 4,  // failed or cancelled
    };

    // The group message's key on the server and the attachment's name: what
    // the relay is asked for; the name is also searched in the group-message
    // file.
    QString m_strMessageKey;
    QString m_strFileName;
    // Receives WM_USER+608 (wParam the request number).
    platform::WindowHandle m_hNotifyWnd;
    // The received group-message file whose entry names the local file once
    // the download completes.
    QString m_strMDFilePath;
    // The downloaded file; set when the download starts.
    QString m_strLocalPath;
    std::uint32_t m_nTransferId = 0;
    int m_nRequestId = 0;
    // The number the running socket reports under: the request number it
    // started with, which a repeated request does not change.
    int m_nReportId = 0;
    // The queue asked the transfer manager to end it: however it ends, it
    // was cancelled.
    bool m_bCancelRequested = false;
    int m_nState = kWaiting;

    // The same attachment of the same message: keys equal with case, names
    // equal without.
    bool IsSameDownload(const GroupMessageDownloadItem& other) const;
};
