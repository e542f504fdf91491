#include "client/mainwnd/ProgramRequests.h"

#include <iterator>

#include "client/transfer/GroupMessageDownloadItem.h"
#include "core/CLogFile.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUtil.h"
#include "core/LeadingDecimal.h"
#include "core/OutgoingPacket.h"
#include "platform/Cp949Codec.h"

namespace {

using namespace program_request;

// Each request code: the longest text it reads (kPayloadIgnored when it
// reads none) and the answer that does not depend on the text.
constexpr int kPayloadIgnored = -1;

struct RequestRule {
    std::uintptr_t code;
    int byteLimit;
    std::intptr_t plainAnswer;
};

constexpr RequestRule kRequestRules[] = {
    {CD_REQUEST_CONNECT_RC, kConnectRcBytes, 1},
    {CD_REMOTE_CONTROL_ENDED, kPayloadIgnored, 0},
    {CD_READ_CHECK, kReadCheckBytes, 0},
    {CD_SEND_FILE_WINDOW, kFileListBytes, 0},
    {CD_SEND_MESSAGE_TO, kUserIdBytes, 0},
    {CD_SEND_FILE_TO, kUserIdBytes, 0},
    {CD_SEND_MESSAGE_WINDOW, kFileListBytes, 0},
    {CD_SEND_FILE_WINDOW2, kFileListBytes, 0},
    {CD_GROUP_MESSAGE_DOWNLOAD, kDownloadRecordsBytes, 0},
    {CD_GROUP_MESSAGE_CANCEL, kCancelListBytes, 0},
    {CD_SEND_GROUP_MESSAGE_WINDOW, kFileListBytes, 0},
    {CD_STATUS_SUBSCRIBE, kStatusSubscribeBytes, 0},
    {CD_SEND_MESSAGE_USERS, kUserListBytes, 0},
    {CD_SEND_FILE_USERS, kUserListBytes, 0},
    {CD_GROUP_MESSAGE_USERS, kUserListBytes, 0},
    {CD_OPEN_CALL_AGENT_PICKER, kPayloadIgnored, 1},
    {CD_CLOSE_PICKER, kPayloadIgnored, 1},
    {CD_START_WHISPER_USER, kUserIdBytes, 1},
    {CD_SEND_MESSAGE_USER, kUserIdBytes, 1},
    {CD_SEND_FILE_SPACE_LIST, kSpaceListBytes, 1},
    {CD_WHISPER_COMMAND_17, kUserIdBytes, 1},
    {CD_WHISPER_COMMAND_10, kUserIdBytes, 1},
    {CD_ADD_TO_MY_LIST, kUserIdBytes, 1},
    {CD_OPEN_ADDRESS_BOOK_PICKER, kPayloadIgnored, 1},
    {CD_CLOSE_ADDRESS_BOOK_PICKER, kPayloadIgnored, 1},
    {CD_START_WHISPER_USERS, kUserListBytes, 0},
    {CD_IS_LOGGED_IN_AS, kUserIdBytes, 0},
    {CD_LOGIN_AS, kLoginAsBytes, 0},
};

const RequestRule* RuleOf(std::uintptr_t code) {
    for (const RequestRule& rule : kRequestRules) {
        if (rule.code == code)
            return &rule;
    }
    return nullptr;
}

const QString kDoubleBar = QStringLiteral("||");
const QString kTab = QStringLiteral("\t");
const QString kFormFeed = QStringLiteral("\f");
const char* const kGroupMessageAvailable = "GM_AVAILABLE";

QStringList Split(const QString& text, const QString& separator, bool keepEmpty) {
    QStringList pieces;
    CUtil::SplitString(text, separator, pieces, keepEmpty);
    return pieces;
}

// A field that goes into a server packet, or a user id.
QString Clean(const QString& text) {
    return OutgoingPacket::stripped(text);
}

// The ids as recipients: cleaned, the empty ones left out.
QStringList Recipients(const QStringList& ids) {
    QStringList recipients;
    for (const QString& id : ids) {
        if (QString clean = Clean(id); !clean.isEmpty())
            recipients.append(std::move(clean));
    }
    return recipients;
}

QStringList UserList(const QString& text) {
    return Recipients(Split(text, kDoubleBar, false));
}

// Blank-separated ids as the phone console writes them: each blank ends an
// id, so adjacent blanks make an empty entry; a last id without a blank
// after it counts too.
QStringList SplitAtBlanks(const QString& text) {
    QStringList entries;
    QString current;
    for (const QChar c : text) {
        if (c == u' ') {
            entries.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    if (!text.isEmpty() && !text.endsWith(u' '))
        entries.append(current);
    return entries;
}

// The text of the record: its bytes up to the first zero.
QByteArray PayloadBytes(const QByteArray& data) {
    const qsizetype zero = data.indexOf('\0');
    return zero < 0 ? data : data.left(zero);
}

}  // namespace

std::optional<int> program_request::RequestByteLimit(std::uintptr_t code) {
    const RequestRule* rule = RuleOf(code);
    if (rule == nullptr || rule->byteLimit == kPayloadIgnored)
        return std::nullopt;
    return rule->byteLimit;
}

ProgramRequests::ProgramRequests(ProgramRequestHost& host) : m_host(host) {}

std::intptr_t ProgramRequests::OnCopyData(platform::WindowHandle sender,
                                          const platform::CopyData* request) {
    if (request == nullptr)
        return 0;
    const RequestRule* rule = RuleOf(request->code);
    if (rule == nullptr)
        return 0;
    QString text;
    if (rule->byteLimit != kPayloadIgnored) {
        const QByteArray bytes = PayloadBytes(request->data);
        if (bytes.size() > rule->byteLimit) {
            CLogFile::Instance().WriteText(
                QStringLiteral("[ ERROR ] 다른 프로그램의 요청(WM_COPYDATA %1) 거부: %2 바이트, "
                               "최대 %3 바이트.")
                    .arg(request->code)
                    .arg(bytes.size())
                    .arg(rule->byteLimit));
            return rule->plainAnswer;
        }
        text = platform::Cp949Codec::decode(bytes);
    }
    if (const std::optional<std::intptr_t> answer = Handle(rule->code, sender, text))
        return *answer;
    return rule->plainAnswer;
}

std::optional<std::intptr_t> ProgramRequests::Handle(std::uintptr_t code,
                                                     platform::WindowHandle sender,
                                                     const QString& text) {
    switch (code) {
        case CD_REQUEST_CONNECT_RC:
            OnRequestConnectRC(text);
            break;
        case CD_REMOTE_CONTROL_ENDED:
            m_host.setRemoteControlState(0);
            break;
        case CD_READ_CHECK:
            OnReadCheck(text);
            break;
        case CD_SEND_FILE_WINDOW:
            m_host.openSendFileWindow(QString(), text);
            break;
        case CD_SEND_MESSAGE_TO:
        case CD_SEND_FILE_TO:
        case CD_START_WHISPER_USER:
        case CD_SEND_MESSAGE_USER:
        case CD_WHISPER_COMMAND_17:
        case CD_WHISPER_COMMAND_10:
        case CD_ADD_TO_MY_LIST:
            if (const QString userId = Clean(text); !userId.isEmpty())
                ForOneUser(code, userId);
            break;
        case CD_SEND_MESSAGE_WINDOW:
            OnSendMessageWindow(text);
            break;
        case CD_SEND_FILE_WINDOW2:
            OnSendFileWindow2(text);
            break;
        case CD_GROUP_MESSAGE_DOWNLOAD:
            OnGroupMessageDownload(text);
            break;
        case CD_GROUP_MESSAGE_CANCEL:
            for (const QString& key : Split(text, kFormFeed, true))
                m_host.cancelGroupMessageDownload(leadingDecimal(key));
            break;
        case CD_SEND_GROUP_MESSAGE_WINDOW:
            if (GroupMessagesAvailable())
                m_host.sendGroupMessageWithFiles(Split(text, kTab, false));
            break;
        case CD_STATUS_SUBSCRIBE:
            return OnStatusSubscribe(text);
        case CD_SEND_MESSAGE_USERS:
            m_host.sendMessageToUsers(UserList(text));
            break;
        case CD_SEND_FILE_USERS:
            m_host.sendFileToUsers(UserList(text));
            break;
        case CD_GROUP_MESSAGE_USERS:
            if (GroupMessagesAvailable())
                m_host.sendGroupMessageToUsers(UserList(text), QString(), 0);
            break;
        case CD_OPEN_CALL_AGENT_PICKER:
            m_host.openCallAgentPicker(sender);
            break;
        case CD_CLOSE_PICKER:
        case CD_CLOSE_ADDRESS_BOOK_PICKER:
            m_host.closePicker();
            break;
        case CD_SEND_FILE_SPACE_LIST:
            m_host.sendFileToUsers(Recipients(SplitAtBlanks(text)));
            break;
        case CD_OPEN_ADDRESS_BOOK_PICKER:
            m_host.openLettanyPicker(sender);
            break;
        case CD_START_WHISPER_USERS:
            m_host.startWhisper(UserList(text));
            break;
        case CD_IS_LOGGED_IN_AS:
            return OnIsLoggedInAs(text);
        case CD_LOGIN_AS:
            OnLoginAs(text);
            break;
        default:
            break;
    }
    return std::nullopt;
}

void ProgramRequests::ForOneUser(std::uintptr_t code, const QString& userId) {
    switch (code) {
        case CD_SEND_MESSAGE_TO:
            m_host.openComposeWindowForUser(ComposeWindow::Kind::Note, userId);
            break;
        case CD_SEND_FILE_TO:
            m_host.openComposeWindowForUser(ComposeWindow::Kind::File, userId);
            break;
        case CD_START_WHISPER_USER:
            m_host.startWhisper({userId});
            break;
        case CD_SEND_MESSAGE_USER:
            m_host.sendMessageToUsers({userId});
            break;
        case CD_WHISPER_COMMAND_17:
            m_host.startWhisperCommand({userId}, kWhisperRemoteControl);
            break;
        case CD_WHISPER_COMMAND_10:
            m_host.startWhisperCommand({userId}, kWhisperVideoCall);
            break;
        case CD_ADD_TO_MY_LIST:
            m_host.addUsersToMyListGroup({userId});
            break;
        default:
            break;
    }
}

void ProgramRequests::OnRequestConnectRC(const QString& text) {
    const QStringList fields = Split(text, kTab, true);
    if (fields.size() != 3) {
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] 원격제어 프록시 연결 요청(WM_COPYDATA) Argument Invalid(%1).")
                .arg(fields.size()));
        return;
    }
    m_host.sendRequestConnectRC(Clean(fields[2]), Clean(fields[0]), Clean(fields[1]));
}

// Field 1 is the sender's own; the other four make the read receipt.
void ProgramRequests::OnReadCheck(const QString& text) {
    if (text.isEmpty())
        return;
    const QStringList fields = Split(text, kTab, true);
    if (fields.size() != 5)
        return;
    m_host.sendReadCheck(Clean(fields[1]), Clean(fields[2]), Clean(fields[3]), Clean(fields[4]));
}

void ProgramRequests::OnSendMessageWindow(const QString& text) {
    const QStringList parts = Split(text, kDoubleBar, true);
    if (parts.size() == 1)
        m_host.openSendMessageWindow(parts[0], QString());
    else if (parts.size() == 2)
        m_host.openSendMessageWindow(parts[0], parts[1]);
}

void ProgramRequests::OnSendFileWindow2(const QString& text) {
    const QStringList parts = Split(text, kDoubleBar, true);
    if (parts.size() == 2)
        m_host.openSendFileWindow(parts[0], parts[1]);
}

// Records "key TAB file name TAB number TAB window TAB group-message file
// TAB request key", one after another; a malformed one ends the request,
// those before it are already on their way. The third field means nothing
// to the download queue.
void ProgramRequests::OnGroupMessageDownload(const QString& text) {
    constexpr qsizetype kFields = 6;
    for (const QString& record : Split(text, kFormFeed, true)) {
        const QStringList fields = Split(record, kTab, true);
        if (fields.size() < kFields)
            return;
        GroupMessageDownloadItem request;
        request.m_strMessageKey = Clean(fields[0]);
        request.m_strFileName = Clean(fields[1]);
        request.m_hNotifyWnd = platform::WindowHandle::fromText(fields[3]);
        request.m_strMDFilePath = fields[4];
        request.m_nRequestId = leadingDecimal(fields[5]);
        m_host.requestGroupMessageDownload(request);
    }
}

std::intptr_t ProgramRequests::OnStatusSubscribe(const QString& text) {
    if (m_host.loginState() != CQuarrowMessengerApp::kLoggedIn)
        return 0;
    const QStringList parts = Split(text, kDoubleBar, true);
    if (parts.size() != 2)
        return 0;
    const QString userId = Clean(parts[1]);
    if (userId.isEmpty())
        return 0;
    const platform::CopyData checked{CD_STATUS_SUBSCRIBE,
                                     platform::Cp949Codec::encode(parts[0] + kDoubleBar + userId)};
    return m_host.subscribeStatus(checked);
}

std::intptr_t ProgramRequests::OnIsLoggedInAs(const QString& text) const {
    return m_host.loginState() == CQuarrowMessengerApp::kLoggedIn && m_host.loggedInUserId() == text
               ? 1
               : 0;
}

// The same user asked for again logs out first, so that the login is new.
void ProgramRequests::OnLoginAs(const QString& text) {
    const QStringList parts = Split(text, kDoubleBar, false);
    if (parts.size() < 2)
        return;
    if (m_host.loginState() == CQuarrowMessengerApp::kLoggedIn &&
        m_host.loggedInUserId() == parts[0])
        m_host.logout();
    m_host.setArgLogin(Clean(parts[0]), Clean(parts[1]));
    if (parts.size() > 2 && CQuarrowMessengerApp::IsArgUrl(parts[2]))
        m_host.setArgUrl(parts[2]);
    m_host.startLogin();
}

bool ProgramRequests::GroupMessagesAvailable() const {
    return m_host.serverValue(QString::fromLatin1(kGroupMessageAvailable)) == QLatin1String("Y");
}
