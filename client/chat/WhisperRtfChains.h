#pragma once
// The road of a chat message that travels as RTF in pieces: the header that
// tells the kinds of chat packet apart, the cutting of an RTF text into
// pieces, the pieces this chat keeps until every recipient has pulled them,
// and the pieces it collects from a sender until the message is whole.
//
// Peers control every number of a piece header, so each is checked before
// anything is stored or sized from it; a refused packet is logged with its
// sender and numbers, never with its text.
//
// Threads: user-interface thread. The outgoing records are also guarded by
// the lock handed in (the chat view's m_csSendChain).

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One message sent in pieces and not yet fetched by every recipient.
struct _tagRtfChain {
    // Participants other than the own user when the message was sent.
    int recipients = 0;
    QStringList recipientIds;
    // The distinct recipients that have fetched the last piece.
    QStringList completedBy;
    QList<QByteArray> pieces;
};

// Key "RTF<n>".
using RtfSendChainMap = std::map<QString, _tagRtfChain>;
// A message coming in pieces, joined as they come: each piece takes the
// place of its index in the text (a piece not in yet holds no byte there),
// so the text is whole, with no further copy, once the last one is in.
class RtfReceiveChain {
public:
    explicit RtfReceiveChain(int count = 0);
    // The pieces the message comes in.
    qsizetype size() const { return pieceSizes_.size(); }
    // Puts piece `index` (< size()) in its place, over what it held.
    void Put(int index, const QByteArray& piece);
    QByteArray TakeText() { return std::move(text_); }

private:
    QByteArray text_;
    QList<qsizetype> pieceSizes_;
};

// Key "<sender>-<n>".
using RtfReceiveChainMap = std::unordered_map<QString, RtfReceiveChain>;

// The chat packets a chat view sends; ServerWhisperPacketSender writes them
// to the messenger server. Each returns false when the packet was not sent.
class WhisperPacketSender {
public:
    virtual ~WhisperPacketSender() = default;
    virtual bool SendWhisper(const QString& recipientId, const QString& header, const QString& body,
                             const QString& chatKey) = 0;
    virtual bool SendWhisperPart(const QString& recipientId, const QString& prefix, int number,
                                 int index, int count, const QString& piece,
                                 const QString& chatKey) = 0;
    virtual bool SendWhisperRTFChain(const QString& recipientId, const QString& number, int index,
                                     const QString& chatKey) = 0;
    virtual bool SendWhisperRTFNext(const QString& recipientId, const QString& number,
                                    const QString& index, const QString& piece,
                                    const QString& chatKey) = 0;
    virtual bool SendWhisperJoin(const QString& recipientId, const QString& otherIds,
                                 const QString& chatKey) = 0;
};

class ServerWhisperPacketSender final : public WhisperPacketSender {
public:
    static ServerWhisperPacketSender& Instance();
    bool SendWhisper(const QString& recipientId, const QString& header, const QString& body,
                     const QString& chatKey) override;
    bool SendWhisperPart(const QString& recipientId, const QString& prefix, int number, int index,
                         int count, const QString& piece, const QString& chatKey) override;
    bool SendWhisperRTFChain(const QString& recipientId, const QString& number, int index,
                             const QString& chatKey) override;
    bool SendWhisperRTFNext(const QString& recipientId, const QString& number, const QString& index,
                            const QString& piece, const QString& chatKey) override;
    bool SendWhisperJoin(const QString& recipientId, const QString& otherIds,
                         const QString& chatKey) override;
};

namespace chat {

inline constexpr char kFirstPiecePrefix[] = "RTFDATA";
inline constexpr char kPieceRequestPrefix[] = "RTFCHAIN";
inline constexpr char kNextPiecePrefix[] = "RTFNEXT";

enum class ChatHeaderKind {
    Rtf,           // empty header: the body is a whole RTF text
    FirstPiece,    // "RTFDATA<n>:<index>/<count>"
    PieceRequest,  // "RTFCHAIN<n>", the body the index asked for
    NextPiece,     // "RTFNEXT<n>:<index>"
    Plain          // the header is the sender's font descriptor
};

struct ChatHeader {
    ChatHeaderKind kind = ChatHeaderKind::Plain;
    // The parts after the prefix, as received (unchecked).
    QString number;
    QString index;
    QString count;
};

// A prefix counts only when the header is longer than the prefix itself.
ChatHeader ClassifyChatHeader(const QString& header);

// Whether a message goes as one plain packet: its RTF holds no picture and
// its plain wire text is at most kPlainMessageMaxBytes code page 949 bytes
// (a Korean character counts two).
bool TravelsAsPlainText(const QByteArray& rtf, const QString& plainWireText);

// Cuts RTF (ASCII, as the writer makes it) into pieces of kRtfPieceBytes,
// the last one shorter; an empty text gives no piece.
QList<QByteArray> SplitRtfIntoPieces(const QByteArray& rtf);

// The chat's RTF text as the wire carries it, and back (code page 949; RTF
// is ASCII, so both are the identity for what the writer makes).
QString RtfToWireText(const QByteArray& rtf);
QByteArray RtfFromWireText(const QString& text);

}  // namespace chat

class WhisperRtfChains {
public:
    // isParticipant tells whether a user id belongs to the chat: only
    // participants may pull this chat's pieces.
    WhisperRtfChains(RtfSendChainMap& sendChains, std::recursive_mutex& sendLock,
                     RtfReceiveChainMap& receiveChains, WhisperPacketSender& sender,
                     std::function<bool(const QString&)> isParticipant);

    // --- sending ---
    // Keeps the pieces of message n for its recipients when there are at
    // least two pieces and one recipient; true when a record was stored.
    bool StoreSentMessage(int number, const QList<QByteArray>& pieces,
                          const QStringList& recipients);
    // Forgets message n (its first pieces could not be sent).
    void DropSentMessage(int number);
    // "RTFCHAIN<n>" from `requester` asking for piece `indexText`: sends
    // that piece back and frees the record once every recipient of the
    // message has fetched the last piece (a participant who joined later
    // is served but never counts).
    void OnPieceRequest(const QString& requester, const QString& number, const QString& indexText,
                        const QString& chatKey);

    // --- receiving ---
    // "RTFDATA<n>:<i>/<t>" from `sender`: the whole RTF text when it came
    // in one piece; otherwise the collection starts and the next piece is
    // asked for (nothing to show yet). A header whose numbers do not fit is
    // dropped, and so is a new collection of a sender that holds
    // chat::kMaxOpenRtfCollectionsPerSender open already.
    std::optional<QByteArray> OnFirstPiece(const QString& sender, const QString& number,
                                           const QString& indexText, const QString& countText,
                                           const QByteArray& piece, const QString& chatKey);
    // "RTFNEXT<n>:<i>" from `sender`: the whole RTF text once the last
    // piece is in; otherwise the next piece is asked for.
    std::optional<QByteArray> OnNextPiece(const QString& sender, const QString& number,
                                          const QString& indexText, const QByteArray& piece,
                                          const QString& chatKey);
    // Drops every collection of a sender who left the chat.
    void DropSender(const QString& sender);

    static QString SendKey(const QString& number);
    static QString ReceiveKey(const QString& sender, const QString& number);

private:
    // The collections of `sender` in progress.
    int OpenCollections(const QString& sender) const;
    static void WriteReceiveKey(QString& key, const QString& sender, const QString& number);

    RtfSendChainMap& sendChains_;
    std::recursive_mutex& sendLock_;
    RtfReceiveChainMap& receiveChains_;
    WhisperPacketSender& sender_;
    std::function<bool(const QString&)> isParticipant_;
    QString keyToFind_;
};
