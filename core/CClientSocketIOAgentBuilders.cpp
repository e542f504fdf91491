// The builders of CClientSocketIOAgent: one per packet the client sends.
// Each formats its packet before any lock is taken, then sends it only while
// the link is up. Texts from the caller that hold a framing character make
// the builder refuse (OutgoingPacket::field); texts the builder reads from
// the directory, and file names, lose those characters instead
// (OutgoingPacket::strippedField), since the packet is only a record.
#include <QFileInfo>

#include "core/CClientSocketIOAgent.h"
#include "core/CClientSocketThread.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CServerInfo_.h"
#include "core/ClientServices.h"
#include "core/FormatUserDisplayName.h"
#include "core/OutgoingPacket.h"
#include "core/ServerLinkConstants.h"
#include "platform/Clock.h"
#include "platform/Cp949Codec.h"

namespace {

const QString kFileNameSeparator = QStringLiteral("||");

// Separators inside the invitee list of an activity log.
constexpr QChar kInviteePartSeparator = u'\b';
constexpr QChar kInviteeSeparator = u'\v';

QString joinedFileNames(const QStringList& fileNames) {
    QStringList names;
    names.reserve(fileNames.size());
    for (const QString& name : fileNames)
        names.append(OutgoingPacket::stripped(name));
    return names.join(kFileNameSeparator);
}

}  // namespace

bool CClientSocketIOAgent::SendBytes(const QByteArray& bytes) {
    if (!IsConnected())
        return false;
    const std::shared_ptr<CClientSocketThread> socketThread = SocketThread();
    return socketThread && socketThread->Send(bytes);
}

bool CClientSocketIOAgent::SendPacket(const OutgoingPacket& packet) {
    return packet.isValid() && SendBytes(packet.bytes());
}

bool CClientSocketIOAgent::SendCommand(const QString& text) {
    for (QChar ch : text) {
        if (ch == u'\f' || ch == u'\r' || ch == u'\n' || ch == QChar(0))
            return false;
    }
    return SendBytes(platform::Cp949Codec::encode(text + u'\f'));
}

bool CClientSocketIOAgent::Send(const QString& text) {
    if (text.contains(QChar(0)))
        return false;
    return SendBytes(platform::Cp949Codec::encode(text));
}

bool CClientSocketIOAgent::SendFirstPacket(const QString& userId, const QString& password) {
    if (!OutgoingPacket::isClean(userId) || !OutgoingPacket::isClean(password))
        return false;
    QByteArray bytes;
    const int port = CServerInfo_::GetServerPort();
    if (port == kHttpPort || port == kHttpAltPort)
        bytes.append(kHttpLoginPrefix);
    bytes.append(platform::Cp949Codec::encode(userId + u'\t' + password));
    return SendBytes(bytes);
}

bool CClientSocketIOAgent::SendPassword() {
    QString address;
    unsigned port = 0;
    const std::shared_ptr<CClientSocketThread> socketThread = SocketThread();
    if (!socketThread || !socketThread->GetLocalAddress(address, port))
        address = QStringLiteral("0");
    return SendPacket(OutgoingPacket(u"Password").field(address));
}

bool CClientSocketIOAgent::SendIcon(int state) {
    return SendPacket(OutgoingPacket(u"Icon").number(state));
}

bool CClientSocketIOAgent::SendNickName(const QString& nickName) {
    return SendPacket(OutgoingPacket(u"NickName").field(CMyInfo_::GetUserId()).field(nickName));
}

bool CClientSocketIOAgent::SendUSR_GRP(const QString& departmentId) {
    return SendPacket(OutgoingPacket(u"USR").field(departmentId).field(u"GRP"));
}

bool CClientSocketIOAgent::SendUSR_GRP_MF(const QString& departmentId) {
    return SendPacket(OutgoingPacket(u"USR").field(departmentId).field(u"GRP_MF"));
}

bool CClientSocketIOAgent::SendUSR_GRPWindow(const QString& departmentId,
                                             platform::WindowHandle window) {
    const QString answerTag = QStringLiteral("GRP") + window.toText();
    NoteWindowedRequest(departmentId, answerTag);
    if (SendPacket(OutgoingPacket(u"USR").field(departmentId).builtField(answerTag)))
        return true;
    TakeWindowedRequest(departmentId, answerTag);
    return false;
}

bool CClientSocketIOAgent::SendUSR_Window(const QString& userId, platform::WindowHandle window) {
    const QString answerTag = window.toText();
    NoteWindowedRequest(userId, answerTag);
    if (SendPacket(OutgoingPacket(u"USR").field(userId).handle(window)))
        return true;
    TakeWindowedRequest(userId, answerTag);
    return false;
}

void CClientSocketIOAgent::NoteWindowedRequest(const QString& id, const QString& answerTag) {
    NoteRequest(RequestKind::Organisation, id, answerTag);
}

bool CClientSocketIOAgent::TakeWindowedRequest(const QString& id, const QString& answerTag) {
    return TakeRequest(RequestKind::Organisation, id, answerTag);
}

void CClientSocketIOAgent::NoteSearchRequest(platform::WindowHandle window) {
    NoteRequest(RequestKind::Search, QString(), window.toText());
}

bool CClientSocketIOAgent::TakeSearchRequest(const QString& windowText) {
    return TakeRequest(RequestKind::Search, QString(), windowText);
}

void CClientSocketIOAgent::NoteRequest(RequestKind kind, const QString& id,
                                       const QString& answerTag) {
    std::lock_guard guard(requestLock_);
    if (windowedRequests_.size() >= kMaxWindowedRequests)
        windowedRequests_.pop_front();
    windowedRequests_.push_back({kind, id, answerTag});
}

bool CClientSocketIOAgent::TakeRequest(RequestKind kind, const QString& id,
                                       const QString& answerTag) {
    std::lock_guard guard(requestLock_);
    for (auto it = windowedRequests_.begin(); it != windowedRequests_.end(); ++it) {
        if (it->kind == kind && it->id == id && it->answerTag == answerTag) {
            windowedRequests_.erase(it);
            return true;
        }
    }
    return false;
}

bool CClientSocketIOAgent::SendUSEARCH(int kind, const QString& text,
                                       platform::WindowHandle window) {
    NoteSearchRequest(window);
    if (SendPacket(OutgoingPacket(u"USEARCH").number(kind).field(text).handle(window)))
        return true;
    TakeSearchRequest(window.toText());
    return false;
}

bool CClientSocketIOAgent::SendAPD(const QString& userId) {
    return SendPacket(OutgoingPacket(u"APD").field(userId));
}

bool CClientSocketIOAgent::SendMyInfo(const QString& userId) {
    return SendPacket(OutgoingPacket(u"MyInfo").field(userId));
}

bool CClientSocketIOAgent::SendMyInfoList(const QStringList& userIds) {
    if (userIds.isEmpty())
        return false;
    OutgoingPacket packet(u"MyInfo");
    for (const QString& userId : userIds)
        packet.field(userId);
    return SendPacket(packet);
}

bool CClientSocketIOAgent::SendUDT(const QString& userId) {
    if (CQuarrowMessengerApp::Instance().GetLoginState() != CQuarrowMessengerApp::kLoggedIn)
        return false;
    return SendPacket(OutgoingPacket(u"UDT").field(CMyInfo_::GetUserId()).field(userId));
}

bool CClientSocketIOAgent::SendUDI(std::uint32_t number, const QString& text) {
    return SendPacket(OutgoingPacket(u"UDI").number(number).field(text));
}

bool CClientSocketIOAgent::SendUDS(std::uint32_t number, const QString& text) {
    return SendPacket(OutgoingPacket(u"UDS").number(number).field(text));
}

bool CClientSocketIOAgent::SendUserAdd(const QString& rowId, const QString& folderId,
                                       const QString& name) {
    return SendPacket(OutgoingPacket(u"UserAdd").field(rowId).field(folderId).field(name));
}

bool CClientSocketIOAgent::SendUserMove(const QString& text1, const QString& text2,
                                        const QString& text3) {
    return SendPacket(OutgoingPacket(u"UserMove").field(text1).field(text2).field(text3));
}

bool CClientSocketIOAgent::SendUserDel(const QString& text1, const QString& text2) {
    return SendPacket(OutgoingPacket(u"UserDel").field(text1).field(text2));
}

bool CClientSocketIOAgent::SendGroupAdd(const QString& text1, const QString& text2,
                                        const QString& text3) {
    return SendPacket(OutgoingPacket(u"GroupAdd").field(text1).field(text2).field(text3));
}

bool CClientSocketIOAgent::SendGroupMod(const QString& text1, const QString& text2,
                                        const QString& text3) {
    return SendPacket(OutgoingPacket(u"GroupMod").field(text1).field(text2).field(text3));
}

bool CClientSocketIOAgent::SendGroupDel(const QString& text1, const QString& text2) {
    return SendPacket(OutgoingPacket(u"GroupDel").field(text1).field(text2));
}

bool CClientSocketIOAgent::SendRCVCHK(const QString& senderId, const QString& kind,
                                      const QString& itemKey) {
    const QString readAt = platform::clock().now().toString(QStringLiteral("yyyyMMddhhmmss"));
    return SendReadReceipt(senderId, kind, itemKey, readAt, true);
}

bool CClientSocketIOAgent::SendRCVCHKText(const QString& senderId, const QString& kind,
                                          const QString& itemKey, const QString& timeText) {
    return SendReadReceipt(senderId, kind, itemKey, timeText, false);
}

// To the sender through the messenger server while the sender is online
// (asking the directory, which may fetch the sender first), else through
// the relay server with my id in the first field. Compacting takes the
// blanks, colons, hyphens and slashes out of the two times only; the ids
// go as they are.
bool CClientSocketIOAgent::SendReadReceipt(const QString& senderId, const QString& kind,
                                           const QString& itemKey, const QString& readAt,
                                           bool compact) {
    const auto compacted = [compact](QString time) {
        if (compact)
            time.remove(u' ').remove(u':').remove(u'-').remove(u'/');
        return time;
    };
    const QString key = compacted(itemKey);
    const QString at = compacted(readAt);
    const auto packetWith = [&](const QString& firstField) {
        return OutgoingPacket(u"RCVCHK").field(firstField).field(kind).field(key).field(at);
    };
    const OutgoingPacket toSender = packetWith(senderId);
    const OutgoingPacket viaRelay = packetWith(CMyInfo_::GetUserId());
    if (!toSender.isValid() || !viaRelay.isValid() || !IsConnected())
        return false;
    if (CDBEmulator::Instance().GetUserState(senderId) != 0)
        return SendBytes(platform::Cp949Codec::encode(toSender.text()));
    return ClientServices::transfers().startReadReceiptTransfer(senderId, viaRelay.text(),
                                                                CServerInfo_::GetRelayAddress(),
                                                                CServerInfo_::GetRelayPort()) != 0;
}

bool CClientSocketIOAgent::SendGMSG(const QString& recipients1, const QString& recipients2,
                                    const QString& recipients3, const QString& text) {
    return SendPacket(OutgoingPacket(u"GMSG")
                          .field(recipients1)
                          .field(recipients2)
                          .field(recipients3)
                          .field(text));
}

bool CClientSocketIOAgent::SendWhisper(const QString& recipientId, const QString& fontDescriptor,
                                       const QString& message, const QString& chatKey) {
    return SendPacket(OutgoingPacket(u"Whisper")
                          .field(recipientId)
                          .enciphered(fontDescriptor)
                          .enciphered(message)
                          .field(chatKey));
}

bool CClientSocketIOAgent::SendWhisperPart(const QString& recipientId, const QString& prefix,
                                           int runningNumber, int chunkIndex, int chunkCount,
                                           const QString& chunk, const QString& chatKey) {
    const QString header =
        QStringLiteral("%1%2:%3/%4").arg(prefix).arg(runningNumber).arg(chunkIndex).arg(chunkCount);
    return SendPacket(OutgoingPacket(u"Whisper")
                          .field(recipientId)
                          .enciphered(header)
                          .enciphered(chunk)
                          .field(chatKey));
}

bool CClientSocketIOAgent::SendWhisperRTFChain(const QString& recipientId, const QString& chain,
                                               int number, const QString& chatKey) {
    return SendPacket(OutgoingPacket(u"Whisper")
                          .field(recipientId)
                          .enciphered(QStringLiteral("RTFCHAIN") + chain)
                          .enciphered(QString::number(number))
                          .field(chatKey));
}

bool CClientSocketIOAgent::SendWhisperRTFNext(const QString& recipientId, const QString& text1,
                                              const QString& text2, const QString& chunk,
                                              const QString& chatKey) {
    return SendPacket(OutgoingPacket(u"Whisper")
                          .field(recipientId)
                          .enciphered(QStringLiteral("RTFNEXT%1:%2").arg(text1, text2))
                          .enciphered(chunk)
                          .field(chatKey));
}

bool CClientSocketIOAgent::SendWhisperEnd(const QString& text1, const QString& text2) {
    return SendPacket(OutgoingPacket(u"WhisperEnd").field(text1).field(text2));
}

bool CClientSocketIOAgent::SendWhisperInputStart(const QString& text1, const QString& text2) {
    return SendPacket(
        OutgoingPacket(u"WhisperInfo").field(text1).field(text2).field(u"INPUTSTART"));
}

bool CClientSocketIOAgent::SendWhisperInvite(const QString& text1, const QString& text2,
                                             const QString& text3) {
    return SendPacket(OutgoingPacket(u"WhisperInvite").field(text1).field(text2).field(text3));
}

bool CClientSocketIOAgent::SendWhisperJoin(const QString& text1, const QString& text2,
                                           const QString& text3) {
    return SendPacket(OutgoingPacket(u"WhisperJoin").field(text1).field(text2).field(text3));
}

bool CClientSocketIOAgent::SendWhisperOutMessageRQ(const QString& text1, const QStringList& items,
                                                   const QString& text2) {
    OutgoingPacket packet(u"WhisperOutMessageRQ");
    packet.field(text1).field(text2);
    for (const QString& item : items)
        packet.field(item);
    return SendPacket(packet);
}

bool CClientSocketIOAgent::SendWhisperOutMessageRS(const QString& text1, const QString& plain2,
                                                   const QString& plain3, const QString& text4) {
    return SendPacket(OutgoingPacket(u"WhisperOutMessageRS")
                          .field(text1)
                          .enciphered(plain2)
                          .enciphered(plain3)
                          .field(text4));
}

bool CClientSocketIOAgent::SendRequestConnect(const QString& peerId, std::uint32_t transferId,
                                              platform::WindowHandle owner) {
    return SendPacket(
        OutgoingPacket(u"RequestConnect").field(peerId).number(transferId).handle(owner));
}

bool CClientSocketIOAgent::SendVideoChatRequest(const QString& text1, const QString& text2) {
    return SendPacket(OutgoingPacket(u"VideoChatRequest").field(text1).field(text2));
}

bool CClientSocketIOAgent::SendVoiceChatRequest(const QString& text1, const QString& text2) {
    return SendPacket(OutgoingPacket(u"VoiceChatRequest").field(text1).field(text2));
}

bool CClientSocketIOAgent::SendVideoExit(const QString& text1, const QString& text2,
                                         const QString& reason) {
    OutgoingPacket packet(u"VideoExit");
    packet.field(text1).field(text2);
    if (!reason.isEmpty())
        packet.append(u"::").require(OutgoingPacket::isClean(reason)).append(reason);
    return SendPacket(packet);
}

bool CClientSocketIOAgent::SendVoiceExit(const QString& text1, const QString& text2,
                                         const QString& reason) {
    OutgoingPacket packet(u"VoiceExit");
    packet.field(text1).field(text2);
    if (!reason.isEmpty())
        packet.append(u"::").require(OutgoingPacket::isClean(reason)).append(reason);
    return SendPacket(packet);
}

bool CClientSocketIOAgent::SendRequestConnectVideo(const QString& text1, const QString& text2,
                                                   const QString& text3) {
    return SendPacket(
        OutgoingPacket(u"RequestConnectVideo").field(text1).field(text2).field(text3));
}

bool CClientSocketIOAgent::SendRequestConnectVoice(const QString& text1, const QString& text2,
                                                   const QString& text3) {
    return SendPacket(
        OutgoingPacket(u"RequestConnectVoice").field(text1).field(text2).field(text3));
}

bool CClientSocketIOAgent::SendRCRequest(const QString& text1, const QString& text2) {
    return SendPacket(OutgoingPacket(u"RCRequest").field(text1).field(text2));
}

bool CClientSocketIOAgent::SendRCRequestAccept(const QString& text1, const QString& text2) {
    return SendPacket(OutgoingPacket(u"RCRequestAccept").field(text1).field(text2));
}

bool CClientSocketIOAgent::SendRCExit(const QString& text1, int number, const QString& text2,
                                      const QString& text3) {
    return SendPacket(
        OutgoingPacket(u"RCExit").field(text1).number(number).field(text2).field(text3));
}

bool CClientSocketIOAgent::SendRequestConnectRC(const QString& text1, const QString& text2,
                                                const QString& text3) {
    return SendPacket(OutgoingPacket(u"RequestConnectRC").field(text1).field(text2).field(text3));
}

bool CClientSocketIOAgent::SendTFOWRequest(const QString& text1, const QString& text2,
                                           const QString& text3) {
    return SendPacket(OutgoingPacket(u"TFOW_Request").field(text1).field(text2).field(text3));
}

bool CClientSocketIOAgent::SendTFOWRequestAccept(const QString& text1, int number1, int number2,
                                                 const QString& text2) {
    return SendPacket(OutgoingPacket(u"TFOW_RequestAccept")
                          .field(text1)
                          .number(number1)
                          .number(number2)
                          .field(text2));
}

bool CClientSocketIOAgent::SendTFOWExit(const QString& text1, int number1, int number2, int number3,
                                        const QString& text2, const QString& text3) {
    return SendPacket(
        OutgoingPacket(u"TFOW_Exit")
            .field(text1)
            .builtField(QStringLiteral("%1::%2::%3").arg(number1).arg(number2).arg(number3))
            .field(text2)
            .field(text3));
}

bool CClientSocketIOAgent::SendRCTN(const QString& text1, const QString& text2) {
    return SendPacket(
        OutgoingPacket(u"RCTN").field(CMyInfo_::GetUserId()).field(text1).field(text2));
}

// U, the name of U, U's department and the name of that department: the
// user's id comes from the caller, the rest from the directory, which may
// fetch U from the server first. A packet already refused fetches nothing.
void CClientSocketIOAgent::AddUserBlock(OutgoingPacket& packet, const QString& userId) {
    packet.field(userId);
    if (!packet.isValid())
        return;
    CDBEmulator& directory = CDBEmulator::Instance();
    QString name;
    GetUserDetailName(directory.GetUserName(userId), name);
    packet.strippedField(name)
        .strippedField(directory.GetParentId(userId))
        .strippedField(directory.GetDepartmentName(userId));
}

bool CClientSocketIOAgent::SendActLogFileSending(const QString& kind, const QString& recipientId,
                                                 const QStringList& fileNames,
                                                 const QDateTime& reservation) {
    OutgoingPacket packet(u"ACTLOG");
    packet.field(kind);
    AddUserBlock(packet, CMyInfo_::GetUserId());
    AddUserBlock(packet, recipientId);
    packet.builtField(joinedFileNames(fileNames));
    if (reservation.isValid()) {
        const QDate date = reservation.date();
        const QTime time = reservation.time();
        packet.number(date.year())
            .number(date.month())
            .number(date.day())
            .number(time.hour())
            .number(time.minute());
    } else {
        packet.builtField(u"");
    }
    return SendPacket(packet);
}

bool CClientSocketIOAgent::SendActLogSFile(const QString& recipientId, const QStringList& fileNames,
                                           const QDateTime& reservation) {
    return SendActLogFileSending(QStringLiteral("SFILE"), recipientId, fileNames, reservation);
}

bool CClientSocketIOAgent::SendActLogSMsg(const QString& recipientId, const QStringList& fileNames,
                                          const QDateTime& reservation) {
    return SendActLogFileSending(QStringLiteral("SMSG"), recipientId, fileNames, reservation);
}

bool CClientSocketIOAgent::SendActLogSGMsg(const QString& recipients1, const QString& recipients2,
                                           const QString& recipients3,
                                           const QStringList& fileNames) {
    OutgoingPacket packet(u"ACTLOG");
    packet.field(u"SGMSG");
    AddUserBlock(packet, CMyInfo_::GetUserId());
    packet.field(recipients1)
        .field(recipients2)
        .field(recipients3)
        .builtField(joinedFileNames(fileNames));
    return SendPacket(packet);
}

bool CClientSocketIOAgent::SendActLogUPC(const QString& newPicturePath) {
    OutgoingPacket packet(u"ACTLOG");
    packet.field(u"UPC");
    AddUserBlock(packet, CMyInfo_::GetUserId());
    if (newPicturePath.isEmpty())
        packet.field(u"DEL").builtField(u"");
    else
        packet.field(u"CHG").strippedField(QFileInfo(newPicturePath).fileName());
    return SendPacket(packet);
}

bool CClientSocketIOAgent::SendActLogStarted(const QString& kind, const QString& peerId) {
    OutgoingPacket packet(u"ACTLOG");
    packet.field(kind);
    AddUserBlock(packet, CMyInfo_::GetUserId());
    AddUserBlock(packet, peerId);
    return SendPacket(packet);
}

bool CClientSocketIOAgent::SendActLogRCStarted(const QString& peerId) {
    return SendActLogStarted(QStringLiteral("RC_STARTED"), peerId);
}

bool CClientSocketIOAgent::SendActLogVideoStarted(const QString& peerId) {
    return SendActLogStarted(QStringLiteral("VIDEO_STARTED"), peerId);
}

bool CClientSocketIOAgent::SendActLogVoiceStarted(const QString& peerId) {
    return SendActLogStarted(QStringLiteral("VOICE_STARTED"), peerId);
}

bool CClientSocketIOAgent::SendActLogWhisperInvite(const QString& chatKey,
                                                   const QStringList& inviteeIds) {
    OutgoingPacket packet(u"ACTLOG");
    packet.field(u"WHISPER_INVITE").field(chatKey);
    AddUserBlock(packet, CMyInfo_::GetUserId());
    CDBEmulator& directory = CDBEmulator::Instance();
    const QString separators = QString(kInviteePartSeparator) + kInviteeSeparator;
    bool first = true;
    for (const QString& inviteeId : inviteeIds) {
        packet.require(OutgoingPacket::isClean(inviteeId) &&
                       OutgoingPacket::stripped(inviteeId, separators) == inviteeId);
        if (!packet.isValid())
            break;
        QString name;
        GetUserDetailName(directory.GetUserName(inviteeId), name);
        const QStringList parts = {
            inviteeId,
            OutgoingPacket::stripped(name, separators),
            OutgoingPacket::stripped(directory.GetParentId(inviteeId), separators),
            OutgoingPacket::stripped(directory.GetDepartmentName(inviteeId), separators),
        };
        packet.append(first ? QStringView(u"\t") : QStringView(u"\v"));
        packet.append(parts.join(kInviteePartSeparator));
        first = false;
    }
    return SendPacket(packet);
}

bool CClientSocketIOAgent::SendActLogWhisperEnd(const QString& chatKey) {
    OutgoingPacket packet(u"ACTLOG");
    packet.field(u"WHISPER_END").field(chatKey);
    AddUserBlock(packet, CMyInfo_::GetUserId());
    return SendPacket(packet);
}

bool CClientSocketIOAgent::SendActLogWhisperTFOW(const QString& chatKey, const QString& peerId,
                                                 const QString& filePath, qint64 fileSize) {
    OutgoingPacket packet(u"ACTLOG");
    packet.field(u"WHISPER_TFOW").field(chatKey);
    AddUserBlock(packet, CMyInfo_::GetUserId());
    AddUserBlock(packet, peerId);
    packet.strippedField(filePath).number(fileSize);
    return SendPacket(packet);
}
