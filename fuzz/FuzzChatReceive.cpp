// Feeds the receive path of chat packets with arbitrary packets: the header
// classification, the piece chains (collecting from senders and answering
// piece requests for a message this chat sent) and the display of whole
// messages, RTF from the peer included. Nothing may crash; a collection is
// never larger than the chat takes; piece requests and pieces go only to
// the sender of the packet, for indexes inside the message; a sent message's
// record never counts a recipient twice nor more recipients than it has.
//
// Input: packets separated by 0x1E, each "sender 0x1F header 0x1F body".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include <QApplication>
#include <QByteArray>
#include <QTextDocument>
#include <QTextEdit>

#include "client/chat/ChatConstants.h"
#include "client/chat/WhisperMessageDisplay.h"
#include "client/chat/WhisperRtfChains.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Cp949Codec.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// Checks every packet the chains send against the packet being handled.
class CheckingSender final : public WhisperPacketSender {
public:
    bool SendWhisper(const QString&, const QString&, const QString&, const QString&) override {
        check(false);  // the receive path never sends a message
        return true;
    }
    bool SendWhisperPart(const QString&, const QString&, int, int, int, const QString&,
                         const QString&) override {
        check(false);
        return true;
    }
    bool SendWhisperRTFChain(const QString& recipientId, const QString&, int index,
                             const QString&) override {
        check(recipientId == currentSender);
        check(index >= 1 && index < chat::kMaxRtfPieces);
        return true;
    }
    bool SendWhisperRTFNext(const QString& recipientId, const QString& number, const QString& index,
                            const QString&, const QString&) override {
        check(recipientId == currentSender);
        check(number == QLatin1String("1"));
        bool ok = false;
        const int value = index.toInt(&ok);
        check(ok && value >= 0 && value < 3);
        return true;
    }
    bool SendWhisperJoin(const QString&, const QString&, const QString&) override {
        check(false);
        return true;
    }
    QString currentSender;
};

QString wireText(const QByteArray& bytes) {
    return platform::Cp949Codec::decode(bytes);
}

}  // namespace

// The application lives to the end, so fontconfig's caches behind Qt's font
// database are still held at exit; they are not leaks of the chat.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::OffscreenApplication();
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    RtfSendChainMap sendChains;
    std::recursive_mutex sendLock;
    RtfReceiveChainMap receiveChains;
    CheckingSender sender;
    const QStringList participants = {"me", "kim", "lee", "park"};
    WhisperRtfChains chains(
        sendChains, sendLock, receiveChains, sender,
        [&participants](const QString& id) { return participants.contains(id); });
    // A message of three pieces this chat sent to its three others.
    chains.StoreSentMessage(1, {"{\\rtf1 a", "b", "c}"}, {"kim", "lee", "park"});

    QTextEdit output;
    bool noticeLast = false;
    QString lastSpeaker;
    bool markDupElapsed = false;
    const QTextCharFormat senderFormat;
    WhisperDisplayState state{noticeLast, lastSpeaker, true, markDupElapsed, senderFormat};
    WhisperMessageDisplay display(output);
    const QDateTime now(QDate(2026, 1, 1), QTime(12, 0));

    for (const QByteArray& packet : input.split('\x1e')) {
        const QList<QByteArray> fields = packet.split('\x1f');
        const QString from = wireText(fields.value(0));
        const QString header = wireText(fields.value(1));
        const QString body = wireText(fields.value(2));
        sender.currentSender = from;
        const chat::ChatHeader kind = chat::ClassifyChatHeader(header);
        std::optional<QByteArray> whole;
        switch (kind.kind) {
            case chat::ChatHeaderKind::Rtf:
                whole = chat::RtfFromWireText(body);
                break;
            case chat::ChatHeaderKind::FirstPiece:
                whole = chains.OnFirstPiece(from, kind.number, kind.index, kind.count,
                                            chat::RtfFromWireText(body), "K");
                break;
            case chat::ChatHeaderKind::NextPiece:
                whole = chains.OnNextPiece(from, kind.number, kind.index,
                                           chat::RtfFromWireText(body), "K");
                break;
            case chat::ChatHeaderKind::PieceRequest:
                chains.OnPieceRequest(from, kind.number, body, "K");
                break;
            case chat::ChatHeaderKind::Plain: {
                WhisperDisplayMessage message;
                message.speakerId = from;
                message.speakerLabel = from;
                message.fontDescriptor = header;
                message.plainText = body;
                display.Show(message, state, true, now);
                break;
            }
        }
        if (whole) {
            WhisperDisplayMessage message;
            message.speakerId = from;
            message.speakerLabel = from;
            message.isRtf = true;
            message.rtf = std::move(*whole);
            display.Show(std::move(message), state, false, now);
        }
        for (const auto& [key, pieces] : receiveChains)
            check(pieces.size() >= 2 && pieces.size() <= chat::kMaxRtfPieces);
        for (const auto& [key, record] : sendChains) {
            check(record.completedBy.size() < record.recipients);
            QStringList distinct = record.completedBy;
            check(distinct.removeDuplicates() == 0);
            for (const QString& id : record.completedBy)
                check(record.recipientIds.contains(id));
        }
    }
    return 0;
}
