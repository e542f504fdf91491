#include "skin/CSkinTabManager.h"

#include <algorithm>

#include "skin/SkinTabMessages.h"

CSkinTabManager& CSkinTabManager::instance() {
    static CSkinTabManager manager;
    return manager;
}

void CSkinTabManager::Register(platform::WindowHandle window, long tabIndex, long order) {
    if (tabIndex == 0)
        return;
    std::lock_guard lock(m_lock);
    Unregister(window);
    m_groups[tabIndex].push_back(Entry{window, false, order});
}

void CSkinTabManager::Unregister(platform::WindowHandle window) {
    std::lock_guard lock(m_lock);
    for (auto group = m_groups.begin(); group != m_groups.end(); ++group) {
        auto& entries = group->second;
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&](const Entry& entry) { return entry.window == window; });
        if (found == entries.end())
            continue;
        entries.erase(found);
        if (entries.empty())
            m_groups.erase(group);
        return;
    }
}

void CSkinTabManager::Select(long tabIndex, long order, platform::WindowHandle window) {
    std::lock_guard lock(m_lock);
    const auto group = m_groups.find(tabIndex);
    if (group == m_groups.end())
        return;
    for (Entry& entry : group->second) {
        entry.selected = entry.window == window;
        if (entry.selected)
            platform::sendMessage(entry.window, skin::kMessageSelectTab, 0, tabIndex);
        else
            platform::sendMessage(entry.window, skin::kMessageUnselectTab,
                                  static_cast<std::uintptr_t>(order), tabIndex);
    }
}

long CSkinTabManager::GetMaxTabButtonOrder(long tabIndex) const {
    std::lock_guard lock(m_lock);
    long largest = 0;
    const auto group = m_groups.find(tabIndex);
    if (group == m_groups.end())
        return largest;
    for (const Entry& entry : group->second)
        largest = std::max(largest, entry.order);
    return largest;
}

bool CSkinTabManager::HasGroup(long tabIndex) const {
    std::lock_guard lock(m_lock);
    return m_groups.count(tabIndex) != 0;
}

void CSkinTabManager::Clear() {
    std::lock_guard lock(m_lock);
    m_groups.clear();
}
