#pragma once
// The attachment list of a received group message. Its attachments are not
// in the message file: each row names a file that stays on the relay until
// the user asks for it. Run and save act only on files that are on the
// disk; for the others the list builds download requests and asks whether
// to fetch them (the window hands them to the download queue). The queue's
// notices (WM_USER+608) reach the list by its own window handle and turn
// into the state column; a list that is gone gets none.
//
// A row's local path is the one the message file records for it, which the
// download queue writes there (temp/<message key>/<name>); a recorded path
// anywhere else, which only the sender's text could have put there, counts
// as not downloaded. The path is never rebuilt from the attachment's name.
//
// User-interface thread only: the queue posts its notices, so the scans of
// the selection and the state changes never run at the same time.

#include <cstdint>
#include <map>
#include <set>

#include "client/messages/CFileListCtrl.h"
#include "client/transfer/GroupMessageDownloadItem.h"
#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"

class CGroupMessageManager;

class CGroupMessageFileListCtrl : public CFileListCtrl, public platform::MessageTarget {
public:
    enum GroupColumn { kState = kColumnCount, kRequestId, kGroupColumnCount };
    using Requests = std::map<int, GroupMessageDownloadItem>;

    explicit CGroupMessageFileListCtrl(QWidget* parent = nullptr);
    ~CGroupMessageFileListCtrl() override;

    void InitColumns() override;
    // Rows come only from AddDownloadFile.
    void AddFile(const QString& path, bool converted, quint64 size, quint64 storedSize,
                 qint64 itemData) override;
    // Forwards the selection as it is.
    bool SelectAllAndForward(QString& fileList) override;

    // `name` as the message gives it (shown plain); `localPath` the
    // recorded path, empty until downloaded.
    void AddDownloadFile(const QString& name, bool converted, quint64 size, quint64 convertedSize,
                         const QString& localPath);
    void SetMDFilePath(const QString& path) { m_strMDFilePath = path; }
    void SetGroupMessageKey(const QString& key) { m_strGroupMessageKey = key; }
    // The queue the requests' numbers come from (the process's by default).
    void SetDownloadQueue(CGroupMessageManager& queue) { m_pQueue = &queue; }
    CGroupMessageManager& DownloadQueue() const { return *m_pQueue; }

    // True when the base action ran and succeeded. With files to fetch it
    // asks and returns false, `agreed` telling the answer and `requests`
    // holding the requests by row; with downloads running it says so.
    bool ExecuteOrDownload(Requests& requests, bool& agreed);
    bool SaveAsOrDownload(Requests& requests, bool& agreed, bool quiet, QWidget* dialogParent);
    // The request numbers of the selected rows that are downloading; true
    // when there are any, with the text that says so.
    bool CollectDownloadingIds(std::set<int>& ids, QString& text);
    // The requests (by row) of the selected rows whose files are missing,
    // each numbered in its row; true when there are any, with the question.
    bool CollectFilesToDownload(Requests& requests, QString& text);
    bool HasDownloadingSelection();

    void OnDownloadState(int requestId, std::intptr_t state);
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;
    platform::WindowHandle handle() const { return m_registration.handle(); }

    // A recorded path that the download queue could have written for
    // `key`: a file directly inside temp/<plain key>/ of the message-data
    // root. Empty otherwise.
    static QString AcceptedLocalPath(const QString& recorded, const QString& key);

private:
    template <typename Action>
    bool GuardedAction(Requests& requests, bool& agreed, Action action);
    GroupMessageDownloadItem BuildRequest(QTreeWidgetItem& row);
    QString RecordedLocalPath(const QString& name) const;
    void EndDownload(QTreeWidgetItem& row, int index, const QString& text);

    QString m_strMDFilePath;
    QString m_strGroupMessageKey;
    std::set<int> m_downloadingRows;
    CGroupMessageManager* m_pQueue;
    platform::WindowRegistration m_registration;
};
