#include "client/mainwnd/TelephonyActions.h"

#include <system_error>
#include <thread>
#include <utility>

#include <QUrl>

#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/FormatUserDisplayName.h"
#include "core/HttpPostUrl.h"
#include "core/IncomingPacketDispatcher.h"
#include "platform/HttpClient.h"
#include "platform/Prompt.h"

namespace {

constexpr int kOfficeNumberPart = 4;
constexpr int kMobileNumberPart = 6;

const QString kNoNumberText = QStringLiteral("전화번호가 없습니다.");
const QString kNoTemplateText = QStringLiteral("서버에 설정값이 없습니다.");
const QString kNotHttpText = QStringLiteral("데이터에 문제가 있습니다.");
const QString kRefusedText = QStringLiteral("데이터에 문제가 있어 서버에 전달되지 못했습니다.");

// The "#"-separated part (from 1) of a user's name text.
QString numberOf(const QString& userId, int part) {
    QString parts[7];
    GetUserDetail(CDBEmulator::Instance().GetUserName(userId), parts[0], parts[1], parts[2],
                  parts[3], parts[4], parts[5], parts[6]);
    return parts[part - 1];
}

QString encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The request as the service expects it: a POST without body, naming only
// the agent; libcurl's own accept and form type are switched off.
platform::HttpRequest phoneRequest(const HttpPostAddress& address) {
    platform::HttpRequest request;
    request.method = platform::HttpRequest::Method::Post;
    request.url =
        QStringLiteral("http://%1:%2%3").arg(address.host).arg(address.port).arg(address.path);
    request.headers = {"User-Agent: UC", "Accept:", "Content-Type:"};
    request.maxRedirects = 0;
    return request;
}

}  // namespace

TelephonyActions::TelephonyActions(QWidget* owner)
    : owner_(owner), registration_(platform::MessageDispatcher::instance().registerTarget(*this)) {}

TelephonyActions::~TelephonyActions() {
    stopping_ = true;
    for (auto& [number, thread] : requests_)
        thread.join();
}

void TelephonyActions::CallOfficePhone(const QStringList& userIds) {
    requestToNumber(userIds, kOfficeNumberPart, true);
}

void TelephonyActions::CallMobilePhone(const QStringList& userIds) {
    requestToNumber(userIds, kMobileNumberPart, true);
}

void TelephonyActions::TransferToOfficePhone(const QStringList& userIds) {
    requestToNumber(userIds, kOfficeNumberPart, false);
}

void TelephonyActions::TransferToMobilePhone(const QStringList& userIds) {
    requestToNumber(userIds, kMobileNumberPart, false);
}

void TelephonyActions::requestToNumber(const QStringList& userIds, int part, bool isCall) {
    if (userIds.isEmpty())
        return;
    const QString called = numberOf(userIds.first(), part);
    const QString calling = numberOf(CMyInfo_::GetUserId(), kOfficeNumberPart);
    RequestPhoneCall(called, calling, isCall);
}

QString TelephonyActions::FillTemplate(const QString& urlTemplate, const QString& called,
                                       const QString& calling, const QString& callId) {
    const std::pair<const char16_t*, QString> values[] = {
        {u"<CALLED>", encoded(called)},   {u"<CALLING>", encoded(calling)},
        {u"<CALLID>", encoded(callId)},   {u"<FROMDEVICE>", encoded(calling)},
        {u"<TODEVICE>", encoded(called)},
    };
    QString url = urlTemplate;
    for (const auto& [placeholder, value] : values)
        url.replace(QString::fromUtf16(placeholder), value, Qt::CaseSensitive);
    return url;
}

void TelephonyActions::RequestPhoneCall(const QString& called, const QString& calling,
                                        bool isCall) {
    const QString urlTemplate = CDBEmulator::Instance().GetConfigurationInfo(
        isCall ? QStringLiteral("CALLING_URL") : QStringLiteral("TRANSFER_URL"));
    const QString url =
        FillTemplate(urlTemplate, called, calling, IncomingPacketDispatcher::CurrentCallId());
    if (url.isEmpty()) {
        end(Outcome::NoTemplate);
        return;
    }
    const std::optional<HttpPostAddress> address = SplitHttpPostAddress(url);
    if (!address || address->scheme != u"http") {
        end(Outcome::NotHttp);
        return;
    }
    // A request without a number would ring nobody, or ring from nowhere.
    // Asked last, so a missing or unusable address is named as such for
    // every user.
    if (called.isEmpty() || calling.isEmpty()) {
        end(Outcome::NoNumber);
        return;
    }
    const platform::WindowHandle reportTo = registration_.handle();
    const std::uintptr_t number = nextRequest_++;
    try {
        requests_.emplace(number, std::thread([request = phoneRequest(*address), reportTo, number,
                                               stopping = &stopping_] {
                              const platform::HttpResult result = platform::HttpClient::stream(
                                  request, [](const char*, qsizetype) { return true; }, stopping);
                              Outcome outcome = Outcome::Unanswered;
                              if (result.transferred)
                                  outcome =
                                      result.status == 200 ? Outcome::Delivered : Outcome::Refused;
                              // Dropped by the dispatcher when the actions are gone by now.
                              platform::postMessage(reportTo, kRequestEndedMessage,
                                                    static_cast<std::uintptr_t>(outcome),
                                                    static_cast<std::intptr_t>(number));
                          }));
    } catch (const std::system_error&) {
        end(Outcome::Unanswered);
    }
}

std::intptr_t TelephonyActions::handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                              std::intptr_t lParam) {
    // Only the request threads of this program report here.
    if (message != kRequestEndedMessage ||
        platform::MessageDispatcher::currentMessageOrigin() != platform::MessageOrigin::ThisProgram)
        return 0;
    // The thread has nothing left to do but return.
    if (auto done = requests_.find(static_cast<std::uintptr_t>(lParam)); done != requests_.end()) {
        done->second.join();
        requests_.erase(done);
    }
    end(static_cast<Outcome>(wParam));
    return 0;
}

void TelephonyActions::end(Outcome outcome) {
    QString text;
    switch (outcome) {
        case Outcome::Delivered:
        case Outcome::Unanswered:
            break;
        case Outcome::Refused:
            text = kRefusedText;
            break;
        case Outcome::NoNumber:
            text = kNoNumberText;
            break;
        case Outcome::NoTemplate:
            text = kNoTemplateText;
            break;
        case Outcome::NotHttp:
            text = kNotHttpText;
            break;
    }
    if (!text.isEmpty()) {
        platform::PromptRequest request;
        request.caption = CQuarrowMessengerApp::Instance().GetAppName();
        request.text = text;
        request.icon = platform::PromptIcon::Error;
        request.owner = owner_.data();
        platform::prompt().ask(request);
    }
    emit requestEnded(outcome);
}
