#pragma once
// The update list: fetches it from the update server, checks that it is an
// update list at all, turns its lines into update actions and keeps them in
// the order they run. It also decides when Launcher itself is to be replaced:
// then the list holds only that download (and a new Upsprig after it), and
// the execute agent is told to start Upsprig at the end.
//
// Threads: used by the update thread while it works, and read by the
// progress window after that thread has finished. `lock_` (re-entrant)
// guards the action list and the history flag; every public operation holds
// it for its whole duration, running an action included.

#include <memory>
#include <mutex>
#include <vector>

#include <QString>

#include "launcher/CUpdateActionBase.h"
#include "launcher/UpdateEnvironment.h"
#include "platform/WindowHandle.h"

class CUpdaterAgent {
public:
    // The connect time-out of an update-list request.
    static constexpr int kConnectTimeoutMs = 600;

    // The process-wide agent over UpdateEnvironment::FromInstances(), made on
    // first use (after "Launcher.xml" was loaded).
    static CUpdaterAgent& Instance();

    // An agent of its own (tests).
    explicit CUpdaterAgent(UpdateEnvironment environment);
    CUpdaterAgent(const CUpdaterAgent&) = delete;
    CUpdaterAgent& operator=(const CUpdaterAgent&) = delete;
    ~CUpdaterAgent();

    // Fetches the list from overrideUrl when it is not empty, else from url
    // and then url2, and fills the action list. False when there was no
    // address or no fetch succeeded, or the lines could not be read; a reply
    // that is no update list is true with no action.
    bool LoadFromWeb(const QString& overrideUrl);
    // The part of LoadFromWeb after the fetch: the reply as it arrived.
    bool LoadFromReply(const QString& reply);

    // The number of actions that need an update now.
    int GetActionCount();
    // Runs the action at position `index` among those that need an update or
    // have already run.
    bool run(int count, int index, platform::WindowHandle window);

    // Build an action and add it when it passes its validation; else log
    // and drop it. A zip action goes to the front of the list, the others to
    // its end.
    bool Add_WebDownload(const QString& url, const QString& target, const QString& version);
    bool Add_ExtractZip(const QString& url, const QString& target, const QString& version);
    bool Add_UpdateIni(const QString& file, const QString& section, const QString& key,
                       const QString& value, const QString& version);

    void Clear();
    // Whether the list brings a new "History.txt" to show after the update.
    bool IsHistoryPending();

private:
    void AddLine(const QString& line);
    void ApplySelfUpdateRule();

    const UpdateEnvironment environment_;
    std::recursive_mutex lock_;
    std::vector<std::unique_ptr<CUpdateActionBase>> actions_;
    bool historyPending_ = false;
};
