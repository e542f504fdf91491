// The popups of server events on the popup factory and the shipped popup
// skin, clicked under the offscreen platform with a recording program side:
// the kind, background, text, areas and show time of each, what a click on
// its text and on its close area does, and a grabbed picture of each.

#include <functional>

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "client/popups/CGroupMessagePopupWnd.h"
#include "client/popups/CLoginPopupWnd.h"
#include "client/popups/CMFReadConfirmPopupWnd.h"
#include "client/popups/CSystemNotifyPopupWnd.h"
#include "client/popups/CTextPopupWnd.h"
#include "client/popups/CUpgradePopupWnd.h"
#include "client/popups/CWhisperPopupWnd.h"
#include "client/popups/PopupStatusText.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/ClientSettings.h"
#include "platform/ui/WindowAdapter.h"
#include "tests/client/popups/KindPopupsFixture.h"
#include "tests/support/PicturePath.h"

using platform::WindowHandle;

namespace {

const QPoint kStatusText{100, 58};
const QPoint kLoginStatusText{130, 58};
const QPoint kCloseArea{188, 12};
const QRect kStatusArea{12, 34, 176, 48};
const QRect kLoginStatusArea{76, 34, 112, 48};
constexpr int kOwnShowSeconds = 7;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class PopupKindsTest : public popuptest::KindPopupsFixture {
protected:
    void SetUp() override {
        ClientSettingsWriter().WriteString(QString::fromLatin1(settings::kMessengerAppInfo),
                                           QStringLiteral("POPUP_WND_SHOW_SECOND"),
                                           QString::number(kOwnShowSeconds));
        KindPopupsFixture::SetUp();
    }
    // Whether the popup goes within a few fade steps once its close timer
    // ran out after `milliseconds`.
    bool goneAfter(CPopupWnd* shown, int milliseconds) {
        QPointer<CPopupWnd> popup = shown;
        advance(milliseconds);
        for (int step = 0; step <= 100 / CPopupWnd::kFadeStep + 1 && popup; ++step)
            advance(CPopupWnd::kFadeIntervalMs);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return popup.isNull();
    }
};

PopupFactory::SystemNotice pageNotice(const QString& shown, const QString& target) {
    PopupFactory::SystemNotice notice;
    notice.text = shown;
    notice.target = target;
    return notice;
}

// --- what each kind is ----------------------------------------------------------

struct KindCase {
    const char* name;
    std::function<WindowHandle(CPopupWndFactory&)> show;
    int kindCode;
    int kindIndex;
    int showSeconds;  // 0: stays until the user acts
    const char* shown;
    QRect statusArea;
};

class PopupKindsLayoutTest : public PopupKindsTest, public testing::WithParamInterface<KindCase> {};

TEST_P(PopupKindsLayoutTest, EachKindShowsItsTextInItsAreaForItsTime) {
    const KindCase& c = GetParam();
    const WindowHandle handle = c.show(factory);
    QPointer<CPopupWnd> popup = popupOf(handle);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(factory.KindOf(handle), c.kindCode);
    EXPECT_EQ(popup->KindIndex(), c.kindIndex);
    EXPECT_EQ(popup->Text(), text(c.shown));
    EXPECT_EQ(popup->StatusText(), text(c.shown));
    EXPECT_TRUE(popup->IsClickable());
    EXPECT_TRUE(popup->HasCloseArea());
    EXPECT_EQ(popup->ToolTipText(), text("닫기"));
    auto* status = popup->findChild<QWidget*>(QStringLiteral("status_text"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->geometry(), c.statusArea);

    slideIn();
    ASSERT_EQ(popup->Opacity(), 100);
    EXPECT_EQ(popup->IsCloseTimerArmed(), c.showSeconds > 0);
    if (c.showSeconds == 0) {
        EXPECT_FALSE(goneAfter(popup, 120 * 1000)) << "it stays until the user acts";
        return;
    }
    advance(c.showSeconds * 1000 - 10);
    EXPECT_EQ(popup->Opacity(), 100) << "still within its time";
    EXPECT_TRUE(goneAfter(popup, 10));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PopupKindsLayoutTest,
    testing::Values(
        KindCase{"Login",
                 [](CPopupWndFactory& f) {
                     return f.ShowLoginPopup(text("홍길동 님이 로그인 하였습니다."),
                                             QStringLiteral("hong"));
                 },
                 2, 2, kOwnShowSeconds, "홍길동 님이 로그인 하였습니다.", kLoginStatusArea},
        KindCase{"Whisper",
                 [](CPopupWndFactory& f) {
                     return f.ShowWhisperPopup(text("홍길동 님으로부터 대화 요청을 받았습니다."),
                                               {});
                 },
                 3, 3, kOwnShowSeconds, "홍길동 님으로부터 대화 요청을 받았습니다.", kStatusArea},
        KindCase{"GroupMessage",
                 [](CPopupWndFactory& f) {
                     return f.ShowGroupMessagePopup(text("주간 회의"), QStringLiteral("/g/1.rgb"),
                                                    false);
                 },
                 13, 13, 0, "주간 회의", kStatusArea},
        KindCase{"UrgentGroupMessage",
                 [](CPopupWndFactory& f) {
                     return f.ShowGroupMessagePopup(text("긴급"), QStringLiteral("/g/2.rgb"),
                                                    true);
                 },
                 14, 14, 0, "긴급", kStatusArea},
        KindCase{"ReadConfirm",
                 [](CPopupWndFactory& f) {
                     return f.ShowReadConfirmPopup(QStringLiteral("kim"),
                                                   text("쪽지를 김철수 님이 수신확인 하였습니다."));
                 },
                 9, 9, kOwnShowSeconds, "쪽지를 김철수 님이 수신확인 하였습니다.", kStatusArea},
        KindCase{"SystemNoticeOwnTime",
                 [](CPopupWndFactory& f) {
                     PopupFactory::SystemNotice n;
                     n.text = text("점검 안내");
                     n.target = QStringLiteral("http://notice.example/");
                     n.seconds = 11;
                     return f.ShowSystemNotifyPopup(n);
                 },
                 5, 6, 11, "점검 안내", kStatusArea},
        KindCase{"SystemNoticeUserTime",
                 [](CPopupWndFactory& f) {
                     PopupFactory::SystemNotice n;
                     n.text = text("점검 안내");
                     n.seconds = 11;
                     n.useDefaultTime = true;
                     return f.ShowSystemNotifyPopup(n);
                 },
                 5, 6, kOwnShowSeconds, "점검 안내", kStatusArea},
        KindCase{"SystemNoticeThatStays",
                 [](CPopupWndFactory& f) {
                     PopupFactory::SystemNotice n;
                     n.text = text("점검 안내");
                     return f.ShowSystemNotifyPopup(n);
                 },
                 5, 6, 0, "점검 안내", kStatusArea},
        KindCase{"Text",
                 [](CPopupWndFactory& f) { return f.ShowTextPopup(text("알림 문구")); }, 5, 5, 0,
                 "알림 문구", kStatusArea},
        KindCase{"Upgrade", [](CPopupWndFactory& f) { return f.ShowUpgradePopup(); }, 4, 4, 0,
                 "메신저가 업그레이드 되었습니다. 메신저를 새 버전으로 업그레이드 받으세요!",
                 kStatusArea}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(PopupKindsTest, ASystemNoticeOfTwoLinesReadsFromTheLeftAndOfOneLineCentred) {
    PopupFactory::SystemNotice notice;
    notice.text = text("점검 안내\r\n오늘 밤 10시");
    CPopupWnd* twoLines = popupOf(factory.ShowSystemNotifyPopup(notice));
    notice.text = text("점검 안내");
    CPopupWnd* oneLine = popupOf(factory.ShowSystemNotifyPopup(notice));
    ASSERT_NE(twoLines, nullptr);
    ASSERT_NE(oneLine, nullptr);
    EXPECT_EQ(twoLines->StatusAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(oneLine->StatusAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The server's line end breaks the line, short as the first one is.
    const auto* lines = twoLines->findChild<PopupStatusText*>(QStringLiteral("status_text"));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->LineCount(), 2);
    notice.text = text("점검\n안내\n오늘");
    const CPopupWnd* threeLines = popupOf(factory.ShowSystemNotifyPopup(notice));
    ASSERT_NE(threeLines, nullptr);
    EXPECT_EQ(threeLines->findChild<PopupStatusText*>(QStringLiteral("status_text"))->LineCount(),
              3);
}

// --- clicks -----------------------------------------------------------------------

TEST_F(PopupKindsTest, ACloseAreaClickLetsEveryKindButTheUpgradeGoAtOnce) {
    const std::vector<WindowHandle> shown{
        factory.ShowLoginPopup(text("홍길동 님이 로그인 하였습니다."), QStringLiteral("hong")),
        factory.ShowWhisperPopup(text("대화 요청"), {}),
        factory.ShowGroupMessagePopup(text("주간 회의"), QStringLiteral("/g/1.rgb"), false),
        factory.ShowReadConfirmPopup(QStringLiteral("kim"), text("수신확인")),
        factory.ShowSystemNotifyPopup(pageNotice(text("점검"), QStringLiteral("http://n.example/"))),
        factory.ShowTextPopup(text("알림"))};
    for (const WindowHandle handle : shown) {
        QPointer<CPopupWnd> popup = popupOf(handle);
        ASSERT_NE(popup, nullptr);
        slideIn();
        click(popup, kCloseArea);
        EXPECT_TRUE(popup->IsActivated());
        EXPECT_TRUE(goneAfter(popup, 100)) << factory.KindOf(handle);
    }
    EXPECT_TRUE(actions.chats.isEmpty());
    EXPECT_TRUE(actions.groupMessages.isEmpty());
    EXPECT_TRUE(actions.pages.isEmpty());
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(PopupKindsTest, ALoginNoticeClickedOpensAChatWithThatUser) {
    QPointer<CPopupWnd> popup = popupOf(
        factory.ShowLoginPopup(text("홍길동 님이 로그인 하였습니다."), QStringLiteral("hong")));
    ASSERT_NE(popup, nullptr);
    click(popup, QPoint(40, 58));
    EXPECT_TRUE(actions.chats.isEmpty()) << "the picture beside the text is no link";
    click(popup, kLoginStatusText);
    EXPECT_EQ(actions.chats, QStringList{QStringLiteral("hong")});
    EXPECT_TRUE(popup->IsActivated());
    click(popup, kLoginStatusText);
    EXPECT_EQ(actions.chats.size(), 1) << "an acted-on popup takes no more clicks";
    EXPECT_TRUE(goneAfter(popup, 100));
}

TEST_F(PopupKindsTest, AChatRequestClickedBringsBackItsChatWindow) {
    QWidget chat;
    struct Target : platform::MessageTarget {
        std::intptr_t handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override {
            return 0;
        }
    } target;
    platform::WindowAdapter adapter(chat, target, QStringLiteral("Tessaly_WhisperFrame"));
    chat.resize(200, 150);
    chat.showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(chat.isMinimized());
    QPointer<CWhisperPopupWnd> popup = popupOf<CWhisperPopupWnd>(
        factory.ShowWhisperPopup(text("대화 요청"), adapter.handle()));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->ChatWindow(), adapter.handle());
    click(popup, kStatusText);
    EXPECT_FALSE(chat.isMinimized());
    EXPECT_TRUE(chat.isVisible());
    EXPECT_TRUE(popup->IsActivated());
    EXPECT_TRUE(goneAfter(popup, 100));
}

TEST_F(PopupKindsTest, AChatRequestWhoseWindowIsGoneOnlyGoes) {
    auto chat = std::make_unique<QWidget>();
    struct Target : platform::MessageTarget {
        std::intptr_t handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override {
            return 0;
        }
    } target;
    auto adapter = std::make_unique<platform::WindowAdapter>(*chat, target,
                                                             QStringLiteral("Tessaly_WhisperFrame"));
    const WindowHandle window = adapter->handle();
    QPointer<CPopupWnd> popup = popupOf(factory.ShowWhisperPopup(text("대화 요청"), window));
    adapter.reset();
    chat.reset();
    ASSERT_NE(popup, nullptr);
    click(popup, kStatusText);
    EXPECT_TRUE(popup->IsActivated());
    EXPECT_TRUE(goneAfter(popup, 100));
}

TEST_F(PopupKindsTest, AGroupMessageClickedOpensItsReadingWindowOwnedByThePopup) {
    QPointer<CGroupMessagePopupWnd> popup = popupOf<CGroupMessagePopupWnd>(
        factory.ShowGroupMessagePopup(text("주간 회의"), QStringLiteral("/g/1.rgb"), false));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->FilePath(), QStringLiteral("/g/1.rgb"));
    click(popup, kStatusText);
    EXPECT_EQ(actions.groupMessages, QStringList{QStringLiteral("/g/1.rgb")});
    ASSERT_EQ(actions.boxOwners.size(), 1);
    EXPECT_EQ(actions.boxOwners[0].data(), popup.data());
    EXPECT_TRUE(goneAfter(popup, 100));
}

struct NoticeClickCase {
    const char* name;
    const char* target;
    bool script;
    QStringList arguments;
    int width;
    int height;
    QStringList pages;
    QStringList scripts;
};

class PopupKindsNoticeClickTest : public PopupKindsTest,
                                  public testing::WithParamInterface<NoticeClickCase> {};

TEST_P(PopupKindsNoticeClickTest, ANoticeClickedCallsItsScriptOrOpensItsPage) {
    const NoticeClickCase& c = GetParam();
    actions.declared = {QStringLiteral("CountSet")};
    PopupFactory::SystemNotice notice;
    notice.text = text("새 글");
    notice.target = QString::fromUtf8(c.target);
    notice.script = c.script;
    notice.scriptArguments = c.arguments;
    notice.width = c.width;
    notice.height = c.height;
    QPointer<CPopupWnd> popup = popupOf(factory.ShowSystemNotifyPopup(notice));
    ASSERT_NE(popup, nullptr);
    click(popup, kStatusText);
    EXPECT_EQ(actions.pages, c.pages);
    EXPECT_EQ(actions.scripts, c.scripts);
    EXPECT_TRUE(popup->IsActivated());
    EXPECT_TRUE(goneAfter(popup, 100)) << "the notice goes whatever its target did";
}

INSTANTIATE_TEST_SUITE_P(
    Targets, PopupKindsNoticeClickTest,
    testing::Values(
        NoticeClickCase{"SizedPage", "http://n.example/a", false, {}, 640, 480,
                        {"http://n.example/a 640x480"}, {}},
        // The program opens a page without a size maximised.
        NoticeClickCase{"PageWithoutWidth", "http://n.example/a", false, {}, 0, 480,
                        {"http://n.example/a 0x480"}, {}},
        NoticeClickCase{"NoAddress", "", false, {}, 640, 480, {}, {}},
        NoticeClickCase{"Script", "CountSet", true, {"mail", "3"}, 0, 0, {},
                        {"CountSet(mail,3)"}},
        // The page refuses it; the popup still goes.
        NoticeClickCase{"UndeclaredScript", "Other", true, {"x"}, 0, 0, {}, {"Other(x)"}}),
    [](const testing::TestParamInfo<NoticeClickCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(PopupKindsTest, ReadConfirmationAndTextClickedOnlyGo) {
    QPointer<CMFReadConfirmPopupWnd> read = popupOf<CMFReadConfirmPopupWnd>(
        factory.ShowReadConfirmPopup(QStringLiteral("kim"), text("수신확인")));
    QPointer<CPopupWnd> plain = popupOf(factory.ShowTextPopup(text("알림")));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(read->KeptText(), QStringLiteral("kim"));
    click(read, kStatusText);
    click(plain, kStatusText);
    EXPECT_TRUE(read->IsActivated());
    EXPECT_TRUE(plain->IsActivated());
    EXPECT_TRUE(goneAfter(read, 100));
    EXPECT_TRUE(plain.isNull());
    EXPECT_TRUE(actions.chats.isEmpty());
    EXPECT_TRUE(prompts.requests().isEmpty());
}

// --- the upgrade notice ---------------------------------------------------------

TEST_F(PopupKindsTest, TheUpgradeNoticeAnsweredNoStaysAsItWas) {
    const WindowHandle handle = factory.ShowUpgradePopup();
    QPointer<CPopupWnd> popup = popupOf(handle);
    ASSERT_NE(popup, nullptr);
    slideIn();
    prompts.queueAnswer(platform::PromptAnswer::No);
    click(popup, kStatusText);
    ASSERT_EQ(prompts.requests().size(), 1);
    const platform::PromptRequest asked = prompts.requests()[0];
    EXPECT_EQ(asked.text, text("메신저가 업그레이드 되었습니다.\r\n업그레이드를 위해서는 메신저를 "
                               "종료하셔야 합니다.\r\n\r\n메신저를 종료하시겠습니까?"));
    EXPECT_EQ(asked.caption, CQuarrowMessengerApp::Instance().GetAppName());
    EXPECT_EQ(asked.buttons, platform::PromptButtons::YesNo);
    EXPECT_EQ(asked.icon, platform::PromptIcon::Question);
    EXPECT_EQ(asked.owner, &actions.mainWindow);
    EXPECT_FALSE(popup->IsActivated());
    EXPECT_FALSE(popup->IsLinkLookShown());
    EXPECT_EQ(popup->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(actions.exits, 0);
    EXPECT_FALSE(goneAfter(popup, 60 * 1000));
    EXPECT_TRUE(factory.IsUpgradePopupOpen());
}

TEST_F(PopupKindsTest, TheUpgradeNoticeCloseAreaOnlyTellsHowToCloseIt) {
    QPointer<CPopupWnd> popup = popupOf(factory.ShowUpgradePopup());
    ASSERT_NE(popup, nullptr);
    slideIn();
    click(popup, kCloseArea);
    ASSERT_EQ(prompts.requests().size(), 1);
    const platform::PromptRequest told = prompts.requests()[0];
    EXPECT_EQ(told.text, text("알림창을 닫으시려면 메신저를 최신 버전으로 업그레이드하여 주세요!"));
    EXPECT_EQ(told.icon, platform::PromptIcon::Information);
    EXPECT_EQ(told.owner, popup.data());
    EXPECT_FALSE(popup->IsActivated());
    EXPECT_FALSE(goneAfter(popup, 60 * 1000));
}

TEST_F(PopupKindsTest, TheUpgradeNoticeAnsweredYesExitsForTheNewVersionAndGoes) {
    const WindowHandle handle = factory.ShowUpgradePopup();
    EXPECT_EQ(factory.ShowUpgradePopup(), handle) << "one upgrade notice at a time";
    QPointer<CPopupWnd> popup = popupOf(handle);
    ASSERT_NE(popup, nullptr);
    prompts.queueAnswer(platform::PromptAnswer::Yes);
    click(popup, kStatusText);
    EXPECT_EQ(actions.exits, 1);
    EXPECT_TRUE(popup->IsActivated());
    EXPECT_TRUE(goneAfter(popup, 100));
    EXPECT_FALSE(factory.IsUpgradePopupOpen());
    EXPECT_NE(factory.ShowUpgradePopup(), handle);
}

TEST_F(PopupKindsTest, WithoutTheProgramsActionsAClickOnlyLetsThePopupGo) {
    factory.SetKindActions(nullptr);
    QPointer<CPopupWnd> login = popupOf(
        factory.ShowLoginPopup(text("홍길동 님이 로그인 하였습니다."), QStringLiteral("hong")));
    QPointer<CPopupWnd> group = popupOf(
        factory.ShowGroupMessagePopup(text("주간 회의"), QStringLiteral("/g/1.rgb"), false));
    ASSERT_NE(login, nullptr);
    ASSERT_NE(group, nullptr);
    click(login, kLoginStatusText);
    click(group, kStatusText);
    EXPECT_TRUE(goneAfter(login, 100));
    EXPECT_TRUE(group.isNull());
    EXPECT_TRUE(actions.chats.isEmpty());
    EXPECT_TRUE(actions.groupMessages.isEmpty());
}

// --- pictures -------------------------------------------------------------------

TEST_F(PopupKindsTest, EveryKindDrawsItsBackgroundAndText) {
    struct Shown {
        const char* file;
        WindowHandle handle;
    };
    PopupFactory::SystemNotice notice;
    notice.text = text("점검 안내\r\n오늘 밤 10시부터");
    const std::vector<Shown> shown{
        {"popup-login.png",
         factory.ShowLoginPopup(text("홍길동 님이 로그인 하였습니다."), QStringLiteral("hong"))},
        {"popup-whisper.png", factory.ShowWhisperPopup(text("대화 요청을 받았습니다."), {})},
        {"popup-group-message.png",
         factory.ShowGroupMessagePopup(text("주간 회의"), QStringLiteral("/g/1.rgb"), false)},
        {"popup-read-confirm.png", factory.ShowReadConfirmPopup(QStringLiteral("kim"),
                                                                text("수신확인 하였습니다."))},
        {"popup-system-notice.png", factory.ShowSystemNotifyPopup(notice)},
        {"popup-text.png", factory.ShowTextPopup(text("알림 문구"))},
        {"popup-upgrade.png", factory.ShowUpgradePopup()}};
    QImage loginPicture;
    QImage notePicture;
    for (const Shown& s : shown) {
        CPopupWnd* popup = popupOf(s.handle);
        ASSERT_NE(popup, nullptr) << s.file;
        slideIn();
        const QImage picture = popup->grab().toImage();
        ASSERT_EQ(picture.size(), QSize(200, 100)) << s.file;
        EXPECT_TRUE(picture.save(
            test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR), QString::fromLatin1(s.file))));
        // The text is drawn over the background in its area.
        const QRgb background = picture.pixel(2, 98);
        bool textDrawn = false;
        const QRect area = popup->KindIndex() == 2 ? kLoginStatusArea : kStatusArea;
        for (int y = area.top(); y <= area.bottom() && !textDrawn; ++y)
            for (int x = area.left(); x <= area.right() && !textDrawn; ++x)
                textDrawn = qGray(picture.pixel(x, y)) < 60 && qGray(background) > 60;
        EXPECT_TRUE(textDrawn) << s.file;
        if (popup->KindIndex() == 2)
            loginPicture = picture;
        else if (notePicture.isNull())
            notePicture = picture;
    }
    // The login popup has a background of its own.
    EXPECT_NE(loginPicture.pixel(40, 58), notePicture.pixel(40, 58));
}

}  // namespace
