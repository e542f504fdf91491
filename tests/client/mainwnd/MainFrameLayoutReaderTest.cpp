// The main frame's own skin keys: all of them required, each landing in its
// own place of the record.
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include "client/mainwnd/MainFrameLayout.h"

namespace {

const QString kReadFailed = QStringLiteral("스킨 파일을 읽을 수 없습니다(분석 오류[CMainFrame]).");

struct Key {
    const char* name;
    const char* attributes;
};

// Every key with a value of its own, so that a value read into the wrong
// place shows.
const std::vector<Key> kKeys = {
    {"mainwnd_login_status_default_width", R"(value="310")"},
    {"mainwnd_login_status_default_height", R"(value="620")"},
    {"mainwnd_login_status_is_minimized", R"(value="true")"},
    {"mainwnd_login_status_is_maximized", R"(value="false")"},
    {"mainwnd_login_status_is_resizing", R"(value="true")"},
    {"mainwnd_logout_status_default_width", R"(value="280")"},
    {"mainwnd_logout_status_default_height", R"(value="540")"},
    {"mainwnd_logout_status_is_minimized", R"(value="false")"},
    {"mainwnd_logout_status_is_maximized", R"(value="true")"},
    {"mainwnd_logout_status_is_resizing", R"(value="false")"},
    {"mainwnd_adjust_opening_position", R"(value="true")"},
    {"mainwnd_opening_position_offset", R"(x="-12" y="34")"},
    {"mainwnd_user_state_phone_icon", R"(value="t_phone.ico")"},
    {"mainwnd_user_state_other_icon", R"(value="t_other.ico")"},
    {"mainwnd_user_state_online_icon", R"(value="t_online.ico")"},
    {"mainwnd_user_state_absent_icon", R"(value="t_absent.ico")"},
    {"mainwnd_user_state_meeting_icon", R"(value="t_meeting.ico")"},
    {"mainwnd_user_state_offline_icon", R"(value="t_offline.ico")"},
    {"mainwnd_usi_phone", R"(value="s_phone.bmp")"},
    {"mainwnd_usi_phone2", R"(value="s_phone2.bmp")"},
    {"mainwnd_usi_other", R"(value="s_other.bmp")"},
    {"mainwnd_usi_other2", R"(value="s_other2.bmp")"},
    {"mainwnd_usi_online", R"(value="s_online.bmp")"},
    {"mainwnd_usi_online2", R"(value="s_online2.bmp")"},
    {"mainwnd_usi_absent", R"(value="s_absent.bmp")"},
    {"mainwnd_usi_absent2", R"(value="s_absent2.bmp")"},
    {"mainwnd_usi_meeting", R"(value="s_meeting.bmp")"},
    {"mainwnd_usi_meeting2", R"(value="s_meeting2.bmp")"},
    {"mainwnd_usi_offline", R"(value="s_offline.bmp")"},
    {"mainwnd_usi_offline2", R"(value="s_offline2.bmp")"},
    {"mainwnd_usi_group_open", R"(value="s_group_open.bmp")"},
    {"mainwnd_usi_group_close", R"(value="s_group_close.bmp")"},
    {"mainwnd_title_link_method", R"(value="login")"},
    {"mainwnd_title_link_area", R"(left="30" top="5" right="150" bottom="25")"},
};

// A skin document of every key but the one named skip; replace, when
// given, stands in for that key's element.
SkinDocumentPtr documentWith(const std::string& skip = {}, const std::string& replace = {}) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><skin>";
    for (const Key& key : kKeys) {
        if (key.name == skip) {
            xml += QByteArray::fromStdString(replace);
            continue;
        }
        xml += QByteArray("<property_ex name=\"") + key.name + "\" " + key.attributes + "/>";
    }
    xml += "</skin>";
    return CSkinManager::LoadDocument(xml);
}

TEST(MainFrameLayoutReaderTest, ReadsEveryKeyIntoItsPlace) {
    QString error = QStringLiteral("earlier text");
    const std::optional<MainFrameLayout> layout =
        MainFrameLayoutReader::Read(documentWith(), error);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(error, QStringLiteral("earlier text"));

    EXPECT_EQ(layout->loggedIn, (MainFrameStateSizing{310, 620, true, false, true}));
    EXPECT_EQ(layout->loggedOut, (MainFrameStateSizing{280, 540, false, true, false}));
    EXPECT_TRUE(layout->adjustOpeningPosition);
    EXPECT_EQ(layout->openingPositionOffset, QPoint(-12, 34));
    EXPECT_EQ(layout->linkMethod, QStringLiteral("login"));
    EXPECT_EQ(layout->linkArea, (SkinRect{30, 5, 150, 25}));

    const struct {
        TrayIconKind kind;
        const char* file;
    } icons[] = {
        {TrayIconKind::Phone, "t_phone.ico"},     {TrayIconKind::Other, "t_other.ico"},
        {TrayIconKind::Online, "t_online.ico"},   {TrayIconKind::Absent, "t_absent.ico"},
        {TrayIconKind::Meeting, "t_meeting.ico"}, {TrayIconKind::Offline, "t_offline.ico"},
    };
    for (const auto& icon : icons)
        EXPECT_EQ(layout->trayIconFile(icon.kind), QLatin1String(icon.file)) << icon.file;

    const struct {
        StatePicture picture;
        const char* file;
    } pictures[] = {
        {StatePicture::Phone, "s_phone.bmp"},
        {StatePicture::Phone2, "s_phone2.bmp"},
        {StatePicture::Other, "s_other.bmp"},
        {StatePicture::Other2, "s_other2.bmp"},
        {StatePicture::Online, "s_online.bmp"},
        {StatePicture::Online2, "s_online2.bmp"},
        {StatePicture::Absent, "s_absent.bmp"},
        {StatePicture::Absent2, "s_absent2.bmp"},
        {StatePicture::Meeting, "s_meeting.bmp"},
        {StatePicture::Meeting2, "s_meeting2.bmp"},
        {StatePicture::Offline, "s_offline.bmp"},
        {StatePicture::Offline2, "s_offline2.bmp"},
        {StatePicture::GroupOpen, "s_group_open.bmp"},
        {StatePicture::GroupClose, "s_group_close.bmp"},
    };
    for (const auto& picture : pictures)
        EXPECT_EQ(layout->statePictureFile(picture.picture), QLatin1String(picture.file))
            << picture.file;
}

TEST(MainFrameLayoutReaderTest, EachMissingKeyFailsTheWholeRead) {
    ASSERT_EQ(kKeys.size(), 34u);
    for (const Key& key : kKeys) {
        SCOPED_TRACE(key.name);
        QString error;
        EXPECT_FALSE(MainFrameLayoutReader::Read(documentWith(key.name), error).has_value());
        EXPECT_EQ(error, kReadFailed);
    }
}

TEST(MainFrameLayoutReaderTest, KeysInAnyOtherFormFailTheRead) {
    const struct {
        const char* key;
        const char* element;
    } cases[] = {
        // A plain property is the common frame's kind, not the main frame's.
        {"mainwnd_title_link_area",
         R"(<property name="mainwnd_title_link_area" left="1" top="1" right="2" bottom="2"/>)"},
        {"mainwnd_opening_position_offset",
         R"(<property_ex name="mainwnd_opening_position_offset" x="10"/>)"},
        {"mainwnd_title_link_area",
         R"(<property_ex name="mainwnd_title_link_area" left="1" top="1" right="2"/>)"},
        {"mainwnd_login_status_default_width",
         R"(<property_ex name="mainwnd_login_status_default_width"/>)"},
        {"mainwnd_usi_group_close", R"(<property_ex name="mainwnd_usi_group_close"/>)"},
        // The name with other letter case is another key.
        {"mainwnd_usi_phone", R"(<property_ex name="MAINWND_USI_PHONE" value="a.bmp"/>)"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.element);
        QString error;
        EXPECT_FALSE(
            MainFrameLayoutReader::Read(documentWith(entry.key, entry.element), error).has_value());
        EXPECT_EQ(error, kReadFailed);
    }
}

TEST(MainFrameLayoutReaderTest, NoDocumentFailsWithTheSameText) {
    QString error;
    EXPECT_FALSE(MainFrameLayoutReader::Read(nullptr, error).has_value());
    EXPECT_EQ(error, kReadFailed);
    EXPECT_EQ(MainFrameLayoutReader::ReadFailedText(), kReadFailed);
}

}  // namespace
