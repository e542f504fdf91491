#include "client/chat/ParticipantDirectoryFetch.h"

#include <utility>

#include "core/CClientSocketIOAgent.h"
#include "core/ClientMessages.h"
#include "core/TreeData.h"

ParticipantDirectoryFetch::ParticipantDirectoryFetch(Arrived arrived)
    : m_arrived(std::move(arrived)),
      m_registration(platform::MessageDispatcher::instance().registerTarget(*this)) {}

ParticipantDirectoryFetch::~ParticipantDirectoryFetch() = default;

bool ParticipantDirectoryFetch::Request(const QString& userId, bool marked) {
    if (userId.isEmpty() || !handle())
        return false;
    if (const auto pending = m_pending.find(userId); pending != m_pending.end()) {
        *pending = *pending || marked;
        return true;
    }
    if (!CClientSocketIOAgent::Instance().SendUSR_Window(userId, handle()))
        return false;
    m_pending.insert(userId, marked);
    return true;
}

std::intptr_t ParticipantDirectoryFetch::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                                       std::intptr_t) {
    if (message != UM_SEARCH_USER_RESULT_PICKER || wParam == 0)
        return 0;
    const auto* entry = reinterpret_cast<const _tagTreeData*>(wParam);
    const QString userId = entry->strID;
    const auto pending = m_pending.find(userId);
    if (pending == m_pending.end())
        return 0;
    const bool marked = *pending;
    m_pending.erase(pending);
    // The owner may drop this helper while it is told.
    const Arrived arrived = m_arrived;
    if (arrived)
        arrived(userId, marked);
    return 1;
}
