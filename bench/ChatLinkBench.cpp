// A conversation with hundreds of pending questions (each "수락  거절"):
// rewriting the words of the oldest one, which moves every later word (there
// and back), and finding the record of a click on the newest one, beside a
// plain search of the document for that word.
//
// BM_RewriteBesideBackwardFind is the measure: one rewrite of the oldest
// question's words ("수락  거절" to "취소" or back, in turn) beside one
// backwards search for "거절" from the end of the same document, timed in
// alternating batches in the same run; "ratio" is the median rewrite over
// the median search (aimed at 3 or less). The document has no layout on
// either side, as the registry's own work is what is measured.

#include <chrono>
#include <vector>

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "client/chat/ActionLinkRegistry.h"

namespace {

constexpr int kQuestions = 500;
constexpr int kChatLinesPerQuestion = 8;
// Operations per timed batch: enough to dwarf the clock's own cost.
constexpr int kBatch = 64;

using Clock = std::chrono::steady_clock;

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
QTextCursor FindNewestRefusal(QTextDocument& document) {
    QTextCursor end(&document);
    end.movePosition(QTextCursor::End);
    return document.find(chat::kWordRefuse, end,
                         QTextDocument::FindWholeWords | QTextDocument::FindBackward);
}

void BM_PlainFindOfTheWordFromTheEnd(benchmark::State& state) {
    if (bench::WidgetApplication() == nullptr)
        return state.SkipWithError("no QApplication");
    Conversation conversation;
    for (auto _ : state)
        benchmark::DoNotOptimize(FindNewestRefusal(conversation.document).position());
    state.counters["questions"] = kQuestions;
}
BENCHMARK(BM_PlainFindOfTheWordFromTheEnd);

void BM_RewriteBesideBackwardFind(benchmark::State& state) {
    if (bench::WidgetApplication() == nullptr)
        return state.SkipWithError("no QApplication");
    Conversation conversation;
    chat::ActionLinkRegistry& registry = conversation.registry;
    const QString user = QStringLiteral("leesy");
    const int newestRefusal = FindNewestRefusal(conversation.document).selectionStart();
    std::vector<double> rewriteNs;
    std::vector<double> findNs;
    for (auto _ : state) {
        const Clock::time_point rewriteStart = Clock::now();
        bool replaced = true;
        for (int i = 0; i < kBatch; i += 2) {
            replaced &= registry.ReplaceLinks(chat::kLinkReceivingFile, user, conversation.first,
                                              chat::kWordCancel, {}, {});
            replaced &= registry.ReplaceLinks(chat::kLinkReceivingFile, user, conversation.first,
                                              chat::kWordAccept, chat::kWordRefuse, {});
        }
        const double rewrites = std::chrono::duration<double>(Clock::now() - rewriteStart).count();
        if (!replaced)
            return state.SkipWithError("the question was not found");

        const Clock::time_point findStart = Clock::now();
        int found = 0;
        for (int i = 0; i < kBatch; ++i)
            found += FindNewestRefusal(conversation.document).selectionStart();
        const double finds = std::chrono::duration<double>(Clock::now() - findStart).count();
        if (found != kBatch * newestRefusal)
            return state.SkipWithError("the search found another word");

        state.SetIterationTime(rewrites);
        rewriteNs.push_back(rewrites * 1e9 / kBatch);
        findNs.push_back(finds * 1e9 / kBatch);
    }
    const double rewrite = bench::Median(rewriteNs);
    const double find = bench::Median(findNs);
    state.counters["rewrite_ns"] = rewrite;
    state.counters["backward_find_ns"] = find;
    state.counters["ratio"] = rewrite / find;
    state.counters["questions"] = kQuestions;
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_RewriteBesideBackwardFind)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
