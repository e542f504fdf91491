// A long conversation written into a chat output through the display path
// (plain messages in the sender's font, RTF messages gathered from their
// pieces, emoticon pictures, header lines grouped by speaker), beside
// inserting the same text and pictures through QTextCursor into the same
// kind of widget: the display should stay within three times the bare
// insertion.

#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextImageFormat>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "client/chat/WhisperMessageDisplay.h"
#include "client/chat/WhisperRtfChains.h"
#include "platform/Cp949Codec.h"

namespace {

constexpr int kMessages = 3000;
constexpr int kEmoticonEvery = 10;

QImage emoticon() {
    QImage image(19, 19, QImage::Format_RGB32);
    for (int y = 0; y < 19; ++y) {
        for (int x = 0; x < 19; ++x)
            image.setPixel(x, y, qRgb(x * 13, y * 13, 200));
    }
    return image;
}

QByteArray emoticonPictureRtf() {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    emoticon().save(&buffer, "PNG");
    return "{\\pict\\pngblip\\picw19\\pich19 " + png.toHex() + "}";
}

// Sends nothing: the pieces of a message are handed over in the loop.
class NoSender final : public WhisperPacketSender {
public:
    bool SendWhisper(const QString&, const QString&, const QString&, const QString&) override {
        return true;
    }
    bool SendWhisperPart(const QString&, const QString&, int, int, int, const QString&,
                         const QString&) override {
        return true;
    }
    bool SendWhisperRTFChain(const QString&, const QString&, int, const QString&) override {
        return true;
    }
    bool SendWhisperRTFNext(const QString&, const QString&, const QString&, const QString&,
                            const QString&) override {
        return true;
    }
    bool SendWhisperJoin(const QString&, const QString&, const QString&) override { return true; }
};

struct Message {
    QString speaker;
    QString text;
    bool rtf = false;
    bool emoticon = false;
    QByteArray rtfText;
};

// As the Windows rich edit writes it: code page 949 bytes as \'hh.
QByteArray rtfOf(const QString& text, bool withEmoticon) {
    QByteArray body;
    for (const char byte : platform::Cp949Codec::encode(text)) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80)
            body.append(byte);
        else
            body.append("\\'" + QByteArray::number(value, 16));
    }
    return "{\\rtf1\\ansi\\ansicpg949\\deff0{\\fonttbl{\\f0\\fnil\\fcharset129 Gulim;}}"
           "\\viewkind4\\uc1\\pard\\lang1042\\f0\\fs18 " +
           body + (withEmoticon ? emoticonPictureRtf() : QByteArray()) + "\\par\r\n}";
}

const std::vector<Message>& conversation() {
    static const std::vector<Message> messages = [] {
        const QString words = QStringLiteral(
            "안녕하세요 오늘 회의는 세 시에 시작합니다 자료는 메신저로 보내 드릴게요 확인 "
            "부탁드립니다 감사합니다 ");
        std::vector<Message> out;
        out.reserve(kMessages);
        for (int i = 0; i < kMessages; ++i) {
            Message message;
            message.speaker = (i / 3) % 2 == 0 ? QStringLiteral("kim") : QStringLiteral("lee");
            message.rtf = i % 2 == 1;
            message.emoticon = i % kEmoticonEvery == 0;
            // Every fourth RTF message is long enough to come in pieces.
            const int repeat = message.rtf && i % 4 == 1 ? 12 : 1;
            for (int r = 0; r < repeat; ++r)
                message.text += words.mid((i + r) % 17) + words.left(20 + (i + r) % 23);
            if (message.rtf || message.emoticon) {
                message.rtf = true;
                message.rtfText = rtfOf(message.text, message.emoticon);
            }
            out.push_back(std::move(message));
        }
        return out;
    }();
    return messages;
}

void ChatDisplayConversation(benchmark::State& state) {
    if (bench::WidgetApplication() == nullptr)
        return state.SkipWithError("no QApplication");
    const std::vector<Message>& messages = conversation();
    QTextCharFormat senderFormat;
    senderFormat.setFontWeight(QFont::Bold);
    for (auto _ : state) {
        QTextEdit output;
        bool noticeLast = false;
        QString lastSpeaker;
        bool markDupElapsed = false;
        RtfSendChainMap sendChains;
        std::recursive_mutex sendLock;
        RtfReceiveChainMap receiveChains;
        NoSender sender;
        WhisperRtfChains chains(sendChains, sendLock, receiveChains, sender, {});
        WhisperDisplayState displayState{noticeLast, lastSpeaker, true, markDupElapsed,
                                         senderFormat};
        WhisperMessageDisplay display(output);
        const QDateTime now(QDate(2026, 5, 1), QTime(10, 0));
        for (int i = 0; i < int(messages.size()); ++i) {
            const Message& message = messages[std::size_t(i)];
            WhisperDisplayMessage shown;
            shown.speakerId = message.speaker;
            shown.speakerLabel = message.speaker + QStringLiteral(" (개발팀)");
            if (message.rtf) {
                const QList<QByteArray> pieces = chat::SplitRtfIntoPieces(message.rtfText);
                const QString number = QString::number(i);
                std::optional<QByteArray> whole = chains.OnFirstPiece(
                    message.speaker, number, "0", QString::number(pieces.size()), pieces[0], {});
                for (int p = 1; !whole && p < pieces.size(); ++p)
                    whole = chains.OnNextPiece(message.speaker, number, QString::number(p),
                                               pieces[p], {});
                shown.isRtf = true;
                shown.rtf = *whole;
            } else {
                shown.fontDescriptor = QStringLiteral("0000001800000000000000129굴림");
                shown.plainText = message.text;
            }
            display.Show(shown, displayState, true, now);
        }
        benchmark::DoNotOptimize(output.document()->characterCount());
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}

void ChatInsertConversationDirectly(benchmark::State& state) {
    if (bench::WidgetApplication() == nullptr)
        return state.SkipWithError("no QApplication");
    const std::vector<Message>& messages = conversation();
    QTextCharFormat senderFormat;
    senderFormat.setFontWeight(QFont::Bold);
    QTextCharFormat textFormat;
    textFormat.setFontFamilies({QStringLiteral("굴림")});
    textFormat.setFontPointSize(9);
    const QImage picture = emoticon();
    for (auto _ : state) {
        QTextEdit output;
        QTextCursor cursor(output.document());
        QString lastSpeaker;
        for (int i = 0; i < int(messages.size()); ++i) {
            const Message& message = messages[std::size_t(i)];
            cursor.insertText(QStringLiteral("\n"), senderFormat);
            if (lastSpeaker != message.speaker) {
                cursor.insertText(message.speaker + QStringLiteral(" (개발팀) 님의 말 :\n"),
                                  senderFormat);
                lastSpeaker = message.speaker;
            }
            cursor.insertText(message.text, textFormat);
            if (message.emoticon)
                cursor.insertImage(picture);
        }
        benchmark::DoNotOptimize(output.document()->characterCount());
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}

}  // namespace

BENCHMARK(ChatDisplayConversation)->Unit(benchmark::kMillisecond);
BENCHMARK(ChatInsertConversationDirectly)->Unit(benchmark::kMillisecond);
