// The server record of a group message with a 1 MB body: built (the body
// escaped and put in code page 949, the header, the attachment list) and
// enciphered, beside the text cipher alone on the same record bytes. The
// building should cost little next to the cipher: at least 80% of its rate.

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>

#include "client/messages/GroupMessageRecord.h"
#include "core/TextCipher.h"

namespace {

constexpr qsizetype kBodyBytes = 1024 * 1024;

// About 1 MB in code page 949: Korean lines with a TAB and a form feed now
// and then, as pasted tables and page breaks bring them.
GroupMessageToSend LargeMessage() {
    GroupMessageToSend message;
    message.receivers = {{false, QStringLiteral("D100"), QStringLiteral("경영지원본부"), true},
                         {true, QStringLiteral("leesy"), QStringLiteral("이서연"), false}};
    message.title = QStringLiteral("분기 보고서");
    const QString line = QStringLiteral("이번 분기 매출은\t전년 대비 12% 늘었습니다. Revenue up.\r\n");
    QString body;
    while (body.size() * 3 / 2 < kBodyBytes) {
        body += line;
        if (body.size() % 4096 < line.size())
            body += QChar(u'\f');
    }
    message.body = body;
    message.attachments = {{QStringLiteral("보고서.pdf"), QStringLiteral("/tmp/보고서.pdf"), 2400000}};
    return message;
}

const GroupMessageRecord::Sending kSending{
    QStringLiteral("kimmj"), QStringLiteral("김민준 팀장"),
    QStringLiteral("2026년 01월 01일 09:00:00"), QStringLiteral("1767225600042")};

void GroupMessageRecordBuildAndEncipher(benchmark::State& state) {
    const GroupMessageToSend message = LargeMessage();
    qsizetype recordBytes = 0;
    for (auto _ : state) {
        const QByteArray record = GroupMessageRecord::ServerRecordText(message, kSending);
        const QString cipherText = GroupMessageRecord::EncipherServerRecord(record);
        recordBytes = record.size();
        benchmark::DoNotOptimize(cipherText.constData());
    }
    state.SetBytesProcessed(state.iterations() * recordBytes);
}

void GroupMessageRecordCipherAlone(benchmark::State& state) {
    const QByteArray record = GroupMessageRecord::ServerRecordText(LargeMessage(), kSending);
    for (auto _ : state) {
        QByteArray cipherText;
        SeedEncryptBuffer(record, cipherText);
        benchmark::DoNotOptimize(cipherText.constData());
    }
    state.SetBytesProcessed(state.iterations() * record.size());
}

}  // namespace

BENCHMARK(GroupMessageRecordBuildAndEncipher)->Unit(benchmark::kMillisecond);
BENCHMARK(GroupMessageRecordCipherAlone)->Unit(benchmark::kMillisecond);
