// The notification and sound options page under the offscreen platform:
// what it shows from a settings file, when it counts as changed, what it
// writes, the range check of the popup seconds and the login sound switch
// that follows the login announcements.

#include <ostream>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "client/popups/CConfigurationNotifyAndSoundPage.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/popups/OptionsSettingsFile.h"
#include "tests/support/PicturePath.h"

namespace {

using Page = CConfigurationNotifyAndSoundPage;

// The boxes in the order of the table columns below.
constexpr int kBoxes[] = {Page::kIdLoginAlarm,         Page::kIdLoginAlarmOther,
                          Page::kIdNoMyListLoginSound, Page::kIdNoWhisperSound,
                          Page::kIdNoMessageSound,     Page::kIdNoFileSound,
                          Page::kIdNoReadConfirmSound, Page::kIdNoGroupMessageSound};

const QStringList kAllStoredOpposite = {
    QStringLiteral("USE_LOGIN_ALARM=False"),
    QStringLiteral("USE_LOGIN_ALARM_OTHER=True"),
    QStringLiteral("POPUP_WND_SHOW_SECOND=12"),
    QStringLiteral("NOT_USE_MY_LIST_LOGIN_SOUND=True"),
    QStringLiteral("NOT_USE_WHISPER_SOUND=True"),
    QStringLiteral("NOT_USE_RCV_MESSAGE_SOUND=True"),
    QStringLiteral("NOT_USE_RCV_FILE_SOUND=True"),
    QStringLiteral("NOT_USE_MF_READ_CONFIRM_SOUND=True"),
    QStringLiteral("NOT_USE_RCV_GROUP_MESSAGE_SOUND=True"),
};

class PromptScope {
public:
    PromptScope() { platform::setPrompt(&prompt); }
    ~PromptScope() { platform::setPrompt(nullptr); }
    platform::ScriptedPrompt prompt;
};

class PageFixture {
public:
    bool open(const QStringList& lines) {
        if (!settings.isValid() || !settings.write(lines))
            return false;
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
        page = std::make_unique<Page>();
        page->OnInitialUpdate();
        page->show();
        return QTest::qWaitForWindowExposed(page.get());
    }
    QCheckBox& box(int id) const { return page->CheckBox(id); }
    void click(int id) const { QTest::mouseClick(&box(id), Qt::LeftButton, {}, QPoint(5, 5)); }
    void typeSeconds(const QString& text) const {
        page->PopupSecondsEdit().selectAll();
        QTest::keyClick(&page->PopupSecondsEdit(), Qt::Key_Delete);
        QTest::keyClicks(&page->PopupSecondsEdit(), text);
    }

    OptionsSettingsFile settings;
    PromptScope prompts;
    std::unique_ptr<Page> page;
};

struct LoadCase {
    const char* label;
    QStringList lines;
    bool ticked[8];
    QString seconds;
    bool loginSoundEnabled;
    bool modified;
};

void PrintTo(const LoadCase& value, std::ostream* out) {
    *out << value.label;
}

class NotifyAndSoundPageLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(NotifyAndSoundPageLoad, ShowsTheStoredValuesAndComparesWithThem) {
    const LoadCase& c = GetParam();
    PageFixture fixture;
    ASSERT_TRUE(fixture.open(c.lines));
    for (std::size_t i = 0; i < std::size(kBoxes); ++i)
        EXPECT_EQ(fixture.box(kBoxes[i]).isChecked(), c.ticked[i]) << kBoxes[i];
    EXPECT_EQ(fixture.page->PopupSecondsEdit().text(), c.seconds);
    EXPECT_EQ(fixture.box(Page::kIdNoMyListLoginSound).isEnabled(), c.loginSoundEnabled);
    EXPECT_TRUE(fixture.box(Page::kIdNoGroupMessageSound).isVisible());
    EXPECT_EQ(fixture.page->IsModified(), c.modified);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, NotifyAndSoundPageLoad,
    testing::Values(
        // No stored seconds: the edit shows 5 and differs from the empty key.
        LoadCase{"EmptyFile", {}, {true, true, false, false, false, false, false, false},
                 QStringLiteral("5"), true, true},
        LoadCase{"AllStoredOpposite", kAllStoredOpposite,
                 {false, true, true, true, true, true, true, true}, QStringLiteral("12"), true,
                 false},
        // Only "True" and "true" are true; the seconds are shown as stored.
        LoadCase{"SpellingsOfTrue",
                 {QStringLiteral("USE_LOGIN_ALARM=true"), QStringLiteral("USE_LOGIN_ALARM_OTHER=TRUE"),
                  QStringLiteral("NOT_USE_WHISPER_SOUND=1"),
                  QStringLiteral("NOT_USE_RCV_FILE_SOUND=true"),
                  QStringLiteral("POPUP_WND_SHOW_SECOND=007")},
                 {true, false, false, false, false, true, false, false}, QStringLiteral("007"),
                 true, false},
        // Without announcements the login sound is off, whatever is stored,
        // and the box then differs from the stored value.
        LoadCase{"NoAnnouncements",
                 {QStringLiteral("USE_LOGIN_ALARM=False"),
                  QStringLiteral("USE_LOGIN_ALARM_OTHER=False"),
                  QStringLiteral("POPUP_WND_SHOW_SECOND=5")},
                 {false, false, true, false, false, false, false, false}, QStringLiteral("5"),
                 false, true}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.label); });

struct ChangeCase {
    const char* label;
    int clicked;  // a box, or 0 for an edit of the seconds
    QString seconds;
    bool modified;
};

void PrintTo(const ChangeCase& value, std::ostream* out) {
    *out << value.label;
}

class NotifyAndSoundPageChange : public testing::TestWithParam<ChangeCase> {};

TEST_P(NotifyAndSoundPageChange, CountsAsModifiedOnlyWhenAControlDiffers) {
    const ChangeCase& c = GetParam();
    PageFixture fixture;
    ASSERT_TRUE(fixture.open(kAllStoredOpposite));
    int notices = 0;
    fixture.page->SetModifiedHandler([&] { ++notices; });
    ASSERT_FALSE(fixture.page->IsModified());
    if (c.clicked)
        fixture.click(c.clicked);
    else
        fixture.typeSeconds(c.seconds);
    EXPECT_GE(notices, 1);
    EXPECT_EQ(fixture.page->IsModified(), c.modified);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, NotifyAndSoundPageChange,
    testing::Values(ChangeCase{"LoginAlarm", Page::kIdLoginAlarm, {}, true},
                    ChangeCase{"LoginAlarmOther", Page::kIdLoginAlarmOther, {}, true},
                    ChangeCase{"MyListLoginSound", Page::kIdNoMyListLoginSound, {}, true},
                    ChangeCase{"WhisperSound", Page::kIdNoWhisperSound, {}, true},
                    ChangeCase{"MessageSound", Page::kIdNoMessageSound, {}, true},
                    ChangeCase{"FileSound", Page::kIdNoFileSound, {}, true},
                    ChangeCase{"ReadConfirmSound", Page::kIdNoReadConfirmSound, {}, true},
                    ChangeCase{"GroupMessageSound", Page::kIdNoGroupMessageSound, {}, true},
                    ChangeCase{"OtherSeconds", 0, QStringLiteral("30"), true},
                    // The comparison is of texts, not of numbers.
                    ChangeCase{"SameNumberOtherText", 0, QStringLiteral("012"), true},
                    ChangeCase{"SameSecondsTypedAgain", 0, QStringLiteral("12"), false}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.label); });

TEST(NotifyAndSoundPageSave, WritesEveryKeyInItsOrderAsTrueOrFalse) {
    PageFixture fixture;
    ASSERT_TRUE(fixture.open({}));
    fixture.click(Page::kIdLoginAlarmOther);
    fixture.click(Page::kIdNoFileSound);
    fixture.click(Page::kIdNoReadConfirmSound);
    fixture.typeSeconds(QStringLiteral("60"));
    ASSERT_TRUE(fixture.page->Save());
    EXPECT_TRUE(fixture.prompts.prompt.requests().isEmpty());
    EXPECT_EQ(QString::fromLatin1(fixture.settings.text()).remove(u'\r'),
              QStringLiteral("[MessengerAppInfo]\n"
                         "USE_LOGIN_ALARM=True\n"
                         "USE_LOGIN_ALARM_OTHER=False\n"
                         "NOT_USE_WHISPER_SOUND=False\n"
                         "NOT_USE_RCV_FILE_SOUND=True\n"
                         "NOT_USE_RCV_MESSAGE_SOUND=False\n"
                         "NOT_USE_RCV_GROUP_MESSAGE_SOUND=False\n"
                         "NOT_USE_MF_READ_CONFIRM_SOUND=True\n"
                         "NOT_USE_MY_LIST_LOGIN_SOUND=False\n"
                         "POPUP_WND_SHOW_SECOND=60\n"));
    EXPECT_FALSE(fixture.page->IsModified());
}

struct SecondsCase {
    const char* label;
    QString typed;
    bool asked;
    platform::PromptAnswer answer;
    bool saved;
    QString stored;  // what "POPUP_WND_SHOW_SECOND" holds afterwards
};

void PrintTo(const SecondsCase& value, std::ostream* out) {
    *out << value.label;
}

class NotifyAndSoundPageSeconds : public testing::TestWithParam<SecondsCase> {};

TEST_P(NotifyAndSoundPageSeconds, AcceptsThreeToSixtyAndOffersFiveOtherwise) {
    const SecondsCase& c = GetParam();
    PageFixture fixture;
    ASSERT_TRUE(fixture.open({QStringLiteral("POPUP_WND_SHOW_SECOND=12"),
                              QStringLiteral("NOT_USE_WHISPER_SOUND=False")}));
    fixture.click(Page::kIdNoWhisperSound);
    fixture.typeSeconds(c.typed);
    fixture.prompts.prompt.queueAnswer(c.answer);

    EXPECT_EQ(fixture.page->Save(), c.saved);

    const QList<platform::PromptRequest> asked = fixture.prompts.prompt.requests();
    ASSERT_EQ(asked.size(), c.asked ? 1 : 0);
    if (c.asked) {
        EXPECT_EQ(asked[0].caption, QStringLiteral("Tessaly"));
        EXPECT_EQ(asked[0].text,
                  QString::fromUtf8("알림창 시간설정 값은 3초에서 60초 사이의 값을 지정하셔야 "
                                    "합니다.\r\n확인을 누르시면 기본값 '5'으로 자동 설정합니다."));
        EXPECT_EQ(asked[0].icon, platform::PromptIcon::Error);
        EXPECT_EQ(asked[0].buttons, platform::PromptButtons::YesNo);
    }
    EXPECT_EQ(fixture.settings.value("POPUP_WND_SHOW_SECOND"), c.stored);
    // A refused save writes nothing of the page.
    EXPECT_EQ(fixture.settings.value("NOT_USE_WHISPER_SOUND"),
              c.saved ? QStringLiteral("True") : QStringLiteral("False"));
    if (c.saved) {
        EXPECT_EQ(fixture.page->PopupSecondsEdit().text(), c.stored);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Range, NotifyAndSoundPageSeconds,
    testing::Values(
        SecondsCase{"Three", QStringLiteral("3"), false, platform::PromptAnswer::No, true,
                    QStringLiteral("3")},
        SecondsCase{"Sixty", QStringLiteral("60"), false, platform::PromptAnswer::No, true,
                    QStringLiteral("60")},
        SecondsCase{"TwoThenYes", QStringLiteral("2"), true, platform::PromptAnswer::Yes, true,
                    QStringLiteral("5")},
        SecondsCase{"SixtyOneThenYes", QStringLiteral("61"), true, platform::PromptAnswer::Yes,
                    true, QStringLiteral("5")},
        SecondsCase{"EmptyThenYes", QString(), true, platform::PromptAnswer::Yes, true,
                    QStringLiteral("5")},
        SecondsCase{"HugeThenYes", QStringLiteral("99999999999"), true,
                    platform::PromptAnswer::Yes, true, QStringLiteral("5")},
        SecondsCase{"TwoThenNo", QStringLiteral("2"), true, platform::PromptAnswer::No, false,
                    QStringLiteral("12")},
        SecondsCase{"EmptyThenNo", QString(), true, platform::PromptAnswer::No, false,
                    QStringLiteral("12")}),
    [](const testing::TestParamInfo<SecondsCase>& info) { return std::string(info.param.label); });

TEST(NotifyAndSoundPageLoginSound, FollowsTheLoginAnnouncementsAndKeepsItsTick) {
    PageFixture fixture;
    ASSERT_TRUE(fixture.open({QStringLiteral("NOT_USE_MY_LIST_LOGIN_SOUND=False")}));
    QCheckBox& sound = fixture.box(Page::kIdNoMyListLoginSound);
    ASSERT_TRUE(sound.isEnabled());
    ASSERT_FALSE(sound.isChecked());

    fixture.click(Page::kIdLoginAlarm);
    EXPECT_TRUE(sound.isEnabled());
    fixture.click(Page::kIdLoginAlarmOther);
    EXPECT_FALSE(sound.isEnabled());
    EXPECT_TRUE(sound.isChecked());

    fixture.click(Page::kIdLoginAlarm);
    EXPECT_TRUE(sound.isEnabled());
    EXPECT_TRUE(sound.isChecked());
    ASSERT_TRUE(fixture.page->Save());
    EXPECT_EQ(fixture.settings.value("NOT_USE_MY_LIST_LOGIN_SOUND"), QStringLiteral("True"));
}

TEST(NotifyAndSoundPagePicture, DrawsEveryControlOfThePage) {
    PageFixture fixture;
    ASSERT_TRUE(fixture.open(kAllStoredOpposite));
    const QImage picture = fixture.page->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR),
                                               QStringLiteral("options-notify-and-sound.png"))));
    for (int id : kBoxes) {
        const QCheckBox& box = fixture.box(id);
        EXPECT_TRUE(fixture.page->rect().contains(box.geometry())) << id;
        EXPECT_FALSE(box.geometry().isEmpty()) << id;
    }
    // The boxes do not overlap one another.
    for (int first : kBoxes)
        for (int second : kBoxes)
            if (first != second) {
                EXPECT_FALSE(fixture.box(first).geometry().intersects(fixture.box(second).geometry()))
                    << first << " " << second;
            }
}

}  // namespace
