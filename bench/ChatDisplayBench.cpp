// A long conversation (3000 messages: plain ones in the sender's font, RTF
// ones gathered from their pieces, an emoticon picture in every tenth,
// header lines grouped by speaker) shown in a chat output through the
// display path, beside inserting the very same content into the same kind
// of output directly.
//
// The direct insertion is recorded from what the display wrote: for each
// message, its paragraphs with their block and character formats, its runs
// of text with their formats and its pictures (already decoded), put in
// with one QTextCursor edit per message, as messages arrive one by one.
// The bench checks once that both outputs hold the same text and formats.
//
// Both run in the same benchmark, one pass after the other, each on a fresh
// output; "ratio" is the median display pass over the median direct pass
// (aimed at 2 or less). Argument 0: the output is a hidden widget (no
// layout); 1: it is shown at a chat window's size, so that both sides pay
// for laying out and the display also for keeping the end in view.

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "client/chat/WhisperMessageDisplay.h"
#include "client/chat/WhisperRtfChains.h"
#include "platform/Cp949Codec.h"

namespace {

constexpr int kMessages = 3000;
constexpr int kEmoticonEvery = 10;
constexpr int kPasses = 8;
const QSize kOutputSize(520, 360);

using Clock = std::chrono::steady_clock;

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
    // The pieces as the sender cut them: the sender's work, done before the
    // passes; collecting them again is the receiver's and is timed.
    QList<QByteArray> pieces;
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
                message.pieces = chat::SplitRtfIntoPieces(message.rtfText);
            }
            out.push_back(std::move(message));
        }
        return out;
    }();
    return messages;
}

std::unique_ptr<QTextEdit> freshOutput(bool shown) {
    auto output = std::make_unique<QTextEdit>();
    // As the chat output keeps it.
    output->setReadOnly(true);
    output->setUndoRedoEnabled(false);
    if (shown) {
        output->resize(kOutputSize);
        output->show();
        QApplication::processEvents();
    }
    return output;
}

// The display path, as the chat view runs it for every message that
// arrives; `messageEnds` gets the document's end after each message.
void ShowConversation(QTextEdit& output, std::vector<int>* messageEnds) {
    static const QTextCharFormat senderFormat = [] {
        QTextCharFormat format;
        format.setFontWeight(QFont::Bold);
        return format;
    }();
    const std::vector<Message>& messages = conversation();
    bool noticeLast = false;
    QString lastSpeaker;
    bool markDupElapsed = false;
    RtfSendChainMap sendChains;
    std::recursive_mutex sendLock;
    RtfReceiveChainMap receiveChains;
    NoSender sender;
    WhisperRtfChains chains(sendChains, sendLock, receiveChains, sender, {});
    WhisperDisplayState displayState{noticeLast, lastSpeaker, true, markDupElapsed, senderFormat};
    WhisperMessageDisplay display(output);
    const QDateTime now(QDate(2026, 5, 1), QTime(10, 0));
    for (int i = 0; i < int(messages.size()); ++i) {
        const Message& message = messages[std::size_t(i)];
        WhisperDisplayMessage shown;
        shown.speakerId = message.speaker;
        shown.speakerLabel = message.speaker + QStringLiteral(" (개발팀)");
        if (message.rtf) {
            const QList<QByteArray>& pieces = message.pieces;
            const QString number = QString::number(i);
            std::optional<QByteArray> whole = chains.OnFirstPiece(
                message.speaker, number, "0", QString::number(pieces.size()), pieces[0], {});
            for (int p = 1; !whole && p < pieces.size(); ++p)
                whole =
                    chains.OnNextPiece(message.speaker, number, QString::number(p), pieces[p], {});
            shown.isRtf = true;
            shown.rtf = std::move(*whole);
        } else {
            shown.fontDescriptor = QStringLiteral("0000001800000000000000129굴림");
            shown.plainText = message.text;
        }
        display.Show(std::move(shown), displayState, true, now);
        if (messageEnds != nullptr)
            messageEnds->push_back(output.document()->characterCount() - 1);
    }
}

// One piece of what a message put into the output.
struct Piece {
    enum Kind { Paragraph, Text, Picture } kind = Text;
    QTextBlockFormat blockFormat;
    QTextCharFormat charFormat;
    QString text;
    QImage image;
};
using Recording = std::vector<std::vector<Piece>>;

// What the display wrote, message by message: a paragraph for every block
// that starts within the message, then its fragments (cut at the
// message's ends).
Recording RecordMessages(const QTextDocument& document, const std::vector<int>& ends) {
    Recording messages(ends.size());
    std::size_t message = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int separator = block.position() - 1;
        if (separator >= 0) {
            while (message < ends.size() && separator >= ends[message])
                ++message;
            if (message < ends.size())
                messages[message].push_back(
                    {Piece::Paragraph, block.blockFormat(), block.charFormat(), {}, {}});
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            int from = fragment.position();
            const int to = fragment.position() + fragment.length();
            while (from < to && message < ends.size()) {
                while (message < ends.size() && from >= ends[message])
                    ++message;
                if (message >= ends.size())
                    break;
                const int until = std::min(to, ends[message]);
                Piece piece{Piece::Text,
                            {},
                            format,
                            fragment.text().mid(from - fragment.position(), until - from),
                            {}};
                if (format.isImageFormat()) {
                    piece.kind = Piece::Picture;
                    piece.image = document
                                      .resource(QTextDocument::ImageResource,
                                                QUrl(format.toImageFormat().name()))
                                      .value<QImage>();
                }
                messages[message].push_back(std::move(piece));
                from = until;
            }
        }
    }
    return messages;
}

// The direct insertion: the recorded content, one edit per message.
void InsertDirectly(QTextEdit& output, const Recording& messages) {
    QTextDocument& document = *output.document();
    QTextCursor cursor(&document);
    for (const std::vector<Piece>& message : messages) {
        cursor.beginEditBlock();
        for (const Piece& piece : message) {
            switch (piece.kind) {
                case Piece::Paragraph:
                    cursor.insertBlock(piece.blockFormat, piece.charFormat);
                    break;
                case Piece::Text:
                    cursor.insertText(piece.text, piece.charFormat);
                    break;
                case Piece::Picture: {
                    const QTextImageFormat format = piece.charFormat.toImageFormat();
                    document.addResource(QTextDocument::ImageResource, QUrl(format.name()),
                                         piece.image);
                    cursor.insertImage(format);
                    break;
                }
            }
        }
        cursor.endEditBlock();
    }
}

// The runs of a paragraph: its text cut where the format changes.
std::vector<std::pair<QTextCharFormat, QString>> runsOf(const QTextBlock& block) {
    std::vector<std::pair<QTextCharFormat, QString>> runs;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!runs.empty() && runs.back().first == fragment.charFormat())
            runs.back().second += fragment.text();
        else
            runs.emplace_back(fragment.charFormat(), fragment.text());
    }
    return runs;
}

// Whether both documents hold the same paragraphs, text and formats.
bool SameContent(const QTextDocument& a, const QTextDocument& b) {
    if (a.blockCount() != b.blockCount())
        return false;
    for (QTextBlock x = a.begin(), y = b.begin(); x.isValid(); x = x.next(), y = y.next()) {
        if (x.blockFormat() != y.blockFormat() || x.charFormat() != y.charFormat() ||
            runsOf(x) != runsOf(y))
            return false;
    }
    return true;
}

void ChatDisplayBesideDirectInsert(benchmark::State& state) {
    if (bench::WidgetApplication() == nullptr)
        return state.SkipWithError("no QApplication");
    const bool shown = state.range(0) != 0;
    Recording recording;
    {
        auto output = freshOutput(shown);
        std::vector<int> ends;
        ShowConversation(*output, &ends);
        recording = RecordMessages(*output->document(), ends);
        auto direct = freshOutput(shown);
        InsertDirectly(*direct, recording);
        if (!SameContent(*output->document(), *direct->document()))
            return state.SkipWithError("the direct insertion differs from the display");
    }
    std::vector<double> displaySeconds;
    std::vector<double> directSeconds;
    for (auto _ : state) {
        auto output = freshOutput(shown);
        const Clock::time_point displayStart = Clock::now();
        ShowConversation(*output, nullptr);
        const double display = std::chrono::duration<double>(Clock::now() - displayStart).count();
        benchmark::DoNotOptimize(output->document()->characterCount());

        auto direct = freshOutput(shown);
        const Clock::time_point directStart = Clock::now();
        InsertDirectly(*direct, recording);
        const double plain = std::chrono::duration<double>(Clock::now() - directStart).count();
        benchmark::DoNotOptimize(direct->document()->characterCount());

        state.SetIterationTime(display);
        displaySeconds.push_back(display);
        directSeconds.push_back(plain);
    }
    const double displayMedian = bench::Median(displaySeconds);
    const double directMedian = bench::Median(directSeconds);
    state.counters["display_ms"] = displayMedian * 1000;
    state.counters["direct_ms"] = directMedian * 1000;
    state.counters["ratio"] = displayMedian / directMedian;
    state.SetItemsProcessed(state.iterations() * kMessages);
}

}  // namespace

BENCHMARK(ChatDisplayBesideDirectInsert)
    ->ArgName("shown")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kPasses)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
