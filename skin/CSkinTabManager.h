#pragma once
// The tab groups of the process: for each tab index the tabs of the group in
// the order they registered, each with its handle, selected flag and order.
// Selecting a tab sends it the select message and every other tab of its
// group the unselect message, through the message dispatcher.
//
// Threads: tabs live on the user-interface thread, but the manager is one
// object of the process. One recursive lock guards the groups and is held
// for the whole of every operation, also while the select and unselect
// messages are sent: their handlers may ask the manager again (the largest
// order of their group), but must not register or unregister tabs of the
// group being walked.

#include <map>
#include <mutex>
#include <vector>

#include "platform/MessageDispatcher.h"

class CSkinTabManager {
public:
    static CSkinTabManager& instance();

    // Nothing for tab index 0. A tab registered before moves to the end.
    void Register(platform::WindowHandle window, long tabIndex, long order);
    void Unregister(platform::WindowHandle window);
    void Select(long tabIndex, long order, platform::WindowHandle window);
    // The largest order of the group, and 0 when none is larger.
    long GetMaxTabButtonOrder(long tabIndex) const;
    bool HasGroup(long tabIndex) const;
    void Clear();

    CSkinTabManager(const CSkinTabManager&) = delete;
    CSkinTabManager& operator=(const CSkinTabManager&) = delete;

private:
    CSkinTabManager() = default;
    ~CSkinTabManager() = default;

    struct Entry {
        platform::WindowHandle window;
        bool selected = false;
        long order = 0;
    };

    mutable std::recursive_mutex m_lock;
    std::map<long, std::vector<Entry>> m_groups;  // guarded by m_lock
};
