// A long conversation (a few MB of Korean text, each line with its own face,
// colour and weight, a picture every 200 lines) read from RTF into a text
// document, beside inserting the same text and formats through QTextCursor:
// the reader should stay within twice the bare insertion. Writing the
// conversation back to RTF is measured as well.
//
// Hostile texts of 4 MB (a million paragraph marks; runs that switch bold on
// and off at every letter) and a text at the reader's paragraph, run and
// format limits: each read should stay under 64 MB above the process's
// memory before it and under 0.5 s.

#include <algorithm>
#include <vector>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

namespace {

constexpr int kLines = 25000;
constexpr int kPictureEvery = 200;

struct Line {
    QString speaker;
    QString text;
    QTextCharFormat speakerFormat;
    QTextCharFormat textFormat;
    bool picture = false;
};

QImage picture() {
    QImage image(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            image.setPixel(x, y, qRgb(x * 8, y * 8, (x + y) * 4));
    }
    return image;
}

const std::vector<Line>& conversation() {
    static const std::vector<Line> lines = [] {
        const QStringList faces = {QStringLiteral("굴림"), QStringLiteral("Arial"),
                                   QStringLiteral("돋움"), QStringLiteral("맑은 고딕")};
        const QString words = QStringLiteral(
            "안녕하세요 오늘 회의는 세 시에 시작합니다 자료는 메신저로 보내 드릴게요 확인 "
            "부탁드립니다 감사합니다 ");
        std::vector<Line> out;
        out.reserve(kLines);
        for (int i = 0; i < kLines; ++i) {
            Line line;
            line.speaker = QStringLiteral("김철수 (%1) : ").arg(i);
            line.text = words.mid(i % 17) + words.left(20 + i % 23);
            line.speakerFormat.setFontFamilies({faces[i % faces.size()]});
            line.speakerFormat.setFontPointSize(9);
            line.speakerFormat.setFontWeight(QFont::Bold);
            line.textFormat.setFontFamilies({faces[(i + 1) % faces.size()]});
            line.textFormat.setFontPointSize(9 + i % 4);
            line.textFormat.setForeground(QColor::fromHsv((i * 37) % 360, 200, 160));
            if (i % 3 == 0)
                line.textFormat.setFontItalic(true);
            line.picture = i % kPictureEvery == kPictureEvery - 1;
            out.push_back(line);
        }
        return out;
    }();
    return lines;
}

// The conversation through QTextCursor, as a chat view would append it.
void insertDirectly(QTextDocument& document, const QImage& image) {
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    bool first = true;
    int pictures = 0;
    for (const Line& line : conversation()) {
        if (!first)
            cursor.insertBlock();
        first = false;
        cursor.insertText(line.speaker, line.speakerFormat);
        cursor.insertText(line.text, line.textFormat);
        if (line.picture) {
            const QUrl name(QStringLiteral("mem:picture-%1").arg(++pictures));
            document.addResource(QTextDocument::ImageResource, name, image);
            QTextImageFormat format;
            format.setName(name.toString());
            format.setWidth(image.width());
            format.setHeight(image.height());
            cursor.insertImage(format);
        }
    }
    cursor.endEditBlock();
}

const QByteArray& conversationRtf() {
    static const QByteArray rtf = [] {
        QTextDocument document;
        insertDirectly(document, picture());
        return platform::RtfWriter::write(document);
    }();
    return rtf;
}

void RtfReadConversation(benchmark::State& state) {
    const QByteArray& rtf = conversationRtf();
    const platform::RtfReader reader;
    for (auto _ : state) {
        QTextDocument document;
        QTextCursor cursor(&document);
        const platform::RtfReadResult result = reader.insert(rtf, cursor);
        if (!result.ok || result.picturesDropped != 0)
            state.SkipWithError("the conversation did not read");
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
    state.counters["rtf_bytes"] = double(rtf.size());
}

void RtfInsertConversationDirectly(benchmark::State& state) {
    const QImage image = picture();
    for (auto _ : state) {
        QTextDocument document;
        insertDirectly(document, image);
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * conversationRtf().size());
}

void RtfWriteConversation(benchmark::State& state) {
    QTextDocument document;
    QTextCursor cursor(&document);
    platform::RtfReader().insert(conversationRtf(), cursor);
    for (auto _ : state) {
        const QByteArray rtf = platform::RtfWriter::write(document);
        benchmark::DoNotOptimize(rtf.data());
    }
    state.SetBytesProcessed(state.iterations() * conversationRtf().size());
}

constexpr qsizetype kHostileBytes = 4 * 1000 * 1000;

QByteArray repeatedTo(const QByteArray& unit, qsizetype bytes) {
    return "{\\rtf1 " + unit.repeated(bytes / unit.size()) + "}";
}

// As many paragraphs, runs and character formats as the reader takes, each
// paragraph with its share of the runs, the runs going through the formats
// (sizes with the colours of a full colour table) in turn.
QByteArray atTheLimits() {
    const platform::RtfLimits limits;
    constexpr int kSizes = 3000;
    const int colours = limits.maxColorEntries - 1;
    QByteArray rtf = "{\\rtf1{\\colortbl;";
    for (int i = 0; i < colours; ++i)
        rtf += "\\red" + QByteArray::number(i % 256) + "\\green" + QByteArray::number(i / 256) +
               "\\blue7;";
    rtf += "}";
    const int runsPerParagraph = std::max(1, limits.maxRuns / limits.maxParagraphs);
    for (int run = 0; run < limits.maxRuns; ++run) {
        const int format = run % limits.maxCharFormats;
        rtf += "\\fs" + QByteArray::number(2 + format % kSizes) + "\\cf" +
               QByteArray::number(1 + format / kSizes % colours) + " a";
        if (run % runsPerParagraph == runsPerParagraph - 1 && run + 1 < limits.maxRuns)
            rtf += "\\par ";
    }
    return rtf + "}";
}

void readHostile(benchmark::State& state, const QByteArray& rtf) {
    const platform::RtfReader reader;
    double peakMegabytes = 0;
    bool refused = false;
    for (auto _ : state) {
        const bench::PeakResidentMemory peak;
        {
            QTextDocument document;
            QTextCursor cursor(&document);
            refused = !reader.insert(rtf, cursor).ok;
            benchmark::DoNotOptimize(document.characterCount());
        }
        peakMegabytes = std::max(peakMegabytes, peak.megabytesAbove());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
    state.counters["peak_mb"] = peakMegabytes;
    state.counters["refused"] = refused ? 1 : 0;
}

void RtfReadHostileParagraphs(benchmark::State& state) {
    static const QByteArray rtf = repeatedTo("\\par", kHostileBytes);
    readHostile(state, rtf);
}

void RtfReadHostileRuns(benchmark::State& state) {
    static const QByteArray rtf = repeatedTo("\\b a\\b0 a", kHostileBytes);
    readHostile(state, rtf);
}

void RtfReadAtTheLimits(benchmark::State& state) {
    static const QByteArray rtf = atTheLimits();
    readHostile(state, rtf);
}

}  // namespace

BENCHMARK(RtfReadHostileParagraphs)->Unit(benchmark::kMillisecond);
BENCHMARK(RtfReadHostileRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(RtfReadAtTheLimits)->Unit(benchmark::kMillisecond);
BENCHMARK(RtfReadConversation)->Unit(benchmark::kMillisecond);
BENCHMARK(RtfInsertConversationDirectly)->Unit(benchmark::kMillisecond);
BENCHMARK(RtfWriteConversation)->Unit(benchmark::kMillisecond);
