// A conversation with hundreds of pending questions (each "수락  거절"):
// rewriting the words of the oldest one, which moves every later word (there
// and back), and finding the record of a click on the newest one, beside a
// plain search of the document for that word. The rewrites and the lookup
// together should stay within three times the plain search.

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "client/chat/ActionLinkRegistry.h"

namespace {

constexpr int kQuestions = 500;
constexpr int kChatLinesPerQuestion = 8;

// The conversation, its registry and the ids of the first and last record.
struct Conversation {
    Conversation() : registry(&document) {
        // As the chat output keeps it.
        document.setUndoRedoEnabled(false);
        QTextCursor cursor(&document);
        for (int question = 0; question < kQuestions; ++question) {
            for (int line = 0; line < kChatLinesPerQuestion; ++line) {
                cursor.insertText(
                    QStringLiteral("김민준: 회의 자료는 %1번 폴더에 올려 두었습니다.\n")
                        .arg(question * kChatLinesPerQuestion + line));
            }
            cursor.insertText(
                QStringLiteral("보고서%1.hwp 를 받으시겠습니까? 수락  거절\n").arg(question));
            const int id = registry.AddLinks(chat::kLinkReceivingFile, QStringLiteral("leesy"),
                                             document.characterCount() - 2, -1,
                                             {chat::kWordAccept, chat::kWordRefuse});
            if (question == 0)
                first = id;
            last = id;
        }
    }
    QTextDocument document;
    chat::ActionLinkRegistry registry;
    int first = 0;
    int last = 0;
};

void BM_ReplaceOldestAndLookUpNewest(benchmark::State& state) {
    if (bench::WidgetApplication() == nullptr)
        return state.SkipWithError("no QApplication");
    Conversation conversation;
    const chat::ActionLinkRange newest = conversation.registry.Find(conversation.last)->ranges[1];
    const QString user = QStringLiteral("leesy");
    chat::ActionLinkRegistry& registry = conversation.registry;
    for (auto _ : state) {
        // There and back, so that every round starts from the same text: two
        // rewrites and one lookup per round.
        const bool replaced =
            registry.ReplaceLinks(chat::kLinkReceivingFile, user, conversation.first,
                                  chat::kWordCancel, {}, {}) &&
            registry.ReplaceLinks(chat::kLinkReceivingFile, user, conversation.first,
                                  chat::kWordAccept, chat::kWordRefuse, {});
        const auto found = registry.FindAt(newest.start, newest.end);
        if (!replaced || !found || found->id != conversation.last)
            return state.SkipWithError("the question was not found");
        benchmark::DoNotOptimize(found->id);
    }
    state.counters["questions"] = kQuestions;
}
BENCHMARK(BM_ReplaceOldestAndLookUpNewest);

// The lookup of a click alone: the newest record is the last one scanned.
void BM_LookUpNewest(benchmark::State& state) {
    if (bench::WidgetApplication() == nullptr)
        return state.SkipWithError("no QApplication");
    Conversation conversation;
    const chat::ActionLinkRange newest = conversation.registry.Find(conversation.last)->ranges[1];
    for (auto _ : state) {
        const auto found = conversation.registry.FindAt(newest.start, newest.end);
        if (!found)
            return state.SkipWithError("the question was not found");
        benchmark::DoNotOptimize(found->id);
    }
    state.counters["questions"] = kQuestions;
}
BENCHMARK(BM_LookUpNewest);

// What finding the newest "거절" by its text costs, searching from the start.
void BM_PlainFindOfTheWord(benchmark::State& state) {
    if (bench::WidgetApplication() == nullptr)
        return state.SkipWithError("no QApplication");
    Conversation conversation;
    for (auto _ : state) {
        QTextCursor start(&conversation.document);
        QTextCursor found =
            conversation.document.find(chat::kWordRefuse, start, QTextDocument::FindWholeWords);
        QTextCursor next = found;
        while (!next.isNull()) {
            found = next;
            next =
                conversation.document.find(chat::kWordRefuse, found, QTextDocument::FindWholeWords);
        }
        benchmark::DoNotOptimize(found.position());
    }
    state.counters["questions"] = kQuestions;
}
BENCHMARK(BM_PlainFindOfTheWord);

// One backwards search from the end: the newest "거절" is the first found.
void BM_PlainFindOfTheWordFromTheEnd(benchmark::State& state) {
    if (bench::WidgetApplication() == nullptr)
        return state.SkipWithError("no QApplication");
    Conversation conversation;
    for (auto _ : state) {
        QTextCursor end(&conversation.document);
        end.movePosition(QTextCursor::End);
        const QTextCursor found = conversation.document.find(
            chat::kWordRefuse, end, QTextDocument::FindWholeWords | QTextDocument::FindBackward);
        benchmark::DoNotOptimize(found.position());
    }
    state.counters["questions"] = kQuestions;
}
BENCHMARK(BM_PlainFindOfTheWordFromTheEnd);

}  // namespace
