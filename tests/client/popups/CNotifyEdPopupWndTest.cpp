// The alert popup on the popup factory and the shipped popup skin, routed by
// the program's alert routes with the alert windows replaced by a recording
// opener: the data file of every alert, the texts by count and category,
// the category answer, the clicks that open the alert window or hand the
// alerts to the list, the close question and the popup's own picture.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "client/messages/NotifyEdMessages.h"
#include "client/popups/CNotifyEdPopupWnd.h"
#include "client/popups/CPopupWndFactory.h"
#include "client/popups/NotifyEdPopupRoutes.h"
#include "client/popups/NotifyEdWindowOpener.h"
#include "client/popups/PopupFactory.h"
#include "client/popups/PopupMessages.h"
#include "client/transfer/archive/CNotifyEdMD.h"
#include "core/CDBEmulator.h"
#include "core/CIniWriter.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/CUtil.h"
#include "core/ClientSettings.h"
#include "platform/Clock.h"
#include "platform/MessageDispatcher.h"
#include "platform/ScriptedPrompt.h"
#include "platform/TimerSource.h"
#include "platform/ui/WindowAdapter.h"
#include "tests/client/popups/FavoriteFolder.h"
#include "tests/support/PicturePath.h"

using platform::WindowHandle;

namespace {

constexpr int kWaitMs = 5000;
const QPoint kStatusText{100, 58};
const QPoint kCloseArea{188, 12};

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The alert windows as the popup opens them: every call noted, each one
// answering a window or failing with a text.
class RecordingOpener : public NotifyEdWindowOpener {
public:
    WindowHandle OpenAlertWindow(int kindIndex, const QString& path, QString& failure) override {
        windows.push_back({kindIndex, path});
        return answer(failure);
    }
    WindowHandle OpenAlertListWindow(const NotifyEdItemList& alerts, QString& failure) override {
        lists.push_back(alerts);
        return answer(failure);
    }

    std::vector<std::pair<int, QString>> windows;
    std::vector<NotifyEdItemList> lists;
    QString failureText;

private:
    WindowHandle answer(QString& failure) {
        if (!failureText.isEmpty()) {
            failure = failureText;
            return {};
        }
        return WindowHandle(0x01000042u);
    }
};

// A window of the alert list's class that keeps what it is given.
class FakeAlertList : public platform::MessageTarget {
public:
    FakeAlertList()
        : adapter(window, *this, QString::fromLatin1(kNotifyEdListWindowClass)) {}
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t,
                                std::intptr_t lParam) override {
        if (message == UM_ADD_NOTIFY_ED_ITEMS)
            added.push_back(*reinterpret_cast<const NotifyEdItemList*>(lParam));
        return 0;
    }
    QWidget window;
    platform::WindowAdapter adapter;
    std::vector<NotifyEdItemList> added;
};

class CNotifyEdPopupWndTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(archive.isValid());
        CIniWriter(folder.configPath())
            .WriteString(QStringLiteral("MessengerAppInfo"), QStringLiteral("DEFAULT_MD_PATH"),
                         archive.path());
        CMyInfo_::SetUserId(QStringLiteral("kimmj"));
        CMyInfo_::SetDisplayNames(text("김민준"), QString());
        CDBEmulator& directory = CDBEmulator::Instance();
        directory.Clear();
        directory.SetFetchPause([](std::chrono::milliseconds) {});
        directory.AddOrganization(QStringLiteral("leesy"), QStringLiteral("D110"), {},
                                  QStringLiteral("1"), text("이서연#대리#인사팀"));
        platform::setClock(&clock);
        platform::MessageDispatcher::instance().setTimerSource(&timers);
        platform::setPrompt(&prompts);
        factory.SetNotifyEdRoutes(&routes);
        factory.Initialize();
    }
    void TearDown() override {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (dynamic_cast<CNotifyEdPopupWnd*>(window))
                delete window;
        }
        platform::setPrompt(nullptr);
        platform::MessageDispatcher::instance().setTimerSource(nullptr);
        platform::setClock(nullptr);
        CDBEmulator::Instance().SetFetchPause(nullptr);
        CDBEmulator::Instance().Clear();
        CMyInfo_::ClearAtLogout();
    }

    static PopupFactory::RelayedAlert alert(const char* content, const char* category = "",
                                            int showSeconds = 0) {
        PopupFactory::RelayedAlert a;
        a.field1 = QStringLiteral("EP");
        a.field2 = QStringLiteral("APPROVAL");
        a.senderId = QStringLiteral("leesy");
        a.sendTime = QStringLiteral("1798531200");
        a.content = text(content);
        a.link = QStringLiteral("http://board.example/1");
        a.showSeconds = showSeconds;
        a.category = text(category);
        return a;
    }
    void categorised(bool byCategory) {
        ASSERT_TRUE(CDBEmulator::Instance().AddConfigurationInfo(
            QStringLiteral("MESSAGE_CATEGORY:") +
            (byCategory ? QStringLiteral("Y") : QStringLiteral("N"))));
    }
    CNotifyEdPopupWnd* popupOf(WindowHandle handle) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* popup = dynamic_cast<CNotifyEdPopupWnd*>(window);
            if (popup && popup->handle() == handle)
                return popup;
        }
        return nullptr;
    }
    // The popup of `count` staying alerts of one category, gathered by the factory.
    CNotifyEdPopupWnd* gathered(int count, const char* category = "결재") {
        WindowHandle first;
        for (int i = 0; i < count; ++i) {
            const QByteArray content = "alert " + QByteArray::number(i + 1);
            const WindowHandle handle = factory.ShowNotifyEdPopup(alert(content.constData(), category));
            if (i == 0)
                first = handle;
            EXPECT_EQ(handle, first);
        }
        return popupOf(first);
    }
    void click(CNotifyEdPopupWnd* popup, QPoint point) {
        QTest::mouseClick(popup, Qt::LeftButton, {}, point);
    }

    FavoriteFolder folder;
    QTemporaryDir archive;
    platform::ManualClock clock{QDateTime(QDate(2026, 12, 29), QTime(9, 30, 0))};
    platform::ManualTimerSource timers{clock};
    platform::ScriptedPrompt prompts;
    CPopupWndFactory::ScreenGeometry screen{{0, 0, 1024, 768}, {0, 0, 1024, 738}};
    CPopupWndFactory factory{[this] { return screen; }};
    RecordingOpener opener;
    NotifyEdPopupRoutes routes{factory, opener};
};

TEST_F(CNotifyEdPopupWndTest, EveryAlertIsWrittenAndReadsBackFromItsFile) {
    CNotifyEdPopupWnd* popup = gathered(2);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->Alerts().size(), 2);
    const _tagNotifyEdItem& first = popup->Alerts()[0];
    const _tagNotifyEdItem& second = popup->Alerts()[1];
    EXPECT_EQ(first.m_strSenderName, text("이서연"));
    EXPECT_EQ(first.m_strContent, QStringLiteral("alert 1"));
    EXPECT_EQ(first.m_strCategory, text("결재"));
    EXPECT_EQ(first.m_strSendTime, QStringLiteral("1798531200"));
    EXPECT_EQ(first.m_strLink, QStringLiteral("http://board.example/1"));
    // Written within the same second, the two files still differ.
    EXPECT_NE(first.m_strFilePath, second.m_strFilePath);
    for (const _tagNotifyEdItem& item : popup->Alerts()) {
        ASSERT_TRUE(QFile::exists(item.m_strFilePath)) << item.m_strFilePath.toStdString();
        EXPECT_TRUE(item.m_strFilePath.endsWith(QStringLiteral("x.ed")));
        CNotifyEdMD read(item.m_strFilePath);
        EXPECT_EQ(read.GetAlertText1(), QStringLiteral("EP"));
        EXPECT_EQ(read.GetAlertText2(), QStringLiteral("APPROVAL"));
        EXPECT_EQ(read.GetSenderId(), QStringLiteral("leesy"));
        EXPECT_EQ(read.GetSenderName(), text("이서연"));
        EXPECT_EQ(read.GetSentTime(), QStringLiteral("1798531200"));
        EXPECT_EQ(read.GetAlertBody(), item.m_strContent);
        EXPECT_EQ(read.GetLink(), item.m_strLink);
        EXPECT_EQ(read.GetCategory(), text("결재"));
    }
}

struct TextCase {
    const char* name;
    int count;
    bool byCategory;
    const char* shown;
    Qt::Alignment alignment;
};

class CNotifyEdPopupWndTextTest : public CNotifyEdPopupWndTest,
                                  public testing::WithParamInterface<TextCase> {};

TEST_P(CNotifyEdPopupWndTextTest, TheTextTellsOfWhatThePopupHolds) {
    const TextCase& c = GetParam();
    categorised(c.byCategory);
    CNotifyEdPopupWnd* popup = gathered(c.count);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Text(), text(c.shown));
    EXPECT_EQ(popup->StatusText(), text(c.shown));
    EXPECT_EQ(popup->StatusAlignment() & Qt::AlignHorizontal_Mask, c.alignment);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, CNotifyEdPopupWndTextTest,
    testing::Values(
        // The first alert shows the popup text it came with, left-aligned.
        TextCase{"One", 1, false, "이서연 님으로부터 알림 메세지가 도착하였습니다.", Qt::AlignLeft},
        TextCase{"OneByCategory", 1, true, "이서연 님으로부터 알림 메세지가 도착하였습니다.",
                 Qt::AlignLeft},
        TextCase{"Two", 2, false, "2 건의 알림 메세지가 있습니다.", Qt::AlignHCenter},
        TextCase{"TwoByCategory", 2, true, "2 건의 결재 알림 메세지가 있습니다.", Qt::AlignHCenter},
        TextCase{"Three", 3, false, "3 건의 알림 메세지가 있습니다.", Qt::AlignHCenter},
        TextCase{"ThreeByCategory", 3, true, "3 건의 결재 알림 메세지가 있습니다.",
                 Qt::AlignHCenter}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(CNotifyEdPopupWndTest, ARefreshedSingleAlertShowsItsContent) {
    CNotifyEdPopupWnd* popup = gathered(1);
    ASSERT_NE(popup, nullptr);
    popup->UpdateText();
    EXPECT_EQ(popup->Text(), QStringLiteral("alert 1"));
}

TEST_F(CNotifyEdPopupWndTest, ByCategoryEachCategoryGathersInAPopupOfItsOwn) {
    categorised(true);
    const WindowHandle approval = factory.ShowNotifyEdPopup(alert("a", "결재"));
    const WindowHandle notice = factory.ShowNotifyEdPopup(alert("b", "공지"));
    EXPECT_EQ(factory.ShowNotifyEdPopup(alert("c", "결재")), approval);
    EXPECT_EQ(factory.ShowNotifyEdPopup(alert("d", "공지")), notice);
    ASSERT_NE(approval, notice);
    EXPECT_EQ(routes.CategoryOf(approval), text("결재"));
    EXPECT_EQ(routes.CategoryOf(notice), text("공지"));
    EXPECT_EQ(popupOf(approval)->Text(), text("2 건의 결재 알림 메세지가 있습니다."));
    EXPECT_EQ(popupOf(notice)->Text(), text("2 건의 공지 알림 메세지가 있습니다."));
}

TEST_F(CNotifyEdPopupWndTest, TheCategoryAnswerFitsItsBufferAndNeverCutsACharacter) {
    // 130 two-byte characters: 260 bytes, of which 129 whole characters fit.
    const QString longCategory(130, QChar(0xAC00));
    PopupFactory::RelayedAlert a = alert("a");
    a.category = longCategory;
    const WindowHandle popup = factory.ShowNotifyEdPopup(a);
    QByteArray buffer(CNotifyEdPopupWnd::kCategoryBufferSize + 1, '\0');
    EXPECT_EQ(platform::sendMessage(popup, UM_GET_NOTIFY_ED_CATEGORY, 0,
                                    reinterpret_cast<std::intptr_t>(buffer.data())),
              0);
    EXPECT_EQ(qstrlen(buffer.constData()), 258u);
    EXPECT_EQ(routes.CategoryOf(popup), longCategory.left(129));
}

TEST_F(CNotifyEdPopupWndTest, OneStayingAlertClickedOpensItsAlertWindow) {
    CNotifyEdPopupWnd* popup = gathered(1);
    ASSERT_NE(popup, nullptr);
    const QString path = popup->Alerts()[0].m_strFilePath;
    click(popup, kStatusText);
    ASSERT_EQ(opener.windows.size(), 1u);
    EXPECT_EQ(opener.windows[0], std::make_pair(kNotifyEdKindStaying, path));
    EXPECT_TRUE(opener.lists.empty());
    EXPECT_TRUE(popup->IsActivated());
    EXPECT_TRUE(popup->IsCloseTimerArmed());
    EXPECT_TRUE(popup->Alerts().isEmpty());
    EXPECT_EQ(routes.CategoryOf(popup->handle()), QString());
    // The popup goes 100 ms later; the file stays.
    QPointer<CNotifyEdPopupWnd> watched = popup;
    timers.advance(100);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            timers.advance(30);
            return watched.isNull();
        },
        kWaitMs));
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(CNotifyEdPopupWndTest, ATimedAlertClickedOpensItsAlertWindowAsKindEleven) {
    const WindowHandle handle = factory.ShowNotifyEdPopup(alert("a", "", 7));
    CNotifyEdPopupWnd* popup = popupOf(handle);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->KindIndex(), kNotifyEdKindTimed);
    // A timed alert never joins another popup.
    EXPECT_NE(factory.ShowNotifyEdPopup(alert("b", "", 7)), handle);
    click(popup, kStatusText);
    ASSERT_EQ(opener.windows.size(), 1u);
    EXPECT_EQ(opener.windows[0].first, kNotifyEdKindTimed);
    EXPECT_EQ(opener.windows[0].second, popup->Alerts()[0].m_strFilePath);
    EXPECT_TRUE(popup->IsCloseTimerArmed());
}

TEST_F(CNotifyEdPopupWndTest, ThreeAlertsClickedGoToANewAlertList) {
    CNotifyEdPopupWnd* popup = gathered(3);
    ASSERT_NE(popup, nullptr);
    const NotifyEdItemList held = popup->Alerts();
    click(popup, kStatusText);
    EXPECT_TRUE(opener.windows.empty());
    ASSERT_EQ(opener.lists.size(), 1u);
    EXPECT_EQ(opener.lists[0], held);
    EXPECT_TRUE(popup->Alerts().isEmpty());
}

TEST_F(CNotifyEdPopupWndTest, ThreeAlertsClickedWithTheListOpenJoinThatList) {
    CNotifyEdPopupWnd* popup = gathered(3);
    ASSERT_NE(popup, nullptr);
    const NotifyEdItemList held = popup->Alerts();
    FakeAlertList list;
    click(popup, kStatusText);
    ASSERT_EQ(list.added.size(), 1u);
    EXPECT_EQ(list.added[0], held);
    EXPECT_TRUE(opener.windows.empty());
    EXPECT_TRUE(opener.lists.empty());
}

TEST_F(CNotifyEdPopupWndTest, WithTheListOpenAStayingAlertGoesStraightToIt) {
    FakeAlertList list;
    EXPECT_FALSE(factory.ShowNotifyEdPopup(alert("straight", "결재")));
    EXPECT_EQ(factory.PopupCount(), 0);
    ASSERT_EQ(list.added.size(), 1u);
    ASSERT_EQ(list.added[0].size(), 1);
    const _tagNotifyEdItem& item = list.added[0][0];
    EXPECT_EQ(item.m_strContent, QStringLiteral("straight"));
    EXPECT_EQ(item.m_strSenderName, text("이서연"));
    EXPECT_EQ(CNotifyEdMD(item.m_strFilePath).GetAlertBody(), QStringLiteral("straight"));
}

TEST_F(CNotifyEdPopupWndTest, AWindowThatCannotOpenLeavesItsTextInThePopup) {
    opener.failureText = text("알림 메세지를 읽을 수 없습니다. 알림 메세지 수신이 실패하였습니다.");
    CNotifyEdPopupWnd* popup = gathered(1);
    ASSERT_NE(popup, nullptr);
    click(popup, kStatusText);
    EXPECT_EQ(popup->Text(), opener.failureText);
}

TEST_F(CNotifyEdPopupWndTest, ClosingOneAlertAsksNothing) {
    CNotifyEdPopupWnd* popup = gathered(1);
    ASSERT_NE(popup, nullptr);
    click(popup, kCloseArea);
    EXPECT_TRUE(prompts.requests().isEmpty());
    EXPECT_TRUE(popup->IsActivated());
    EXPECT_TRUE(popup->IsCloseTimerArmed());
    EXPECT_TRUE(opener.windows.empty());
}

TEST_F(CNotifyEdPopupWndTest, ClosingSeveralAlertsAsksAndNoKeepsThePopup) {
    CNotifyEdPopupWnd* popup = gathered(2);
    ASSERT_NE(popup, nullptr);
    prompts.queueAnswer(platform::PromptAnswer::No);
    click(popup, kCloseArea);
    ASSERT_EQ(prompts.requests().size(), 1);
    const platform::PromptRequest question = prompts.requests()[0];
    EXPECT_EQ(question.caption, CQuarrowMessengerApp::Instance().GetAppName());
    EXPECT_EQ(question.text, text("2 건의 알림 메세지가 있습니다.\r\n\r\n수신된 메세지를 확인하지 "
                                  "않으시고 팝업창을 닫으시겠습니까?"));
    EXPECT_EQ(question.icon, platform::PromptIcon::Question);
    EXPECT_EQ(question.buttons, platform::PromptButtons::YesNo);
    EXPECT_FALSE(popup->IsActivated());
    EXPECT_FALSE(popup->IsCloseTimerArmed());
    EXPECT_EQ(popup->Alerts().size(), 2);

    prompts.queueAnswer(platform::PromptAnswer::Yes);
    click(popup, kCloseArea);
    EXPECT_EQ(prompts.requests().size(), 2);
    EXPECT_TRUE(popup->IsActivated());
    EXPECT_TRUE(popup->IsCloseTimerArmed());
    EXPECT_TRUE(opener.windows.empty());
    EXPECT_TRUE(opener.lists.empty());
}

TEST_F(CNotifyEdPopupWndTest, APictureOfItsOwnOrTheSkinsWhenItIsMissing) {
    // The alert's own picture lies beside the program's skins, which only
    // the user who built the program can write to.
    if (!QFileInfo(CUtil::GetModuleFolder() + QStringLiteral("Skins")).isWritable())
        GTEST_SKIP() << "the program folder's skins are not writable for this user";
    // A picture number no other test uses, beside the skins.
    const int number = 9000 + int(QCoreApplication::applicationPid() % 1000);
    const QString picture =
        CUtil::GetModuleFolder() + QStringLiteral("Skins/MessageDialogED%1.bmp").arg(number);
    QImage own(200, 100, QImage::Format_RGB32);
    own.fill(QColor(0, 128, 0));
    ASSERT_TRUE(own.save(picture, "BMP"));
    PopupFactory::RelayedAlert a = alert("own");
    a.pictureIndex = number;
    CNotifyEdPopupWnd* withOwn = popupOf(factory.ShowNotifyEdPopup(a));
    a.pictureIndex = number + 1000;
    a.showSeconds = 5;
    CNotifyEdPopupWnd* missing = popupOf(factory.ShowNotifyEdPopup(a));
    a.pictureIndex = CNotifyEdPopupWnd::kNoPicture;
    CNotifyEdPopupWnd* none = popupOf(factory.ShowNotifyEdPopup(a));
    QFile::remove(picture);
    ASSERT_TRUE(withOwn && missing && none);
    EXPECT_TRUE(withOwn->ShowsOwnPicture());
    EXPECT_FALSE(missing->ShowsOwnPicture());
    EXPECT_FALSE(none->ShowsOwnPicture());
    for (int i = 0; i < 40; ++i)
        timers.advance(15);
    ASSERT_EQ(withOwn->Opacity(), 100);
    const QImage shownOwn = withOwn->grab().toImage();
    const QImage shownSkin = missing->grab().toImage();
    shownSkin.save(test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR),
                                     QStringLiteral("alert_popup.png")));
    EXPECT_EQ(QColor(shownOwn.pixel(100, 10)), QColor(0, 128, 0));
    EXPECT_EQ(shownSkin.pixel(100, 10), none->grab().toImage().pixel(100, 10));
    EXPECT_NE(QColor(shownSkin.pixel(100, 10)), QColor(0, 128, 0));
}

}  // namespace
