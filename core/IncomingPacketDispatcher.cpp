#include "core/IncomingPacketDispatcher.h"

#include <cerrno>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include <QFile>

#include "core/CClientSocketIOAgent.h"
#include "core/CDBEmulator.h"
#include "core/CLogFile.h"
#include "core/ClientEventCodes.h"
#include "core/ClientMessages.h"
#include "core/ClientServices.h"
#include "core/FormatUserDisplayName.h"
#include "core/LeadingDecimal.h"
#include "core/ReadLogLine.h"
#include "platform/Cp949Codec.h"
#include "platform/MessageDispatcher.h"

using platform::Cp949Codec;
using platform::WindowHandle;

namespace {

using client_events::ViewEvent;
using enum client_events::ViewEvent;

using client_events::FrameEvent;
using enum client_events::FrameEvent;
using client_events::LoginStep;
using enum client_events::LoginStep;

std::mutex g_callIdLock;  // guards g_callId
QString g_callId;

std::intptr_t pointerParam(const void* p) {
    return reinterpret_cast<std::intptr_t>(p);
}

WindowHandle handleFromText(const QString& text) {
    return WindowHandle::fromText(text);
}

// A read receipt's item key: the sent item's file title, the date and time
// of sending ("2024년05월01일093015" and kin). Anything else could lead the
// receipt file out of its folder.
bool isItemKey(const QString& key) {
    if (key.isEmpty())
        return false;
    for (QChar c : key) {
        const bool allowed = (c >= u'0' && c <= u'9') || c == u'년' || c == u'월' || c == u'일';
        if (!allowed)
            return false;
    }
    return true;
}

QByteArray bytes(const QString& text) {
    return Cp949Codec::encode(text);
}

// The relay number of "RequestConnect": the sender's relay wrote it as an
// unsigned 32-bit decimal, which all of its values need.
std::optional<std::uint32_t> relayNumber(QStringView text) {
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > 0xFFFFFFFFu)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

const QString IncomingPacketDispatcher::kCallAgentTitle = QStringLiteral("Ondrel Agent");
const QString IncomingPacketDispatcher::kUserPickerTitle = QStringLiteral("사용자 선택");

IncomingPacketDispatcher::IncomingPacketDispatcher(DispatchEnvironment& environment)
    : environment_(environment) {}

QString IncomingPacketDispatcher::CurrentCallId() {
    std::lock_guard guard(g_callIdLock);
    return g_callId;
}

bool IncomingPacketDispatcher::Process_FromRSB(const _tagServerPacket& packet) {
    try {
        return dispatch(packet);
    } catch (...) {
        CLogFile& log = CLogFile::Instance();
        log.Write("[ ERROR ] CClientSocketIOAgent::Process_FromRSB() - Unknown Exception");
        log.Write("[ ERRORINFO ] \tCommand : %s", bytes(packet.command).constData());
        // The parameters may hold chat text: their number only.
        log.Write("[ ERRORINFO ] \tParameter count : %d",
                  static_cast<int>(packet.parameters.size()));
        const DispatchEnvironment::Targets t = environment_.targets();
        log.Write("[ ERRORINFO ] \tCMainFrm (0x%08x)", t.mainFrame.value());
        log.Write("[ ERRORINFO ] \tLoginPage (0x%08x)", t.loginView.value());
        log.Write("[ ERRORINFO ] \tMyListPage (0x%08x)", t.myListTree.value());
        log.Write("[ ERRORINFO ] \tGroupListPage (0x%08x)", t.groupListTree.value());
        log.Write("[ ERRORINFO ] \tSearchUserPage (0x%08x)", t.searchUserView.value());
        return false;
    }
}

void IncomingPacketDispatcher::logPacket(const char* headline, const _tagServerPacket& packet) {
    CLogFile& log = CLogFile::Instance();
    log.Write("%s", headline);
    log.Write("[ ERRORINFO ] \tCommand : %s", bytes(packet.command).constData());
    log.Write("[ ERRORINFO ] \tParameter count : %d", static_cast<int>(packet.parameters.size()));
}

void IncomingPacketDispatcher::checkUser(const _tagServerPacket& packet, const QString& userId) {
    if (!CDBEmulator::Instance().BlockingReceiveData(userId)) {
        CLogFile::Instance().Write("[ WARNING ] %s - BlockingReceiveData() FALSE.",
                                   bytes(packet.command).constData());
    }
}

bool IncomingPacketDispatcher::dispatch(const _tagServerPacket& packet) {
    const QStringList& p = packet.parameters;
    const qsizetype n = p.size();
    const QString& command = packet.command;
    platform::MessageDispatcher& windows = platform::MessageDispatcher::instance();
    CDBEmulator& directory = CDBEmulator::Instance();
    const DispatchEnvironment::Targets targets = environment_.targets();
    const std::intptr_t packetParam = pointerParam(&packet);

    const auto toView = [&](std::uintptr_t event, std::intptr_t lParam) {
        windows.sendLocal(targets.mainView, UM_NOTIFY_PACKET_WHISPER_INFO, event, lParam);
    };
    const auto toFrame = [&](std::uintptr_t event, std::intptr_t lParam) {
        windows.sendLocal(targets.mainFrame, UM_NOTIFY_RECEIVE_PACKET, event, lParam);
    };
    const auto toLogin = [&](std::uintptr_t step, std::intptr_t lParam) {
        windows.sendLocal(targets.loginView, UM_NOTIFY_LOGIN_PACKET, step, lParam);
    };

    // Commands whose only work is: check a user, then pass the packet to
    // the main view with an event code. {word, at least n, checked p#, code}
    struct ViewRule {
        const char16_t* word;
        qsizetype minimum;
        int checkedParameter;  // 0: none
        ViewEvent event;
    };
    static const ViewRule kViewRules[] = {
        {u"Whisper", 4, 1, kWhisper},
        {u"WhisperInvite", 3, 1, kWhisperInvite},
        {u"WhisperJoin", 3, 1, kWhisperJoin},
        {u"WhisperInfo", 3, 0, kWhisperInfo},
        {u"WhisperEnd", 2, 0, kWhisperEnd},
        {u"WhisperOutMessageRQ", 3, 0, kWhisperOutMessageRQ},
        {u"WhisperOutMessageRS", 4, 0, kWhisperOutMessageRS},
        {u"VideoChatRequest", 2, 1, kVideoChatRequest},
        {u"RequestConnectVideo", 3, 2, kRequestConnectVideo},
        {u"VideoExit", 2, 1, kVideoExit},
        {u"VoiceChatRequest", 2, 1, kVoiceChatRequest},
        {u"RequestConnectVoice", 3, 2, kRequestConnectVoice},
        {u"VoiceExit", 2, 1, kVoiceExit},
        {u"RCRequest", 2, 1, kRCRequest},
        {u"RCRequestAccept", 2, 1, kRCRequestAccept},
        {u"RequestConnectRC", 3, 2, kRequestConnectRC},
        {u"RCExit", 4, 1, kRCExit},
        {u"TFOW_Request", 3, 1, kTFOWRequest},
        {u"TFOW_RequestAccept", 4, 1, kTFOWRequestAccept},
        {u"TFOW_Exit", 4, 1, kTFOWExit},
    };

    if (command == u"Icon" && n >= 2) {
        directory.SetUserState(p[0], leadingDecimal(p[1]), n >= 3 ? p[2] : QString());
        toView(kIcon, packetParam);
        return true;
    }
    if (command == u"PhoneStatus" && n >= 2) {
        directory.SetPhoneState(p[0], CDBEmulator::PhoneStateFromServer(leadingDecimal(p[1])));
        toView(kPhoneStatus, packetParam);
        return true;
    }
    if (command == u"DELIVERED" && n >= 7) {
        const WindowHandle agent = dispatchCallEvent(packet, CD_CALL_DELIVERED, 5);
        if (agent && p[6] == u"2")
            toView(kCallDelivered, pointerParam(&p[5]));
        return true;
    }
    if (command == u"ESTABLISHED" && n >= 5) {
        dispatchCallEvent(packet, CD_CALL_ESTABLISHED, 5);
        return true;
    }
    if (command == u"CLEARED" && n >= 4) {
        dispatchCallEvent(packet, CD_CALL_CLEARED, 4);
        return true;
    }
    if (command == u"SOrganization" && n >= 6) {
        windows.sendLocal(targets.searchUserView, UM_SEARCH_USER_PROGRESS, 1, packetParam);
        return true;
    }
    if (command == u"UOrganization" && n >= 6) {
        // A picker of a sibling program has a directory of its own.
        const WindowHandle picker = environment_.findOwnWindowByTitle(kUserPickerTitle);
        if (!picker)
            return true;
        _tagTreeData entry;
        if (directory.GetUserInfoAtOrganization(p[0], entry)) {
            // The entry is ours: it never goes to a picker of another program.
            windows.sendLocal(picker, UM_PICKER_USER_ENTRY, pointerParam(&entry), 0);
        } else {
            CLogFile::Instance().Write(
                "[ ERROR ] UOrganization - CDBEmulator::GetUserInfoAtOrganization() failed.");
        }
        return true;
    }
    if (command == u"OrganizationSubEnd" && n == 2) {
        dispatchSubEnd(packet);
        return true;
    }
    if (command == u"OrganizationSearchEnd" && n == 1) {
        // Only the window that sent the search hears its end: the server
        // echoes the window, and any other window would be told of a
        // search it never started.
        const WindowHandle window = handleFromText(p[0]);
        if (CClientSocketIOAgent::Instance().TakeSearchRequest(p[0]) && window &&
            windows.isLocalWindow(window)) {
            windows.sendLocal(window, UM_SEARCH_USER_DONE, 0, 0);
        } else {
            CLogFile::Instance().Write(
                "[ ERROR ] OrganizationSearchEnd - no search waits for it. window(%s)",
                bytes(p[0]).constData());
        }
        return true;
    }
    if (command == u"Connect" && n >= 2) {
        directory.SetUserState(p[0], 1, n >= 3 ? p[2] : QString());
        if (!p[1].isEmpty())
            directory.SetAddress(p[0], p[1]);
        toView(kConnect, pointerParam(&p[0]));
        return true;
    }
    if (command == u"RCVCHK" && n == 4) {
        dispatchReadReceipt(packet);
        return true;
    }
    if (command == u"SYSTEM" && n >= 2)
        return dispatchSystem(packet);
    for (const ViewRule& rule : kViewRules) {
        if (command == QStringView(rule.word) && n >= rule.minimum) {
            if (rule.checkedParameter > 0)
                checkUser(packet, p[rule.checkedParameter - 1]);
            toView(rule.event, packetParam);
            return true;
        }
    }
    if (command == u"RequestConnect" && n >= 2) {
        // A number no relay hands out cannot pair a connection.
        if (const std::optional<std::uint32_t> number = relayNumber(p[1]))
            toFrame(kRequestConnect, static_cast<std::intptr_t>(*number));  // a number
        else
            logPacket("[ ERROR ] RequestConnect - Invalid relay number.", packet);
        return true;
    }
    if (command == u"RCTN" && n >= 3) {
        ClientServices::transfers().startReceiveReserved(targets.mainView, false, true);
        return true;
    }
    if (command == u"NickName" && n >= 2) {
        directory.SetNickName(p[0], p[1]);
        toView(kNickName, packetParam);
        return true;
    }
    struct LoginRule {
        const char16_t* word;
        LoginStep step;
        bool withPacket;
    };
    static const LoginRule kLoginRules[] = {
        {u"WhoRU?", kWhoAreYou, true},       {u"Overflaw", kOverflow, true},
        {u"Password", kPasswordStep, false}, {u"NoUser", kNoUser, false},
        {u"NoPassword", kNoPassword, false},
    };
    for (const LoginRule& rule : kLoginRules) {
        if (command == QStringView(rule.word)) {
            toLogin(rule.step, rule.withPacket ? packetParam : 0);
            return true;
        }
    }
    if (command == u"OrganizationEnd") {
        environment_.onOrganizationEnd();
        return true;
    }
    if (command == u"FavorateEnd") {
        environment_.onFavorateEnd();
        return true;
    }
    if (command == u"Status" && n >= 1) {
        toView(kStatus, pointerParam(&p[0]));
        return true;
    }
    if (command == u"HaveAGoodTime") {
        environment_.completeLogin();
        return true;
    }
    if (command == u"DualConnection") {
        if (!windows.postLocal(targets.mainFrame, UM_NOTIFY_RECEIVE_PACKET, kDualConnection, 0)) {
            CLogFile::Instance().Write(
                "[ ERROR ] CClientSocketIOAgent::Process_FromRSB() - DualConnection Packet, "
                "PostMessage failed, ErrorCode(%d)",
                0);
        }
        return true;
    }
    logPacket("[ ERROR ] CClientSocketIOAgent::Process_FromRSB() - Unknown Packet", packet);
    return false;
}

bool IncomingPacketDispatcher::dispatchSystem(const _tagServerPacket& packet) {
    const QStringList& p = packet.parameters;
    const qsizetype n = p.size();
    const QString& kind = p[0];
    CDBEmulator& directory = CDBEmulator::Instance();
    const WindowHandle frame = environment_.targets().mainFrame;
    const std::intptr_t packetParam = pointerParam(&packet);
    const auto toFrame = [&](std::uintptr_t event) {
        platform::MessageDispatcher::instance().sendLocal(frame, UM_NOTIFY_RECEIVE_PACKET, event,
                                                          packetParam);
        return true;
    };

    struct Notice {
        const char16_t* kind;
        qsizetype minimum;
        FrameEvent event;
    };
    static const Notice kNotices[] = {
        {u"SYSTEMALERT", 3, kSystemAlert},
        {u"SYSTEMJAVASCRIPT", 0, kSystemJavaScript},
        {u"SYSTEMJAVASCRIPTFIX", 0, kSystemJavaScriptFix},
        {u"JAVASCRIPTSYSTEM", 0, kJavaScriptSystem},
        {u"CountSet", 0, kCountSet},
        {u"GMSG", 0, kGroupMessage},
        {u"Add", 6, kSystemAdd},
        {u"Del", 2, kSystemDel},
    };
    for (const Notice& notice : kNotices) {
        if (kind == QStringView(notice.kind) && n >= notice.minimum)
            return toFrame(notice.event);
    }
    if (kind == u"Mod" && n >= 5) {
        directory.ModifyOrganization(p[1], p[2], p[3], p[4]);
        return toFrame(kSystemMod);
    }
    if (kind == u"Mod" && n == 4) {
        directory.ModifyOrganization(p[1], p[2], p[3], p[3]);
        return toFrame(kSystemMod);
    }
    // Favourites: stored by the first stage, or changed here; no window is told.
    if ((kind == u"AddF" && n >= 7) || (kind == u"DelF" && n >= 2))
        return true;
    if (kind == u"ModF" && n >= 5) {
        directory.ModifyFavorite(p[1], p[2], p[3], p[4]);
        return true;
    }
    logPacket("[ ERROR ] CClientSocketIOAgent::Process_FromRSB() - Unknown SYSTEM Packet", packet);
    return false;
}

WindowHandle IncomingPacketDispatcher::dispatchCallEvent(const _tagServerPacket& packet,
                                                        std::uintptr_t code, int fields) {
    const QStringList& p = packet.parameters;
    {
        std::lock_guard guard(g_callIdLock);
        g_callId = p[2];
    }
    const WindowHandle agent = environment_.findWindowByTitle(kCallAgentTitle);
    if (!agent)
        return {};
    const QString text = QStringList(p.mid(0, fields)).join(u' ');
    platform::CopyData record{code, bytes(text) + '\0'};
    // The phone console is another program: the bus copies the record.
    platform::sendMessage(agent, platform::WM_COPYDATA, 0, platform::copyDataParam(record));
    return agent;
}

void IncomingPacketDispatcher::dispatchSubEnd(const _tagServerPacket& packet) {
    const QStringList& p = packet.parameters;
    const QString& departmentOrUser = p[0];
    const QString& answerTo = p[1];
    platform::MessageDispatcher& windows = platform::MessageDispatcher::instance();
    const std::intptr_t department = pointerParam(&departmentOrUser);
    // A window named by the answer gets it only when this program asked for
    // exactly this answer from that window and the window still lives: the
    // tag comes from the server, and every other window of this program
    // would take the pointer for something it is not.
    const auto requestingWindow = [&](const QString& handleText) {
        const WindowHandle window = handleFromText(handleText);
        const bool asked =
            CClientSocketIOAgent::Instance().TakeWindowedRequest(departmentOrUser, answerTo);
        if (asked && window && windows.isLocalWindow(window))
            return window;
        CLogFile::Instance().Write(
            "[ ERROR ] OrganizationSubEnd - no request waits for it. id(%s) tag(%s)",
            bytes(departmentOrUser).constData(), bytes(answerTo).constData());
        return WindowHandle();
    };
    if (answerTo == u"GRP_MF") {
        ClientServices::contactLists().setOrgTreeBusy(false);
    } else if (answerTo == u"GRP") {
        windows.sendLocal(environment_.targets().groupListTree, UM_REBUILD_GROUP_LIST, 2,
                          department);
    } else if (answerTo.startsWith(u"GRP")) {
        if (const WindowHandle window = requestingWindow(answerTo.mid(3)))
            windows.sendLocal(window, UM_REBUILD_GROUP_LIST, 2, department);
    } else if (const WindowHandle window = requestingWindow(answerTo)) {
        _tagTreeData entry;
        if (CDBEmulator::Instance().GetUserInfoAtOrganization(departmentOrUser, entry)) {
            windows.sendLocal(window, UM_SEARCH_USER_RESULT_PICKER, pointerParam(&entry), 0);
        } else {
            CLogFile::Instance().Write(
                "[ ERROR ] OrganizationSubEnd - CDBEmulator::GetUserInfoAtOrganization() failed.");
        }
    }
}

void IncomingPacketDispatcher::dispatchReadReceipt(const _tagServerPacket& packet) {
    const QStringList& p = packet.parameters;
    const QString& reader = p[0];
    const QString& kind = p[1];
    const QString& key = p[2];
    const QString& readAt = p[3];
    CLogFile& log = CLogFile::Instance();
    // Windows clients write this file in text mode: lines end with CR LF.
    const std::optional<QByteArray> line = ReadLogLine(reader, readAt, "\r\n");
    if (!line) {
        log.Write("[ ERROR ] RCVCHK - Invalid reader or time.");
        return;
    }

    QString path;
    if (kind != u"M" && kind != u"F") {
        log.Write("[ ERROR ] RCVCHK - Invalid type. type(%s)", bytes(kind).constData());
    } else if (!isItemKey(key)) {
        log.Write("[ ERROR ] RCVCHK - Invalid key. key(%s)", bytes(key).constData());
    } else {
        const QString folder = environment_.sentItemsFolder(
            kind == u"M" ? QStringLiteral("SendMessage") : QStringLiteral("SendFile"));
        if (!folder.isEmpty())
            path = folder + key + QStringLiteral(".log");
    }
    QFile receipts(path);
    errno = 0;
    if (path.isEmpty() || !receipts.open(QIODevice::WriteOnly | QIODevice::Append)) {
        log.Write("[ ERROR ] RCVCHK - Can not file open. ErrorCode(%d), filePath(%s)", errno,
                  bytes(path).constData());
        return;
    }
    receipts.write(*line);
    receipts.close();

    const QString readerName =
        FormatUserDisplayName(CDBEmulator::Instance().GetUserName(reader), 0);
    const QString kindWord = kind == u"F" ? QStringLiteral("파일") : QStringLiteral("쪽지");
    const QByteArray keyBytes = bytes(key);
    QString text;
    if (keyBytes.size() == 20) {
        text =
            QStringLiteral("%1 %2시 %3분에 전송한 %4을(를) %5 님이 수신확인 하였습니다.")
                .arg(Cp949Codec::decode(keyBytes.left(14)), Cp949Codec::decode(keyBytes.mid(14, 2)),
                     Cp949Codec::decode(keyBytes.mid(16, 2)), kindWord, readerName);
    } else {
        text = QStringLiteral("%1에 전송한 %2을(를) %3 님이 수신확인 하였습니다.")
                   .arg(key, kindWord, readerName);
    }
    platform::MessageDispatcher::instance().sendLocal(environment_.targets().mainFrame,
                                                      UM_POPUP_REQUEST, pointerParam(&reader),
                                                      pointerParam(&text));
}
