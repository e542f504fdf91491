#include <algorithm>
#include <vector>

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "client/chat/ActionLinkRegistry.h"

namespace {

using chat::ActionKeyAction;
using chat::ActionLink;
using chat::ActionLinkAction;
using chat::ActionLinkRegistry;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A document holding `content`, and a registry over it.
struct Output {
    explicit Output(const QString& content) { document.setPlainText(content); }
    int length() const { return int(document.toPlainText().size()); }
    QString shown() const { return document.toPlainText(); }
    QString at(int start, int end) const { return shown().mid(start, end - start); }
    bool linkedAt(int position) const {
        QTextCursor cursor(const_cast<QTextDocument*>(&document));
        cursor.setPosition(position + 1);
        return cursor.charFormat().isAnchor();
    }
    // Every range of every record still spells its word and is an anchor,
    // and a click on it finds its own record.
    void expectRangesHold(const ActionLinkRegistry& registry) const {
        for (const ActionLink& link : registry.Records()) {
            for (const auto& range : link.ranges) {
                EXPECT_EQ(at(range.start, range.end), range.word) << "record " << link.id;
                for (int p = range.start; p < range.end; ++p)
                    EXPECT_TRUE(linkedAt(p)) << "record " << link.id << " at " << p;
                const auto found = registry.FindAt(range.start, range.end);
                ASSERT_TRUE(found.has_value());
                EXPECT_EQ(found->id, link.id);
            }
        }
    }
    QTextDocument document;
};

TEST(ActionLinkRegistry, WordsAreTheLastWholeWordsBeforeThePosition) {
    const QString content = text("파일 취소됨 취소 그리고 취소 끝 수락");
    const int first = int(content.indexOf(text(" 취소 "))) + 1;
    const int second = int(content.indexOf(text(" 취소 끝"))) + 1;
    const struct {
        const char* name;
        int position;
        const char* word;
        int start;  // -1: not found
    } cases[] = {
        {"at the end: the last one", int(content.size()), "취소", second},
        {"right after a word: that word", second + 2, "취소", second},
        {"inside the last: the one before", second + 1, "취소", first},
        {"part of a longer word is no word", first, "취소", -1},
        {"only after the position", 5, "수락", -1},
        {"a word not in the text", int(content.size()), "거절", -1},
    };
    for (const auto& c : cases) {
        Output output(content);
        ActionLinkRegistry registry(&output.document);
        const int id = registry.AddLinks(chat::kLinkOfferedFile, QStringLiteral("leesy"),
                                         c.position, -1, {text(c.word)});
        const auto link = registry.Find(id);
        ASSERT_TRUE(link.has_value()) << c.name;
        if (c.start < 0) {
            EXPECT_TRUE(link->ranges.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(link->ranges.size(), 1u) << c.name;
        EXPECT_EQ(link->ranges[0].start, c.start) << c.name;
        EXPECT_EQ(link->ranges[0].end, c.start + 2) << c.name;
        EXPECT_TRUE(output.linkedAt(c.start)) << c.name;
        EXPECT_FALSE(output.linkedAt(c.start + 2)) << c.name << ": only the word is a link";
    }
}

TEST(ActionLinkRegistry, TwoEqualWordsBelongToTheirOwnQuestions) {
    Output output(text("a.txt 를 보냅니다. 취소"));
    ActionLinkRegistry registry(&output.document);
    const int first = registry.AddLinks(chat::kLinkOfferedFile, QStringLiteral("leesy"),
                                        output.length(), -1, {text("취소")});
    QTextCursor end(&output.document);
    end.movePosition(QTextCursor::End);
    end.insertText(text("\nb.txt 를 보냅니다. 취소"));
    const int second = registry.AddLinks(chat::kLinkOfferedFile, QStringLiteral("leesy"),
                                         output.length(), -1, {text("취소")});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    const auto a = registry.Find(first);
    const auto b = registry.Find(second);
    ASSERT_EQ(a->ranges.size(), 1u);
    ASSERT_EQ(b->ranges.size(), 1u);
    EXPECT_LT(a->ranges[0].end, b->ranges[0].start);
    EXPECT_EQ(registry.FindAt(a->ranges[0].start, a->ranges[0].end)->id, first);
    EXPECT_EQ(registry.FindAt(b->ranges[0].start + 1, b->ranges[0].end)->id, second);
    EXPECT_FALSE(registry.FindAt(0, 3).has_value());
}

// Three questions in a row; the middle one is rewritten, the others keep
// reacting where their words now are.
TEST(ActionLinkRegistry, ReplacingMovesTheLaterWords) {
    const struct {
        const char* name;
        const char* word1;
        const char* word2;
        const char* middleAfter;  // the middle line after the replacement
        int kindAfter;
    } cases[] = {
        {"three words become one", "취소", "", "b.txt 취소", chat::kLinkReceivingFile},
        {"one word becomes two", "열기", "거절", "b.txt 열기  거절", chat::kLinkReceivedFile},
        {"the words go", "", "", "b.txt ", chat::kLinkReceivingFile},
        {"a longer word", "다른 이름으로 저장", "", "b.txt 다른 이름으로 저장",
         chat::kLinkReceivingFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Output output(text("a.txt 취소"));
        ActionLinkRegistry registry(&output.document);
        const auto append = [&](const QString& line) {
            QTextCursor end(&output.document);
            end.movePosition(QTextCursor::End);
            end.insertText(line);
        };
        const int before = registry.AddLinks(chat::kLinkOfferedFile, QStringLiteral("leesy"),
                                             output.length(), -1, {text("취소")});
        append(text("\nb.txt 수락  다른 이름으로 저장  거절"));
        const int middle =
            registry.AddLinks(chat::kLinkReceivingFile, QStringLiteral("leesy"), output.length(),
                              -1, {text("수락"), text("다른 이름으로 저장"), text("거절")});
        append(text("\nc.txt 수락  거절"));
        const int after = registry.AddLinks(chat::kLinkReceivingFile, QStringLiteral("jungdh"),
                                            output.length(), -1, {text("수락"), text("거절")});
        ASSERT_EQ(registry.Find(middle)->ranges.size(), 3u);
        output.expectRangesHold(registry);

        ASSERT_TRUE(registry.ReplaceLinks(chat::kLinkReceivingFile, QStringLiteral("leesy"), middle,
                                          text(c.word1), text(c.word2),
                                          QStringLiteral("/home/kimmj/받은 파일")));
        EXPECT_EQ(output.shown(),
                  text("a.txt 취소\n") + text(c.middleAfter) + text("\nc.txt 수락  거절"));
        const auto replaced = registry.Find(middle);
        EXPECT_EQ(replaced->kind, c.kindAfter);
        EXPECT_EQ(replaced->target, QStringLiteral("/home/kimmj/받은 파일"));
        EXPECT_EQ(int(replaced->ranges.size()), (*c.word1 ? 1 : 0) + (*c.word2 ? 1 : 0));
        // Only the words are links, not the gap between them.
        if (!replaced->ranges.empty()) {
            const int wordsEnd = replaced->ranges.back().end;
            for (int p = replaced->ranges.front().end; p < wordsEnd; ++p) {
                const bool inWord = std::any_of(
                    replaced->ranges.begin(), replaced->ranges.end(),
                    [p](const auto& range) { return range.start <= p && p < range.end; });
                if (!inWord)
                    EXPECT_FALSE(output.linkedAt(p)) << "position " << p;
            }
        }
        EXPECT_EQ(registry.Find(before)->ranges[0].start, 6) << "earlier words stay";
        ASSERT_EQ(registry.Find(after)->ranges.size(), 2u);
        output.expectRangesHold(registry);
    }
}

// Forty questions among chat lines, their words rewritten again and again
// (the oldest, the newest and ones between; to fewer words, more words or
// none), some records removed, new lines and questions coming in between:
// the text is what the rewrites make of it, every word of a record is a
// link where the model puts it and a click there finds its record, and
// nothing else in the text is a link.
TEST(ActionLinkRegistry, ManyRewritesKeepEveryWordInItsPlace) {
    struct Question {
        int id = 0;
        int kind = 0;
        QString user;
        QString prefix;
        QStringList words;
        bool removed = false;
        // Whose words went: the record has no place in the text any more.
        bool placeless = false;
    };
    // The model: the lines of the conversation; a question's line is its
    // prefix and its words.
    std::vector<QString> chatLines;
    std::vector<int> questionOfLine;  // -1 for a chat line
    std::vector<Question> questions;
    Output output{QString()};
    ActionLinkRegistry registry(&output.document);

    const auto lineText = [&](std::size_t line) {
        const int question = questionOfLine[line];
        if (question < 0)
            return chatLines[line];
        const Question& q = questions[std::size_t(question)];
        return q.prefix + q.words.join(QStringLiteral("  "));
    };
    const auto modelText = [&] {
        QStringList all;
        for (std::size_t line = 0; line < questionOfLine.size(); ++line)
            all << lineText(line);
        return all.join(u'\n');
    };
    const auto lineStart = [&](std::size_t wanted) {
        int start = 0;
        for (std::size_t line = 0; line < wanted; ++line)
            start += int(lineText(line).size()) + 1;
        return start;
    };
    const auto append = [&](const QString& line) {
        QTextCursor end(&output.document);
        end.movePosition(QTextCursor::End);
        // In a format of its own, as the chat writes every line: not the
        // link's before it.
        end.insertText((questionOfLine.empty() ? QString() : QStringLiteral("\n")) + line,
                       QTextCharFormat());
    };
    const auto addChatLine = [&](int n) {
        const QString line = QStringLiteral("김민준: %1번 자료 취소된 것 아닙니다").arg(n);
        append(line);
        chatLines.push_back(line);
        questionOfLine.push_back(-1);
    };
    const auto addQuestion = [&](int n) {
        Question q;
        q.kind = n % 2 == 0 ? chat::kLinkReceivingFile : chat::kLinkOfferedFile;
        q.user = n % 2 == 0 ? QStringLiteral("leesy") : QStringLiteral("jungdh");
        q.prefix = QStringLiteral("파일%1.txt 를 받으시겠습니까? ").arg(n);
        q.words = n % 3 == 0 ? QStringList{text("취소")} : QStringList{text("수락"), text("거절")};
        append(q.prefix + q.words.join(QStringLiteral("  ")));
        q.id = registry.AddLinks(q.kind, q.user, output.length(), -1, q.words);
        chatLines.push_back(QString());
        questionOfLine.push_back(int(questions.size()));
        questions.push_back(q);
    };
    const auto expectModel = [&] {
        ASSERT_EQ(output.shown(), modelText());
        for (std::size_t line = 0; line < questionOfLine.size(); ++line) {
            const int start = lineStart(line);
            const QString shownLine = lineText(line);
            std::vector<bool> linked(std::size_t(shownLine.size()), false);
            const int question = questionOfLine[line];
            if (question >= 0) {
                const Question& q = questions[std::size_t(question)];
                const auto record = registry.Find(q.id);
                ASSERT_EQ(record.has_value(), !q.removed) << "record " << q.id;
                if (record) {
                    EXPECT_EQ(record->kind, q.kind);
                    ASSERT_EQ(int(record->ranges.size()), q.placeless ? 0 : int(q.words.size()))
                        << "record " << q.id;
                    int at = start + int(q.prefix.size());
                    for (std::size_t w = 0; w < record->ranges.size(); ++w) {
                        EXPECT_EQ(record->ranges[w].word, q.words[qsizetype(w)]);
                        EXPECT_EQ(record->ranges[w].start, at) << "record " << q.id;
                        EXPECT_EQ(record->ranges[w].end, at + int(q.words[qsizetype(w)].size()));
                        for (int p = at; p < record->ranges[w].end; ++p)
                            linked[std::size_t(p - start)] = true;
                        at = record->ranges[w].end + 2;
                    }
                }
            }
            for (int p = 0; p < int(shownLine.size()); ++p)
                EXPECT_EQ(output.linkedAt(start + p), linked[std::size_t(p)])
                    << "line " << line << " at " << p;
        }
        output.expectRangesHold(registry);
    };

    for (int n = 0; n < 40; ++n) {
        addChatLine(n);
        addQuestion(n);
    }
    expectModel();

    const QStringList rewrites[] = {
        {text("취소"), QString()},    {text("수락"), text("거절")},
        {text("열기"), QString()},    {text("다른 이름으로 저장"), QString()},
        {text("열기"), text("거절")}, {QString(), QString()},
    };
    for (int step = 0; step < 120; ++step) {
        SCOPED_TRACE(step);
        // The oldest, the newest, then ones spread between.
        const std::size_t count = questions.size();
        const std::size_t index = step % 3 == 0   ? 0
                                  : step % 3 == 1 ? count - 1
                                                  : std::size_t(step * 7) % count;
        Question& q = questions[index];
        // Each of them through every kind of rewrite.
        const QStringList& words = rewrites[std::size_t(step / 3) % std::size(rewrites)];
        const bool replaced =
            registry.ReplaceLinks(q.kind, q.user, q.id, words[0], words[1], QString());
        EXPECT_EQ(replaced, !q.removed);
        if (replaced) {
            if (words.contains(text("열기")))
                q.kind = chat::kLinkReceivedFile;
            if (!q.placeless) {
                q.words.clear();
                for (const QString& word : words) {
                    if (!word.isEmpty())
                        q.words << word;
                }
                q.placeless = q.words.isEmpty();
            }
        }
        if (step % 9 == 4) {
            Question& gone = questions[std::size_t(step * 5) % count];
            if (!gone.removed) {
                EXPECT_EQ(registry.RemoveLink(gone.kind, gone.user, gone.id), 1);
                gone.removed = true;
            }
        }
        if (step % 10 == 9) {
            addChatLine(100 + step);
            addQuestion(100 + step);
        }
        expectModel();
        if (HasFatalFailure())
            return;
    }
}

// Two records on the same word: a click finds the older one, and the newer
// one once the older is gone.
TEST(ActionLinkRegistry, AClickFindsTheOlderOfTwoRecordsOnOneWord) {
    Output output(text("a.txt 를 보냅니다. 취소"));
    ActionLinkRegistry registry(&output.document);
    const int older = registry.AddLinks(chat::kLinkOfferedFile, QStringLiteral("leesy"),
                                        output.length(), -1, {text("취소")});
    const int newer = registry.AddLinks(chat::kLinkOfferedFile, QStringLiteral("jungdh"),
                                        output.length(), -1, {text("취소")});
    const int start = output.length() - 2;
    EXPECT_EQ(registry.FindAt(start, start + 2)->id, older);
    EXPECT_EQ(registry.RemoveLink(chat::kLinkOfferedFile, QStringLiteral("leesy"), older), 1);
    ASSERT_TRUE(registry.FindAt(start, start + 2).has_value());
    EXPECT_EQ(registry.FindAt(start, start + 2)->id, newer);
}

// The rewritten words take the format of the text around them (bold and
// green, then red once the text before them is) with the link's underline;
// the gap between them takes it without.
TEST(ActionLinkRegistry, RewrittenWordsKeepTheFormatAroundThem) {
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat around;
    around.setFontWeight(QFont::Bold);
    around.setForeground(QColor(0, 128, 0));
    cursor.insertText(text("a.txt 를 받으시겠습니까? 수락  거절"), around);
    ActionLinkRegistry registry(&document);
    const int id =
        registry.AddLinks(chat::kLinkReceivingFile, QStringLiteral("leesy"),
                          document.characterCount() - 1, -1, {text("수락"), text("거절")});
    const auto formatAt = [&](int position) {
        QTextCursor at(&document);
        at.setPosition(position + 1);
        return at.charFormat();
    };
    const auto expectFormats = [&](const QColor& colour) {
        const auto record = registry.Find(id);
        ASSERT_EQ(record->ranges.size(), 2u);
        for (const auto& range : record->ranges) {
            for (int p = range.start; p < range.end; ++p) {
                const QTextCharFormat format = formatAt(p);
                EXPECT_EQ(format.fontWeight(), QFont::Bold) << p;
                EXPECT_EQ(format.foreground().color(), colour) << p;
                EXPECT_TRUE(format.fontUnderline()) << p;
                EXPECT_EQ(format.anchorHref(), QStringLiteral("action:%1").arg(id)) << p;
            }
        }
        for (int p = record->ranges[0].end; p < record->ranges[1].start; ++p) {
            const QTextCharFormat format = formatAt(p);
            EXPECT_EQ(format.fontWeight(), QFont::Bold) << p;
            EXPECT_EQ(format.foreground().color(), colour) << p;
            EXPECT_FALSE(format.fontUnderline()) << p;
            EXPECT_FALSE(format.isAnchor()) << p;
        }
    };
    const auto rewriteThereAndBack = [&] {
        ASSERT_TRUE(registry.ReplaceLinks(chat::kLinkReceivingFile, QStringLiteral("leesy"), id,
                                          text("취소"), {}, {}));
        ASSERT_TRUE(registry.ReplaceLinks(chat::kLinkReceivingFile, QStringLiteral("leesy"), id,
                                          text("열기"), text("거절"), {}));
    };
    rewriteThereAndBack();
    EXPECT_EQ(document.toPlainText(), text("a.txt 를 받으시겠습니까? 열기  거절"));
    expectFormats(QColor(0, 128, 0));

    QTextCursor before(&document);
    before.setPosition(registry.Find(id)->ranges[0].start, QTextCursor::KeepAnchor);
    QTextCharFormat red;
    red.setForeground(QColor(200, 0, 0));
    before.mergeCharFormat(red);
    ASSERT_TRUE(registry.ReplaceLinks(chat::kLinkReceivedFile, QStringLiteral("leesy"), id,
                                      text("수락"), text("거절"), {}));
    expectFormats(QColor(200, 0, 0));
}

TEST(ActionLinkRegistry, ReplacingAMissingRecordChangesNothing) {
    Output output(text("a.txt 수락  거절"));
    ActionLinkRegistry registry(&output.document);
    const int id = registry.AddLinks(chat::kLinkReceivingFile, QStringLiteral("leesy"),
                                     output.length(), -1, {text("수락"), text("거절")});
    const struct {
        int kind;
        const char* user;
        int id;
    } misses[] = {
        {chat::kLinkOfferedFile, "leesy", id},
        {chat::kLinkReceivingFile, "jungdh", id},
        {chat::kLinkReceivingFile, "leesy", id + 1},
    };
    for (const auto& miss : misses) {
        EXPECT_FALSE(registry.ReplaceLinks(miss.kind, QString::fromUtf8(miss.user), miss.id,
                                           text("취소"), {}, {}));
        EXPECT_EQ(output.shown(), text("a.txt 수락  거절"));
        EXPECT_EQ(registry.Find(id)->ranges.size(), 2u);
    }
}

TEST(ActionLinkRegistry, RemovedWordsStayAsPlainText) {
    Output output(text("1 취소\n2 취소\n3 수락  거절\n4 취소"));
    ActionLinkRegistry registry(&output.document);
    const QString content = output.shown();
    const auto positionAfter = [&](const char* line) {
        return int(content.indexOf(text(line)) + text(line).size());
    };
    const int one = registry.AddLinks(chat::kLinkOfferedFile, QStringLiteral("leesy"),
                                      positionAfter("1 취소"), 7, {text("취소")});
    const int two = registry.AddLinks(chat::kLinkOfferedFile, QStringLiteral("jungdh"),
                                      positionAfter("2 취소"), 7, {text("취소")});
    const int three =
        registry.AddLinks(chat::kLinkIncomingVideoCall, QStringLiteral("jungdh"),
                          positionAfter("3 수락  거절"), -1, {text("수락"), text("거절")});
    const int four = registry.AddLinks(chat::kLinkOfferedFile, QStringLiteral("leesy"),
                                       output.length(), 8, {text("취소")});

    QString user;
    EXPECT_TRUE(registry.HasLink(chat::kLinkOfferedFile, &user));
    EXPECT_EQ(user, QStringLiteral("leesy"));
    EXPECT_FALSE(registry.HasLink(chat::kLinkMyVoiceCall));
    int id = 0;
    EXPECT_EQ(registry.FindLink(chat::kLinkIncomingVideoCall, id), QStringLiteral("jungdh"));
    EXPECT_EQ(id, three);
    EXPECT_EQ(registry.FindLink(chat::kLinkReceivedFile, id), QString());

    EXPECT_EQ(registry.RemoveLink(chat::kLinkOfferedFile, QStringLiteral("leesy"), two), 0)
        << "another user's record";
    // An empty user: the first record of the kind decides whose go.
    EXPECT_EQ(registry.RemoveLinks(chat::kLinkOfferedFile, QString()), 2);
    EXPECT_FALSE(registry.Find(one).has_value());
    EXPECT_FALSE(registry.Find(four).has_value());
    EXPECT_EQ(output.shown(), content);
    EXPECT_FALSE(output.linkedAt(2));
    EXPECT_TRUE(output.linkedAt(positionAfter("2 취소") - 1));

    const int five = registry.AddLinks(chat::kLinkOfferedFile, QStringLiteral("leesy"),
                                       output.length(), 7, {text("취소")});
    EXPECT_EQ(five, 5) << "ids are never reused";
    registry.RemoveLinksByValue(chat::kLinkOfferedFile, 7);
    EXPECT_FALSE(registry.HasLink(chat::kLinkOfferedFile));
    EXPECT_EQ(registry.TakeLinks(chat::kLinkIncomingVideoCall), QStringLiteral("jungdh"));
    EXPECT_EQ(registry.TakeLinks(chat::kLinkIncomingVideoCall), QString());
    EXPECT_TRUE(registry.Records().empty());
    for (int p = 0; p < output.length(); ++p)
        EXPECT_FALSE(output.linkedAt(p)) << p;
    EXPECT_EQ(output.shown(), content);
}

TEST(ActionLinkRegistry, AClickedWordMeansWhatItsKindSays) {
    using A = ActionLinkAction;
    const struct {
        const char* word;
        int kind;
        ActionLinkAction action;
    } cases[] = {
        {"취소", 1, A::StopVideoCall},
        {"취소", 2, A::StopVoiceCall},
        {"취소", 5, A::StopRemoteControl},
        {"취소", 9, A::EndOfferedFile},
        {"취소", 10, A::EndReceivingFile},
        {"취소", 3, A::None},
        {"취소", 11, A::None},
        {"수락", 6, A::AcceptRemoteControl},
        {"수락", 10, A::AcceptFile},
        {"수락", 3, A::AcceptCall},
        {"수락", 4, A::AcceptCall},
        {"거절", 6, A::RefuseRemoteControl},
        {"거절", 10, A::RefuseFile},
        {"거절", 3, A::RefuseVideoCall},
        {"거절", 4, A::RefuseVoiceCall},
        {"거절", 9, A::None},
        {"다른 이름으로 저장", 10, A::SaveFileAs},
        {"다른 이름으로 저장", 9, A::None},
        {"열기", 11, A::OpenTarget},
        {"열기", 10, A::OpenTarget},
        {"모두 취소", 9, A::CancelBatch},
        {"모두 취소", 10, A::None},
        {"모두 수락", 10, A::AcceptBatch},
        {"모두 거절", 10, A::RefuseBatch},
        {"모두 수락", 9, A::None},
        {"수 락", 10, A::None},
        {"", 10, A::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ActionLinkRegistry::ActionOf(text(c.word), c.kind), c.action)
            << c.word << " " << c.kind;
    }
}

TEST(ActionLinkRegistry, KeysAnswerTheQuestionTheirOrderPrefers) {
    using K = ActionKeyAction;
    const struct {
        const char* name;
        std::vector<int> kinds;
        ActionKeyAction ctrlY;
        ActionKeyAction ctrlN;
    } cases[] = {
        {"nothing pending", {}, K::None, K::None},
        {"files only", {9, 10, 11}, K::None, K::None},
        {"remote control asked first, video after", {6, 3}, K::AcceptVideoCall, K::StopVideoCall},
        {"voice and remote control", {6, 4}, K::AcceptVoiceCall, K::StopVoiceCall},
        {"video before voice", {4, 3}, K::AcceptVideoCall, K::StopVideoCall},
        {"my own voice request", {2}, K::None, K::StopVoiceCall},
        {"my own video request and voice", {4, 1}, K::AcceptVoiceCall, K::StopVideoCall},
        {"incoming remote control", {6}, K::AcceptRemoteControl, K::StopRemoteControl},
        {"my remote control request", {5}, K::None, K::StopRemoteControl},
    };
    for (const auto& c : cases) {
        Output output(text("질문"));
        ActionLinkRegistry registry(&output.document);
        for (int kind : c.kinds)
            registry.AddLinks(kind, QStringLiteral("leesy"), output.length(), -1, {});
        EXPECT_EQ(registry.CtrlYAction(), c.ctrlY) << c.name;
        EXPECT_EQ(registry.CtrlNAction(), c.ctrlN) << c.name;
    }
}

TEST(ActionLinkRegistry, OnlyWebPagesAreAddressesOfChatText) {
    const struct {
        const char* word;
        const char* url;  // nullptr: not an address
    } cases[] = {
        {"http://intra.example.kr/board?id=3", "http://intra.example.kr/board?id=3"},
        {"HTTPS://Example.kr/", "https://example.kr/"},
        {"www.example.kr/a", "http://www.example.kr/a"},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"ftp://files.example.kr/a", nullptr},
        {"mailto:kimmj@example.kr", nullptr},
        {"http://", nullptr},
        {"http:///path", nullptr},
        {"--help", nullptr},
        {"http://a.kr/ -x", nullptr},
        {"취소", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto url = chat::WebAddressOf(text(c.word));
        if (c.url == nullptr) {
            EXPECT_FALSE(url.has_value()) << c.word;
        } else {
            ASSERT_TRUE(url.has_value()) << c.word;
            EXPECT_EQ(url->toString(), text(c.url)) << c.word;
        }
    }
}

}  // namespace
