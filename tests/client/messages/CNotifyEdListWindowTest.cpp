// The alert list window offscreen: found by its class, rows of the alerts
// it was opened with and of those added later, newest on top and coloured
// until opened, the content shortened, opening a row in an alert window
// (also one whose file is gone), and a picture of it.
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "client/messages/AlertWindows.h"
#include "client/messages/CNotifyEdFrameWnd.h"
#include "client/messages/CNotifyEdListFrameWnd.h"
#include "client/messages/CNotifyEdListView.h"
#include "client/messages/CNotifyEdView.h"
#include "client/messages/NotifyEdMessages.h"
#include "controls/CHeaderCtrlEx.h"
#include "platform/ui/WindowAdapter.h"
#include "tests/client/messages/AlertTestSupport.h"
#include "tests/client/messages/MessagesTestSupport.h"
#include "tests/support/PicturePath.h"

namespace {

using alerttest::Alert;
using alerttest::u;

class CNotifyEdListWindowTest : public notetest::NoteWindowTest {
protected:
    void SetUp() override {
        notetest::NoteWindowTest::SetUp();
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("EDoc")));
    }
    void TearDown() override {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (dynamic_cast<CJSkinFrameWnd*>(window) != nullptr)
                delete window;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        notetest::NoteWindowTest::TearDown();
    }

    // An alert and its file, as the popup hands it over.
    _tagNotifyEdItem Item(const char* sender, const char* content, const QString& sendTime) {
        Alert alert;
        alert.senderName = u(sender);
        alert.content = u(content);
        alert.sendTime = sendTime;
        const QString path = alerttest::WriteAlert(
            folder.filePath(QStringLiteral("EDoc")) + u'/', alert, ++seconds);
        return {alert.senderName, path, alert.content, alert.category, alert.sendTime, alert.link};
    }
    CNotifyEdListFrameWnd* Open(const NotifyEdItemList& alerts) {
        AlertWindowFailure failure;
        CNotifyEdListFrameWnd* window = OpenNotifyEdListWindow(alerts, failure);
        if (window == nullptr) {
            ADD_FAILURE() << failure.Text().toStdString();
            return nullptr;
        }
        return QTest::qWaitForWindowExposed(window) ? window : nullptr;
    }
    static CNotifyEdListView& ViewOf(CNotifyEdListFrameWnd* window) { return *window->GetView(); }
    static QStringList Column(CNotifyEdListView& view, int column) {
        QStringList texts;
        for (int row = 0; row < view.List().GetItemCount(); ++row)
            texts << view.List().GetItemText(row, column);
        return texts;
    }
    static bool IsColoured(CNotifyEdListView& view, int row) {
        return view.List().GetColors().BackgroundAt(row, 0) == CNotifyEdListView::kUnreadColor;
    }
    static void Select(CNotifyEdListView& view, int row) {
        view.List().setCurrentIndex(view.List().Rows().index(row, 0));
    }
    static CNotifyEdFrameWnd* AlertWindow() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* alert = dynamic_cast<CNotifyEdFrameWnd*>(window); alert && alert->isVisible())
                return alert;
        }
        return nullptr;
    }

    quint64 seconds = 1767225600;
};

TEST_F(CNotifyEdListWindowTest, ListsTheAlertsNewestOnTopEachColouredAndIsFoundByItsClass) {
    const NotifyEdItemList alerts = {Item("결재 시스템", "첫 번째", QStringLiteral("1767225600")),
                                     Item("근태 시스템", "두 번째", QStringLiteral("1767229200"))};
    CNotifyEdListFrameWnd* window = Open(alerts);
    ASSERT_NE(window, nullptr);
    CNotifyEdListView& view = ViewOf(window);

    EXPECT_EQ(platform::WindowAdapter::findByClass(QString::fromLatin1(kNotifyEdListWindowClass)),
              window->GetWindowHandle());
    EXPECT_EQ(Column(view, CNotifyEdListView::kContent), (QStringList{u("두 번째"), u("첫 번째")}));
    EXPECT_EQ(Column(view, CNotifyEdListView::kSender),
              (QStringList{u("근태 시스템"), u("결재 시스템")}));
    EXPECT_EQ(Column(view, CNotifyEdListView::kCategory),
              (QStringList{u("전자결재"), u("전자결재")}));
    EXPECT_EQ(Column(view, CNotifyEdListView::kFilePath),
              (QStringList{alerts[1].m_strFilePath, alerts[0].m_strFilePath}));
    EXPECT_EQ(Column(view, CNotifyEdListView::kLink),
              (QStringList{alerts[1].m_strLink, alerts[0].m_strLink}));
    const QDateTime sent = QDateTime::fromSecsSinceEpoch(1767229200).toLocalTime();
    EXPECT_EQ(view.List().GetItemText(0, CNotifyEdListView::kSendTime),
              sent.toString(u("MM월 dd일 HH시 mm분")));
    EXPECT_TRUE(IsColoured(view, 0));
    EXPECT_TRUE(IsColoured(view, 1));
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(view.List().visualRect(view.List().model()->index(row, 0)).height(), 16)
            << "rows keep a list's small-image height whatever the font";
    }
    EXPECT_EQ(view.WaitingCount(), 0);
    EXPECT_EQ(window->HandedOverCount(), 0);
    EXPECT_EQ(view.InfoText(), u("최근에 수신된 알림 메세지 리스트입니다."));
}

TEST_F(CNotifyEdListWindowTest, TheColumnsHaveTheirCaptionsWidthsAndAlignments) {
    CNotifyEdListFrameWnd* window = Open({});
    ASSERT_NE(window, nullptr);
    CNotifyEdListView& view = ViewOf(window);
    const struct {
        const char* caption;
        int width;
        Qt::Alignment alignment;
    } columns[] = {
        {"구분", 50, Qt::AlignLeft},       {"내용", 200, Qt::AlignLeft},
        {"보낸사람", 80, Qt::AlignHCenter}, {"보낸시간", 130, Qt::AlignHCenter},
        {"", 0, Qt::AlignLeft},            {"", 0, Qt::AlignLeft},
    };
    ASSERT_EQ(view.List().GetColumnCount(), 6);
    EXPECT_NE(dynamic_cast<CHeaderCtrlEx*>(view.List().header()), nullptr);
    for (int column = 0; column < 6; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(view.List().Rows().headerData(column, Qt::Horizontal).toString(),
                  u(columns[column].caption));
        EXPECT_EQ(view.List().header()->sectionSize(column), columns[column].width);
        EXPECT_EQ(view.List().Rows().GetColumnAlignment(column) & Qt::AlignHorizontal_Mask,
                  columns[column].alignment);
    }
    EXPECT_EQ(view.List().selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(view.List().selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(view.List().HasCutOffCellTips());
}

TEST_F(CNotifyEdListWindowTest, AlertsAddedLaterGoOnTopColouredWithoutANewCallForAttention) {
    CNotifyEdListFrameWnd* window = Open({Item("결재 시스템", "처음", QStringLiteral("1"))});
    ASSERT_NE(window, nullptr);
    CNotifyEdListView& view = ViewOf(window);
    // Shown normally it was activated, which ended its call for attention.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_FALSE(window->IsFlashing());
    view.List().RemoveRowColor(0);

    const NotifyEdItemList later = {Item("가", "둘째", QStringLiteral("2")),
                                    Item("나", "셋째", QStringLiteral("3"))};
    EXPECT_EQ(platform::sendMessage(window->GetWindowHandle(), UM_ADD_NOTIFY_ED_ITEMS, 0,
                                    reinterpret_cast<std::intptr_t>(&later)),
              0);

    EXPECT_EQ(Column(view, CNotifyEdListView::kContent),
              (QStringList{u("셋째"), u("둘째"), u("처음")}));
    EXPECT_TRUE(IsColoured(view, 0));
    EXPECT_TRUE(IsColoured(view, 1));
    EXPECT_FALSE(IsColoured(view, 2));
    EXPECT_FALSE(window->IsFlashing());
}

TEST(CNotifyEdListViewContent, IsShortenedToAHundredCharactersAndLineBreaksBecomeBlanks) {
    const QString hundred = QString(100, u'가');
    const struct {
        const char* name;
        QString content;
        QString shown;
    } cases[] = {
        {"OneHundredFifty", QString(150, u'가'), hundred + QStringLiteral("...")},
        {"ExactlyAHundred", hundred, hundred},
        {"LineBreaks", u("첫 줄<BR>둘째\r\n셋째\r넷째\n끝"), u("첫 줄 둘째 셋째 넷째 끝")},
        {"ABreakCutByTheLimit", QString(99, u'a') + QStringLiteral("<BR>x"),
         QString(99, u'a') + QStringLiteral("<...")},
        {"Empty", QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CNotifyEdListView::ShortenedContent(c.content), c.shown);
    }
}

TEST_F(CNotifyEdListWindowTest, OpeningTheSelectedRowShowsItsAlertAndTakesTheColourAway) {
    const NotifyEdItemList alerts = {Item("결재 시스템", "첫 번째", QStringLiteral("1")),
                                     Item("근태 시스템", "두 번째", QStringLiteral("2"))};
    CNotifyEdListFrameWnd* window = Open(alerts);
    ASSERT_NE(window, nullptr);
    CNotifyEdListView& view = ViewOf(window);

    // Nothing selected: nothing opens.
    view.Button(CNotifyEdListView::kCommandOpen).click();
    EXPECT_EQ(AlertWindow(), nullptr);

    Select(view, 1);
    view.Button(CNotifyEdListView::kCommandOpen).click();

    CNotifyEdFrameWnd* alert = AlertWindow();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->GetKind(), kNotifyEdKindStaying);
    EXPECT_EQ(alert->GetView()->GetDataFilePath(), alerts[0].m_strFilePath);
    EXPECT_EQ(alert->GetView()->Content().toPlainText(), u("첫 번째"));
    EXPECT_FALSE(IsColoured(view, 1));
    EXPECT_TRUE(IsColoured(view, 0));
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(CNotifyEdListWindowTest, ADoubleClickOpensTheRowToo) {
    CNotifyEdListFrameWnd* window = Open({Item("결재 시스템", "첫 번째", QStringLiteral("1"))});
    ASSERT_NE(window, nullptr);
    CNotifyEdListView& view = ViewOf(window);
    const QRect cell = view.List().visualRect(view.List().Rows().index(0, 1));
    QTest::mouseClick(view.List().viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view.List().viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_NE(AlertWindow(), nullptr);
    EXPECT_FALSE(IsColoured(view, 0));
}

TEST_F(CNotifyEdListWindowTest, ARowWhoseFileIsGoneShowsTheReadErrorAndLosesItsColourAllTheSame) {
    const _tagNotifyEdItem gone = Item("결재 시스템", "지워짐", QStringLiteral("1"));
    ASSERT_TRUE(QFile::remove(gone.m_strFilePath));
    CNotifyEdListFrameWnd* window = Open({gone});
    ASSERT_NE(window, nullptr);
    CNotifyEdListView& view = ViewOf(window);
    Select(view, 0);

    view.Button(CNotifyEdListView::kCommandOpen).click();

    EXPECT_EQ(prompts.lastRequest().text,
              u("알림 메세지의 내용을 읽는 중에 오류가 발생하였습니다."));
    EXPECT_FALSE(IsColoured(view, 0));
    EXPECT_EQ(view.List().GetItemCount(), 1);
    EXPECT_TRUE(QTest::qWaitFor([] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return AlertWindow() == nullptr;
    }));
}

TEST_F(CNotifyEdListWindowTest, TheCloseButtonClosesTheWindowAndFreesItsClass) {
    QPointer<CNotifyEdListFrameWnd> window = Open({});
    ASSERT_FALSE(window.isNull());
    ViewOf(window).Button(CNotifyEdListView::kCommandClose).click();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }));
    EXPECT_TRUE(
        platform::WindowAdapter::findByClass(QString::fromLatin1(kNotifyEdListWindowClass))
            .isNull());
}

TEST_F(CNotifyEdListWindowTest, APictureOfTheWindow) {
    CNotifyEdListFrameWnd* window =
        Open({Item("결재 시스템", "휴가 신청이 승인되었습니다.", QStringLiteral("1767225600")),
              Item("근태 시스템", "출근 기록이 없습니다.", QStringLiteral("1767229200"))});
    ASSERT_NE(window, nullptr);
    CNotifyEdListView& view = ViewOf(window);
    view.List().RemoveRowColor(1);
    view.List().setCurrentIndex(QModelIndex());
    view.List().clearSelection();
    const QImage picture = window->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR),
                                               QStringLiteral("notify_ed_list_window.png"))));
    // The unread row's ground in the content column.
    const QRect cell = view.List().visualRect(view.List().Rows().index(0, 1));
    const QPoint inside = view.List().viewport()->mapTo(window, cell.topLeft() + QPoint(cell.width() - 6, 2));
    EXPECT_EQ(picture.pixelColor(inside * picture.devicePixelRatio()), QColor(255, 183, 183));
}

}  // namespace
