// The favourites list and its file: the line rules, the order, the code
// page on disk, and the checks that keep titles and addresses unique.

#include <ostream>

#include <QFileInfo>

#include <gtest/gtest.h>

#include "client/popups/CFavoriteAgent.h"
#include "platform/Cp949Codec.h"
#include "tests/client/popups/FavoriteFolder.h"

namespace {

QByteArray cp949(const QString& text) {
    return platform::Cp949Codec::encode(text);
}

QList<_tagFavoriteItem> itemsOf(const CFavoriteAgent& agent) {
    QList<_tagFavoriteItem> items;
    agent.GetItems(items);
    return items;
}

struct LineCase {
    const char* label;
    QString line;
    bool taken;
    QString title;
    QString url;
};

void PrintTo(const LineCase& value, std::ostream* out) {
    *out << value.label;
}

class FavoriteLine : public testing::TestWithParam<LineCase> {};

TEST_P(FavoriteLine, SplitsAtTheFirstTab) {
    const LineCase& c = GetParam();
    _tagFavoriteItem item;
    EXPECT_EQ(CFavoriteAgent::ParseLine(c.line, item), c.taken);
    if (c.taken) {
        EXPECT_EQ(item.m_strTitle, c.title);
        EXPECT_EQ(item.m_strUrl, c.url);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FavoriteLine,
    testing::Values(LineCase{"TitleTabAddress", QStringLiteral("뉴스\thttp://news.example/"), true,
                             QStringLiteral("뉴스"), QStringLiteral("http://news.example/")},
                    LineCase{"OneCharacterEach", QStringLiteral("a\tb"), true, QStringLiteral("a"),
                             QStringLiteral("b")},
                    LineCase{"SecondTabBelongsToTheAddress", QStringLiteral("t\thttp://a/\tb"),
                             true, QStringLiteral("t"), QStringLiteral("http://a/\tb")},
                    LineCase{"StartsWithItsTab", QStringLiteral("\thttp://a/"), false, {}, {}},
                    LineCase{"NoTab", QStringLiteral("http://a/"), false, {}, {}},
                    LineCase{"EndsWithItsOnlyTab", QStringLiteral("title\t"), false, {}, {}},
                    LineCase{"Empty", QString(), false, {}, {}}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.label; });

class FavoriteAgent : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    FavoriteFolder folder;
};

TEST_F(FavoriteAgent, LoadsTheFileInOrderSkippingMalformedLines) {
    ASSERT_TRUE(
        folder.writeFavorites(cp949(QStringLiteral("뉴스\thttp://news.example/\r\n"
                                                   "\thttp://skipped.example/\r\n"
                                                   "no tab here\r\n"
                                                   "ends with tab\t\r\n"
                                                   "메일\thttp://mail.example/\tx\r\n"
                                                   "last\thttp://last.example/"))));
    CFavoriteAgent agent;
    EXPECT_EQ(itemsOf(agent),
              (QList<_tagFavoriteItem>{
                  {QStringLiteral("뉴스"), QStringLiteral("http://news.example/")},
                  {QStringLiteral("메일"), QStringLiteral("http://mail.example/\tx")},
                  {QStringLiteral("last"), QStringLiteral("http://last.example/")}}));
}

TEST_F(FavoriteAgent, AMissingFileGivesAnEmptyList) {
    CFavoriteAgent agent;
    EXPECT_TRUE(itemsOf(agent).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder.favoritesPath()));
}

TEST_F(FavoriteAgent, SavesEveryItemInCodePage949WithCrLf) {
    ASSERT_TRUE(folder.writeFavorites("old\thttp://old.example/\r\n"));
    CFavoriteAgent agent;
    ASSERT_TRUE(agent.Add(QStringLiteral("한글 제목"), QStringLiteral("http://new.example/?a=1")));
    EXPECT_EQ(folder.readFavorites(), "old\thttp://old.example/\r\n") << "adding does not save";
    ASSERT_TRUE(agent.Save());
    EXPECT_EQ(folder.readFavorites(), "old\thttp://old.example/\r\n" +
                                          cp949(QStringLiteral("한글 제목")) +
                                          "\thttp://new.example/?a=1\r\n");
    CFavoriteAgent again;
    EXPECT_EQ(itemsOf(again), itemsOf(agent));
}

// What the dialogs take in, pasted text included, reads back as it was saved.
TEST_F(FavoriteAgent, TabsAndLineBreaksTypedInReadBackAsOneFavourite) {
    CFavoriteAgent agent;
    ASSERT_TRUE(agent.Add(QStringLiteral("주간\t보고"), QStringLiteral("http://a.example/\tb")));
    ASSERT_TRUE(agent.Add(QStringLiteral("두\r\n줄"), QStringLiteral("http://b.example/\nc")));
    ASSERT_TRUE(agent.Add(QStringLiteral("old"), QStringLiteral("http://c.example/")));
    ASSERT_TRUE(agent.Modify(QStringLiteral("old"), QStringLiteral("new\ttitle"),
                             QStringLiteral("http://d.example/\r")));
    EXPECT_FALSE(agent.Add(QStringLiteral("주간 보고"), QStringLiteral("http://e.example/")))
        << "the title is there already, as it is stored";
    const QList<_tagFavoriteItem> expected{
        {QStringLiteral("주간 보고"), QStringLiteral("http://a.example/\tb")},
        {QStringLiteral("두  줄"), QStringLiteral("http://b.example/ c")},
        {QStringLiteral("new title"), QStringLiteral("http://d.example/ ")}};
    EXPECT_EQ(itemsOf(agent), expected);
    ASSERT_TRUE(agent.Save());
    CFavoriteAgent again;
    EXPECT_EQ(itemsOf(again), expected);
}

TEST_F(FavoriteAgent, SaveFailsWhenTheFileCannotBeWritten) {
    // A folder in the file's place: no file can be made there, also as root.
    ASSERT_TRUE(QDir().mkdir(folder.favoritesPath()));
    CFavoriteAgent agent;
    ASSERT_TRUE(agent.Add(QStringLiteral("t"), QStringLiteral("http://a/")));
    EXPECT_FALSE(agent.Save());
}

TEST_F(FavoriteAgent, AddKeepsTitlesAndAddressesUnique) {
    CFavoriteAgent agent;
    ASSERT_TRUE(agent.Add(QStringLiteral("News"), QStringLiteral("http://news.example/")));
    const struct {
        const char* title;
        const char* url;
        bool added;
    } cases[] = {
        {"", "http://x/", false},
        {"x", "", false},
        {"News", "http://other.example/", false},
        {"Other", "http://news.example/", false},
        {"news", "http://NEWS.example/", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(agent.Add(QString::fromLatin1(c.title), QString::fromLatin1(c.url)), c.added)
            << c.title << " " << c.url;
    }
    EXPECT_EQ(itemsOf(agent).size(), 2);
}

TEST_F(FavoriteAgent, ModifiesAndRemovesByTitleInPlace) {
    CFavoriteAgent agent;
    ASSERT_TRUE(agent.Add(QStringLiteral("a"), QStringLiteral("http://a/")));
    ASSERT_TRUE(agent.Add(QStringLiteral("b"), QStringLiteral("http://b/")));
    ASSERT_TRUE(agent.Add(QStringLiteral("c"), QStringLiteral("http://c/")));

    EXPECT_FALSE(
        agent.Modify(QStringLiteral("zz"), QStringLiteral("x"), QStringLiteral("http://x/")));
    EXPECT_FALSE(agent.Modify(QStringLiteral("b"), QString(), QStringLiteral("http://x/")));
    EXPECT_FALSE(agent.Modify(QStringLiteral("b"), QStringLiteral("x"), QString()));
    EXPECT_FALSE(agent.Modify(QString(), QStringLiteral("x"), QStringLiteral("http://x/")));
    EXPECT_TRUE(
        agent.Modify(QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("http://B/")));
    EXPECT_FALSE(agent.Remove(QString()));
    EXPECT_FALSE(agent.Remove(QStringLiteral("b")));
    EXPECT_TRUE(agent.Remove(QStringLiteral("a")));

    EXPECT_EQ(itemsOf(agent),
              (QList<_tagFavoriteItem>{{QStringLiteral("B"), QStringLiteral("http://B/")},
                                       {QStringLiteral("c"), QStringLiteral("http://c/")}}));
    EXPECT_FALSE(agent.HasTitle(QString()));
    EXPECT_FALSE(agent.HasUrl(QString()));
    EXPECT_TRUE(agent.HasTitle(QStringLiteral("B")));
    EXPECT_TRUE(agent.HasUrl(QStringLiteral("http://c/")));
}

TEST_F(FavoriteAgent, TakenByOtherIgnoresTheItemBeingChanged) {
    CFavoriteAgent agent;
    ASSERT_TRUE(agent.Add(QStringLiteral("a"), QStringLiteral("http://a/")));
    ASSERT_TRUE(agent.Add(QStringLiteral("b"), QStringLiteral("http://b/")));
    const _tagFavoriteItem a{QStringLiteral("a"), QStringLiteral("http://a/")};

    EXPECT_FALSE(agent.IsTitleTakenByOther(a, QStringLiteral("a")));
    EXPECT_FALSE(agent.IsUrlTakenByOther(a, QStringLiteral("http://a/")));
    EXPECT_TRUE(agent.IsTitleTakenByOther(a, QStringLiteral("b")));
    EXPECT_TRUE(agent.IsUrlTakenByOther(a, QStringLiteral("http://b/")));
    EXPECT_FALSE(agent.IsTitleTakenByOther(a, QStringLiteral("new")));
}

}  // namespace
