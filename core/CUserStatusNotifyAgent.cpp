#include "core/CUserStatusNotifyAgent.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

#include "core/CDBEmulator.h"
#include "core/ClientMessages.h"
#include "core/FormatUserDisplayName.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"

CUserStatusNotifyAgent& CUserStatusNotifyAgent::Instance() {
    static CUserStatusNotifyAgent agent;
    return agent;
}

int CUserStatusNotifyAgent::nextCookie() {
    counter_ = counter_ == INT_MAX ? 1 : counter_ + 1;
    return counter_;
}

int CUserStatusNotifyAgent::Subscribe(platform::WindowHandle window, const QString& userId,
                                      QString& displayName) {
    if (window.isNull() || userId.isEmpty())
        return 0;
    // One copy of the entry both fetches an unknown user and gives its name,
    // so an unknown user costs one wait for the server, not two.
    _tagTreeData user;
    CDBEmulator::Instance().GetUserInfoAtOrganization(userId, user);
    displayName = FormatUserDisplayName(user.strName);

    std::lock_guard guard(lock_);
    const auto record = std::find_if(records_.begin(), records_.end(),
                                     [&](const Record& r) { return r.window == window; });
    if (record == records_.end()) {
        const int cookie = nextCookie();
        records_.push_back(Record{window, {{userId, cookie}}});
        return cookie;
    }
    const auto known = record->cookies.find(userId);
    if (known != record->cookies.end())
        return known->second;
    const int cookie = nextCookie();
    record->cookies.emplace(userId, cookie);
    return cookie;
}

void CUserStatusNotifyAgent::post(const std::vector<Delivery>& deliveries) {
    for (const Delivery& delivery : deliveries) {
        platform::postMessage(delivery.window, UM_SUBSCRIBED_STATUS,
                              static_cast<std::uintptr_t>(delivery.cookie), delivery.state);
    }
}

void CUserStatusNotifyAgent::Notify(const QString& userId, int state) {
    std::vector<platform::WindowHandle> windows;
    std::vector<Delivery> deliveries;
    {
        std::lock_guard guard(lock_);
        for (const Record& record : records_) {
            windows.push_back(record.window);
            const auto cookie = record.cookies.find(userId);
            if (cookie != record.cookies.end())
                deliveries.push_back(Delivery{record.window, cookie->second, state});
        }
    }
    // Only what is known without asking another program: a subscriber whose
    // program hangs or is stopped holds up no change and stays subscribed.
    platform::MessageDispatcher& dispatcher = platform::MessageDispatcher::instance();
    std::unordered_set<platform::WindowHandle> dead;
    for (const platform::WindowHandle window : windows) {
        if (!dispatcher.mayBeWindow(window))
            dead.insert(window);
    }
    std::erase_if(deliveries, [&](const Delivery& d) { return dead.contains(d.window); });
    post(deliveries);
    if (dead.empty())
        return;
    std::lock_guard guard(lock_);
    std::erase_if(records_, [&](const Record& r) { return dead.contains(r.window); });
}

void CUserStatusNotifyAgent::NotifyWindow(platform::WindowHandle window, int cookie) {
    std::vector<Delivery> deliveries;
    {
        std::lock_guard guard(lock_);
        for (const Record& record : records_) {
            if (record.window != window)
                continue;
            for (const auto& [userId, userCookie] : record.cookies) {
                if (userCookie == cookie) {
                    const int state = CDBEmulator::Instance().GetKnownUserState(userId);
                    deliveries.push_back(Delivery{window, cookie, state});
                }
            }
        }
    }
    post(deliveries);
}

void CUserStatusNotifyAgent::Unsubscribe(platform::WindowHandle window, int cookie) {
    std::lock_guard guard(lock_);
    const auto record = std::find_if(records_.begin(), records_.end(),
                                     [&](const Record& r) { return r.window == window; });
    if (record == records_.end())
        return;
    const auto entry = std::find_if(record->cookies.begin(), record->cookies.end(),
                                    [&](const auto& e) { return e.second == cookie; });
    if (entry == record->cookies.end())
        return;
    record->cookies.erase(entry);
    if (record->cookies.empty())
        records_.erase(record);
}

void CUserStatusNotifyAgent::RemoveWindow(platform::WindowHandle window) {
    std::lock_guard guard(lock_);
    std::erase_if(records_, [&](const Record& r) { return r.window == window; });
}

void CUserStatusNotifyAgent::RemoveAll() {
    std::lock_guard guard(lock_);
    records_.clear();
}

void CUserStatusNotifyAgent::Reset() {
    RemoveAll();
}

std::intptr_t CUserStatusNotifyAgent::OnSubscribeRequest(const platform::CopyData& request) {
    if (request.code != CD_STATUS_SUBSCRIBE)
        return 0;
    QByteArray bytes = request.data;
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    const qsizetype separator = bytes.indexOf("||");
    if (separator < 0)
        return 0;
    const platform::WindowHandle window =
        platform::WindowHandle::fromText(QString::fromLatin1(bytes.left(separator)));
    const QString userId = platform::Cp949Codec::decode(bytes.mid(separator + 2));
    QString displayName;
    return Subscribe(window, userId, displayName);
}

std::intptr_t CUserStatusNotifyAgent::OnSubscriptionMessage(std::uint32_t message,
                                                            std::uintptr_t wParam,
                                                            std::intptr_t lParam) {
    const platform::WindowHandle window = platform::WindowHandle::fromParam(lParam);
    const int cookie = wParam > static_cast<std::uintptr_t>(INT_MAX) ? 0 : static_cast<int>(wParam);
    if (message == UM_REQUEST_SUBSCRIBED_STATUS)
        NotifyWindow(window, cookie);
    else if (message == UM_UNSUBSCRIBE_STATUS)
        Unsubscribe(window, cookie);
    else if (message == UM_UNSUBSCRIBE_WINDOW)
        RemoveWindow(window);
    return 0;
}
