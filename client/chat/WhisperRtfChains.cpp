#include "client/chat/WhisperRtfChains.h"

#include <algorithm>
#include <utility>

#include "client/chat/ChatConstants.h"
#include "core/CClientSocketIOAgent.h"
#include "core/CLogFile.h"
#include "platform/Cp949Codec.h"

namespace {

// Message numbers and piece indexes travel as "%d"; anything else (a sign,
// blanks, more digits than an int holds) is not a number of this protocol.
std::optional<int> strictDecimal(const QString& text) {
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QByteArray latin1(const QString& text) {
    return text.left(16).toLatin1();
}

// A receive key "<sender>-<n>" of this sender: the rest of the key is the
// message number, digits only, so a sender whose id itself holds '-' is
// never taken for another.
bool isKeyOfSender(const QString& key, const QString& sender) {
    return key.size() > sender.size() + 1 && key.startsWith(sender) && key[sender.size()] == u'-' &&
           strictDecimal(key.mid(sender.size() + 1)).has_value();
}

void logDropped(const char* what, const QString& sender, const QString& number,
                const QString& index, const QString& count) {
    // Only the sender and the numbers: the pieces are chat text.
    CLogFile::Instance().Write("[ WARN ] chat %s dropped. sender(%s) n(%s) index(%s) count(%s)",
                               what, sender.left(64).toUtf8().constData(),
                               latin1(number).constData(), latin1(index).constData(),
                               latin1(count).constData());
}

}  // namespace

// --- the server's builders ---

ServerWhisperPacketSender& ServerWhisperPacketSender::Instance() {
    static ServerWhisperPacketSender sender;
    return sender;
}

bool ServerWhisperPacketSender::SendWhisper(const QString& recipientId, const QString& header,
                                            const QString& body, const QString& chatKey) {
    return CClientSocketIOAgent::Instance().SendWhisper(recipientId, header, body, chatKey);
}

bool ServerWhisperPacketSender::SendWhisperPart(const QString& recipientId, const QString& prefix,
                                                int number, int index, int count,
                                                const QString& piece, const QString& chatKey) {
    return CClientSocketIOAgent::Instance().SendWhisperPart(recipientId, prefix, number, index,
                                                            count, piece, chatKey);
}

bool ServerWhisperPacketSender::SendWhisperRTFChain(const QString& recipientId,
                                                    const QString& number, int index,
                                                    const QString& chatKey) {
    return CClientSocketIOAgent::Instance().SendWhisperRTFChain(recipientId, number, index,
                                                                chatKey);
}

bool ServerWhisperPacketSender::SendWhisperRTFNext(const QString& recipientId,
                                                   const QString& number, const QString& index,
                                                   const QString& piece, const QString& chatKey) {
    return CClientSocketIOAgent::Instance().SendWhisperRTFNext(recipientId, number, index, piece,
                                                               chatKey);
}

bool ServerWhisperPacketSender::SendWhisperJoin(const QString& recipientId, const QString& otherIds,
                                                const QString& chatKey) {
    return CClientSocketIOAgent::Instance().SendWhisperJoin(recipientId, otherIds, chatKey);
}

// --- headers and pieces ---

namespace chat {

ChatHeader ClassifyChatHeader(const QString& header) {
    ChatHeader result;
    if (header.isEmpty()) {
        result.kind = ChatHeaderKind::Rtf;
        return result;
    }
    const auto longerThan = [&header](const char* prefix) {
        const QLatin1StringView view(prefix);
        return header.size() > view.size() && header.startsWith(view);
    };
    if (longerThan(kFirstPiecePrefix)) {
        // n up to ':', the index up to '/', the count after it.
        const QString rest = header.mid(qsizetype(sizeof(kFirstPiecePrefix) - 1));
        const qsizetype colon = rest.indexOf(u':');
        const qsizetype slash = rest.indexOf(u'/', colon < 0 ? 0 : colon + 1);
        result.kind = ChatHeaderKind::FirstPiece;
        result.number = colon < 0 ? rest : rest.left(colon);
        if (colon >= 0)
            result.index = rest.mid(colon + 1, slash < 0 ? -1 : slash - colon - 1);
        if (colon >= 0 && slash >= 0)
            result.count = rest.mid(slash + 1);
        return result;
    }
    if (longerThan(kPieceRequestPrefix)) {
        result.kind = ChatHeaderKind::PieceRequest;
        result.number = header.mid(qsizetype(sizeof(kPieceRequestPrefix) - 1));
        return result;
    }
    if (longerThan(kNextPiecePrefix)) {
        const QString rest = header.mid(qsizetype(sizeof(kNextPiecePrefix) - 1));
        const qsizetype colon = rest.indexOf(u':');
        result.kind = ChatHeaderKind::NextPiece;
        result.number = colon < 0 ? rest : rest.left(colon);
        if (colon >= 0)
            result.index = rest.mid(colon + 1);
        return result;
    }
    result.kind = ChatHeaderKind::Plain;
    return result;
}

bool TravelsAsPlainText(const QByteArray& rtf, const QString& plainWireText) {
    return !rtf.contains("\\pict") &&
           platform::Cp949Codec::byteLength(plainWireText) <= kPlainMessageMaxBytes;
}

QList<QByteArray> SplitRtfIntoPieces(const QByteArray& rtf) {
    QList<QByteArray> pieces;
    pieces.reserve((rtf.size() + kRtfPieceBytes - 1) / kRtfPieceBytes);
    for (qsizetype at = 0; at < rtf.size(); at += kRtfPieceBytes)
        pieces.append(rtf.mid(at, kRtfPieceBytes));
    return pieces;
}

QString RtfToWireText(const QByteArray& rtf) {
    return platform::Cp949Codec::decode(rtf);
}

QByteArray RtfFromWireText(const QString& text) {
    return platform::Cp949Codec::encode(text);
}

}  // namespace chat

// --- the pieces of one message ---

RtfReceiveChain::RtfReceiveChain(int count) : pieceSizes_(count, 0) {}

void RtfReceiveChain::Put(int index, const QByteArray& piece) {
    // Pieces come one after the other, each one to the end: room for all
    // of them is made with the first. A peer's count alone reserves no
    // more than a long message needs; a longer text grows as it comes.
    constexpr qsizetype kMostReservedAhead = 64 * 1024;
    if (text_.capacity() == 0)
        text_.reserve(std::min(qsizetype(pieceSizes_.size()) * piece.size(), kMostReservedAhead));
    qsizetype at = 0;
    for (int i = 0; i < index; ++i)
        at += pieceSizes_[i];
    if (at + pieceSizes_[index] == text_.size()) {
        text_.truncate(at);
        text_.append(piece);
    } else {
        text_.replace(at, pieceSizes_[index], piece);
    }
    pieceSizes_[index] = piece.size();
}

// --- the chains ---

WhisperRtfChains::WhisperRtfChains(RtfSendChainMap& sendChains, std::recursive_mutex& sendLock,
                                   RtfReceiveChainMap& receiveChains, WhisperPacketSender& sender,
                                   std::function<bool(const QString&)> isParticipant)
    : sendChains_(sendChains),
      sendLock_(sendLock),
      receiveChains_(receiveChains),
      sender_(sender),
      isParticipant_(std::move(isParticipant)) {}

QString WhisperRtfChains::SendKey(const QString& number) {
    return QStringLiteral("RTF") + number;
}

QString WhisperRtfChains::ReceiveKey(const QString& sender, const QString& number) {
    QString key;
    WriteReceiveKey(key, sender, number);
    return key;
}

void WhisperRtfChains::WriteReceiveKey(QString& key, const QString& sender,
                                       const QString& number) {
    // Kept room is used again: resize, unlike clear, keeps it. Room is asked
    // for only when short: QString::reserve makes new room even when asked
    // for exactly the room it holds.
    const qsizetype size = sender.size() + 1 + number.size();
    key.resize(0);
    if (key.capacity() < size)
        key.reserve(size);
    key += sender;
    key += u'-';
    key += number;
}

bool WhisperRtfChains::StoreSentMessage(int number, const QList<QByteArray>& pieces,
                                        const QStringList& recipients) {
    if (pieces.size() < 2 || recipients.isEmpty())
        return false;
    std::lock_guard lock(sendLock_);
    _tagRtfChain& record = sendChains_[SendKey(QString::number(number))];
    record = _tagRtfChain{};
    record.recipientIds = recipients;
    record.recipientIds.removeDuplicates();
    record.recipients = int(record.recipientIds.size());
    record.pieces = pieces;
    return true;
}

void WhisperRtfChains::DropSentMessage(int number) {
    std::lock_guard lock(sendLock_);
    sendChains_.erase(SendKey(QString::number(number)));
}

void WhisperRtfChains::OnPieceRequest(const QString& requester, const QString& number,
                                      const QString& indexText, const QString& chatKey) {
    if (isParticipant_ && !isParticipant_(requester)) {
        logDropped("piece request from a non-participant", requester, number, indexText, {});
        return;
    }
    std::lock_guard lock(sendLock_);
    const auto found = sendChains_.find(SendKey(number));
    if (found == sendChains_.end())
        return;
    _tagRtfChain& record = found->second;
    const std::optional<int> index = strictDecimal(indexText);
    const qsizetype count = record.pieces.size();
    if (count > 0 && index && *index < count) {
        sender_.SendWhisperRTFNext(requester, number, indexText,
                                   chat::RtfToWireText(record.pieces[*index]), chatKey);
        // A recipient that asks twice for the last piece still counts once,
        // and only the message's own recipients count, so the pieces stay
        // until every one of them had them.
        if (*index == count - 1 && record.recipientIds.contains(requester) &&
            !record.completedBy.contains(requester))
            record.completedBy.append(requester);
    } else if (count > 0) {
        logDropped("piece request", requester, number, indexText, QString::number(count));
    }
    if (count == 0 || record.completedBy.size() >= record.recipients)
        sendChains_.erase(found);
}

std::optional<QByteArray> WhisperRtfChains::OnFirstPiece(
    const QString& sender, const QString& number, const QString& indexText,
    const QString& countText, const QByteArray& piece, const QString& chatKey) {
    const std::optional<int> n = strictDecimal(number);
    const std::optional<int> index = strictDecimal(indexText);
    const std::optional<int> count = strictDecimal(countText);
    if (!n || !index || !count || *count < 1 || *count > chat::kMaxRtfPieces || *index >= *count) {
        logDropped("first piece", sender, number, indexText, countText);
        return std::nullopt;
    }
    if (*count == 1)
        return piece;
    const QString key = ReceiveKey(sender, number);
    if (!receiveChains_.contains(key) &&
        OpenCollections(sender) >= chat::kMaxOpenRtfCollectionsPerSender) {
        logDropped("first piece beyond the open collections of its sender", sender, number,
                   indexText, countText);
        return std::nullopt;
    }
    RtfReceiveChain chain(*count);
    chain.Put(*index, piece);
    receiveChains_[key] = std::move(chain);
    sender_.SendWhisperRTFChain(sender, number, *index + 1, chatKey);
    return std::nullopt;
}

std::optional<QByteArray> WhisperRtfChains::OnNextPiece(const QString& sender,
                                                        const QString& number,
                                                        const QString& indexText,
                                                        const QByteArray& piece,
                                                        const QString& chatKey) {
    // Every piece looks its message up: the key is written into a string
    // kept for it.
    WriteReceiveKey(keyToFind_, sender, number);
    const auto found = receiveChains_.find(keyToFind_);
    if (found == receiveChains_.end())
        return std::nullopt;
    RtfReceiveChain& chain = found->second;
    const std::optional<int> index = strictDecimal(indexText);
    if (!index || *index >= chain.size()) {
        logDropped("next piece", sender, number, indexText, QString::number(chain.size()));
        return std::nullopt;
    }
    chain.Put(*index, piece);
    if (*index < chain.size() - 1) {
        sender_.SendWhisperRTFChain(sender, number, *index + 1, chatKey);
        return std::nullopt;
    }
    QByteArray whole = chain.TakeText();
    receiveChains_.erase(found);
    return whole;
}

void WhisperRtfChains::DropSender(const QString& sender) {
    for (auto it = receiveChains_.begin(); it != receiveChains_.end();)
        it = isKeyOfSender(it->first, sender) ? receiveChains_.erase(it) : std::next(it);
}

int WhisperRtfChains::OpenCollections(const QString& sender) const {
    int open = 0;
    for (const auto& entry : receiveChains_)
        open += isKeyOfSender(entry.first, sender) ? 1 : 0;
    return open;
}
