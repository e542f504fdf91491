#pragma once
// Brings users that the directory does not know yet into it without
// waiting for the server. Each request is a "USR" request that names this
// helper's own message target: the server answers with the user's row,
// which the link stores in the directory, and then with the request's end,
// which the packet dispatcher hands to this target with the stored entry
// (UM_SEARCH_USER_RESULT_PICKER). The helper then reports the id, so its
// owner can show what it could not show before. A user the server does not
// know never arrives; nothing is retried.
//
// Only answers to ids this helper asked for are reported, once each, with
// the mark the request carried (a request made again for a pending id adds
// its mark to the first).
//
// User-interface thread only (it registers its target on the thread that
// makes it).

#include <cstdint>
#include <functional>

#include <QHash>
#include <QString>

#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"

class ParticipantDirectoryFetch final : public platform::MessageTarget {
public:
    using Arrived = std::function<void(const QString& userId, bool marked)>;

    explicit ParticipantDirectoryFetch(Arrived arrived);
    ~ParticipantDirectoryFetch() override;

    // Asks for the user unless a request for it is already under way; true
    // while one is under way afterwards.
    bool Request(const QString& userId, bool marked = false);
    bool IsPending(const QString& userId) const { return m_pending.contains(userId); }
    platform::WindowHandle handle() const { return m_registration.handle(); }

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

private:
    Arrived m_arrived;
    QHash<QString, bool> m_pending;
    platform::WindowRegistration m_registration;
};
