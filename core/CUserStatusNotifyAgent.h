#pragma once
// The register of presence subscriptions: a window (of another program or of
// the client) subscribes to a user id and gets a cookie; whenever the
// directory sets that user's presence, the window is posted
// UM_SUBSCRIBED_STATUS with the cookie and the new state. Cookies count up
// from 1 for the life of the process. Windows that no longer exist are
// dropped at the next change of any user; of a window of another program,
// that is known without asking it (MessageDispatcher::mayBeWindow): its
// program ended or was started anew, or took the window off the bus. A
// subscriber whose program hangs or is stopped keeps its subscriptions and
// holds up nobody.
//
// The register never listens to other programs itself: the main frame, which
// the bus lets reach only programs of the same user, hands it what it
// receives (OnSubscribeRequest, OnSubscriptionMessage), and only while the
// user is logged in.
//
// Threads: Notify runs on the thread that changes a presence (the packet
// worker or the user-interface thread), everything else on the
// user-interface thread. One lock guards the cookie counter and the
// records; it is a leaf except that NotifyWindow reads the directory's
// organisation lock inside it. Windows are checked and messages posted after
// the lock is released: both may read the bus's files or write to its
// sockets.

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include <QString>

#include "platform/WindowHandle.h"
#include "platform/WindowMessages.h"

class CUserStatusNotifyAgent {
public:
    static CUserStatusNotifyAgent& Instance();

    // The cookie of (window, user), the same one for a repeated call; 0 for
    // a null window or an empty id. Makes sure the directory knows the user
    // (fetching it when needed) and sets displayName to the user's label.
    int Subscribe(platform::WindowHandle window, const QString& userId, QString& displayName);
    // Posts the new state to every live subscriber of the user.
    void Notify(const QString& userId, int state);
    // Posts the current state of the cookie's user to the window (0 for a
    // user the directory does not know).
    void NotifyWindow(platform::WindowHandle window, int cookie);
    void Unsubscribe(platform::WindowHandle window, int cookie);
    void RemoveWindow(platform::WindowHandle window);
    // Drop every record; the cookie counter keeps counting.
    void RemoveAll();
    void Reset();

    // WM_COPYDATA CD_STATUS_SUBSCRIBE as the main frame received it: the
    // cookie, 0 for another code or a request that names no window or user.
    std::intptr_t OnSubscribeRequest(const platform::CopyData& request);
    // UM_REQUEST_SUBSCRIBED_STATUS, UM_UNSUBSCRIBE_STATUS and
    // UM_UNSUBSCRIBE_WINDOW as the main frame received them; always 0.
    std::intptr_t OnSubscriptionMessage(std::uint32_t message, std::uintptr_t wParam,
                                        std::intptr_t lParam);

    CUserStatusNotifyAgent(const CUserStatusNotifyAgent&) = delete;
    CUserStatusNotifyAgent& operator=(const CUserStatusNotifyAgent&) = delete;

private:
    CUserStatusNotifyAgent() = default;
    ~CUserStatusNotifyAgent() = default;

    struct Record {
        platform::WindowHandle window;
        std::map<QString, int> cookies;  // by user id
    };
    struct Delivery {
        platform::WindowHandle window;
        int cookie = 0;
        int state = 0;
    };
    static void post(const std::vector<Delivery>& deliveries);
    int nextCookie();

    std::mutex lock_;
    int counter_ = 0;
    std::vector<Record> records_;  // newest last
};
