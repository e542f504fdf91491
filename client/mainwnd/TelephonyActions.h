#pragma once
// The phone actions on selected users: a call from the own office phone to a
// user's office or mobile phone, and the transfer of the running call there.
// Each asks the telephony web service with one POST to the address the
// server's configuration gives (CALLING_URL for a call, TRANSFER_URL for a
// transfer), its placeholders filled with percent-encoded values:
//   "<CALLED>", "<TODEVICE>"    the number to call or to transfer to
//   "<CALLING>", "<FROMDEVICE>" the own office number
//   "<CALLID>"                  the call id of the latest call event
// A request without a template, to anything but an http address, or without
// a number is refused with an error box and nothing is sent. The request
// runs on a thread of its own, so a slow service never holds the window; its
// outcome comes back to the user-interface thread as a message posted to this
// object's own handle. An exchange that breaks off without an answer ends
// without a box, as a failed connection always has.
//
// Owned by the main frame on the user-interface thread, which makes every
// call and alone touches requests_. A request thread reads only its own
// request, the handle it posts to and stopping_ (atomic). The destructor
// stops the requests still waiting and joins their threads (libcurl looks
// at the stop about once a second), so none outlives the object and touches
// the process's message dispatcher while the program ends.

#include <atomic>
#include <cstdint>
#include <map>
#include <thread>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"
#include "platform/WindowMessages.h"

class TelephonyActions final : public QObject, private platform::MessageTarget {
    Q_OBJECT
public:
    // How one request ended; the last four show an error box.
    enum class Outcome {
        Delivered,   // status 200
        Refused,     // any other status, or no answer
        NoNumber,    // the called or the own number is empty
        NoTemplate,  // the template is empty once filled
        NotHttp,     // the address is not a well-formed http one
        Unanswered,  // no answer came (no connection, a time-out): no box
    };
    Q_ENUM(Outcome)

    // owner: the window the boxes belong to (may be null).
    explicit TelephonyActions(QWidget* owner = nullptr);
    ~TelephonyActions() override;
    TelephonyActions(const TelephonyActions&) = delete;
    TelephonyActions& operator=(const TelephonyActions&) = delete;

    // The first selected user's office (fourth "#" part of the name text) or
    // mobile (sixth part) number, called from or transferred to; the own
    // number is the fourth part of the own entry. Nothing for an empty list.
    void CallOfficePhone(const QStringList& userIds);
    void CallMobilePhone(const QStringList& userIds);
    void TransferToOfficePhone(const QStringList& userIds);
    void TransferToMobilePhone(const QStringList& userIds);

    // One request: CALLING_URL when isCall, else TRANSFER_URL. The refusals
    // show their box at once; a request that goes out reports when it ends.
    void RequestPhoneCall(const QString& called, const QString& calling, bool isCall);

    // The template with every placeholder replaced (in the order above,
    // case-sensitively, each value percent-encoded).
    static QString FillTemplate(const QString& urlTemplate, const QString& called,
                                const QString& calling, const QString& callId);

signals:
    // On the user-interface thread, after the box (if any) was shown.
    void requestEnded(TelephonyActions::Outcome outcome);

private:
    static constexpr std::uint32_t kRequestEndedMessage = platform::WM_USER + 1;

    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;
    void requestToNumber(const QStringList& userIds, int part, bool isCall);
    void end(Outcome outcome);

    QPointer<QWidget> owner_;
    std::atomic<bool> stopping_{false};
    std::map<std::uintptr_t, std::thread> requests_;  // by request number
    std::uintptr_t nextRequest_ = 1;
    platform::WindowRegistration registration_;
};
