// The texts of in-chat file offers: names that can be offered, names a peer
// offers that may be received, the server's size limit and the summary of
// a finished offer.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/chat/TfowOfferText.h"

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

TEST(TfowOfferText, PartsJoinNameSizeAndSequenceIn64Bits) {
    EXPECT_EQ(chat::TfowControlPart(text("보고서.hwp"), 18446744073709551615ull, 3),
              text("보고서.hwp:18446744073709551615:3"));
    EXPECT_EQ(chat::TfowRequestPart(12, QStringLiteral("a b.txt"), 4294967296ull, 40),
              QStringLiteral("12::a b.txt::4294967296::40"));
    // Markers inside a name are the name's own characters.
    EXPECT_EQ(chat::TfowControlPart(QStringLiteral("50%1 off %2"), 7, 1),
              QStringLiteral("50%1 off %2:7:1"));
    EXPECT_EQ(chat::TfowRequestPart(3, QStringLiteral("%1%3.txt"), 7, 1),
              QStringLiteral("3::%1%3.txt::7::1"));
}

TEST(TfowOfferText, OnlyNamesWithoutSeparatorsOrControlsAreOffered) {
    const struct {
        const char* name;
        bool offerable;
    } cases[] = {
        {"report.txt", true},   {"한글 이름.doc", true}, {"a%b", true},      {"", false},
        {"a:b", false},         {"a::b", false},         {"a|b", false},     {"tab\tname", false},
        {"line\nbreak", false}, {"form\ffeed", false},   {"del\x7f", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chat::IsOfferableName(text(c.name)), c.offerable) << c.name;
}

TEST(TfowOfferText, AReceivedNameMustBeAPlainNameInsideTheFolder) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString base = folder.path() + u'/';
    const struct {
        const char* name;
        bool kept;
    } cases[] = {
        {"report.txt", true}, {"...", true},       {"a%41", true}, {"..", false},
        {".", false},         {"../x", false},     {"a/b", false}, {"/etc/passwd", false},
        {"a\\b", false},      {"bell\x07", false}, {"", false},    {"c:d", false},
    };
    for (const auto& c : cases) {
        const QString path = chat::ReceivedTargetPath(base, text(c.name));
        EXPECT_EQ(path.isEmpty(), !c.kept) << c.name;
        if (c.kept)
            EXPECT_EQ(path, base + text(c.name));
    }
    // The folder may be given without its closing separator.
    EXPECT_EQ(chat::ReceivedTargetPath(folder.path(), QStringLiteral("x")), base + u'x');
}

TEST(TfowOfferText, TheSizeLimitIsTheSettingInMegabytes) {
    const struct {
        const char* setting;
        std::optional<std::uint64_t> limit;
    } cases[] = {
        {"", std::nullopt},      {"0", std::nullopt},
        {"many", std::nullopt},  {"-5", std::nullopt},
        {"1", 1048576},          {"10", 10485760},
        {" 20 ", 20971520},      {"30MB", 31457280},
        {"8192", 8589934592ull}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chat::TfowSizeLimit(QString::fromLatin1(c.setting)), c.limit) << c.setting;
}

TEST(TfowOfferText, TheSummarySaysAllWentWellOrNamesWhatFailedPerPeer) {
    const auto name = [](const QString& id) { return id.toUpper(); };
    using Failed = std::map<QString, QStringList>;
    const struct {
        const char* what;
        int count;
        Failed failed;
        std::vector<chat::TfowSummaryLine> lines;
    } cases[] = {
        {"nothing", 0, {}, {}},
        {"all good", 3, {}, {{text("파일 전송이 완료되었습니다."), false}}},
        {"one file failed", 1, {{"lee", {"a"}}}, {{chat::kTfowGenericFailure, true}}},
        {"one peer of several files",
         2,
         {{"lee", {"a"}}},
         {{text("LEE 님에게 a 전송이 취소(중단)되었습니다."), true}}},
        {"two peers",
         4,
         {{"kim", {"a", "b"}}, {"lee", {"c"}}},
         {{text("KIM 님에게 a, b 전송이 취소(중단)되었습니다."), true},
          {text("LEE 님에게 c 전송이 취소(중단)되었습니다."), true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = chat::TfowBatchSummary(c.count, c.failed, name);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t at = 0; at < lines.size(); ++at) {
            EXPECT_EQ(lines[at].text, c.lines[at].text);
            EXPECT_EQ(lines[at].error, c.lines[at].error);
        }
    }
}

}  // namespace
