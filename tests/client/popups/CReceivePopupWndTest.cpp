// The progress windows of incoming notes and files under the offscreen
// platform: what they show as the transfer posts its progress and its end.

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/popups/CFilePopupWnd.h"
#include "client/popups/CMessagePopupWnd.h"
#include "client/popups/ReceivedItemOpener.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"
#include "platform/MessageDispatcher.h"
#include "platform/ScriptedPrompt.h"
#include "platform/ui/WindowAdapter.h"
#include "core/CServerInfo_.h"
#include "tests/client/popups/PopupTestKinds.h"
#include "tests/support/PicturePath.h"

namespace {

using Origin = CReceivePopupWnd::Origin;

constexpr QSize kPopupSize(200, 100);
constexpr int kWaitMs = 5000;

// Opens a plain minimised window for each item, or none when told to fail.
class RecordingOpener final : public ReceivedItemOpener {
public:
    bool HasWindowFor(int kindIndex) const override {
        return !withoutFileWindow || kindIndex != kFileKind;
    }
    QWidget* OpenItemWindow(int kindIndex, const QString& path, platform::WindowHandle popup,
                            QString& skinError) override {
        opened.push_back({kindIndex, path, popup});
        skinError = failingSkin;
        if (fail || !failingSkin.isEmpty())
            return nullptr;
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->showMinimized();
        windows.push_back(window);
        return window;
    }
    struct Opened {
        int kindIndex;
        QString path;
        platform::WindowHandle popup;
    };
    bool fail = false;
    // As the program today: no window for received files.
    bool withoutFileWindow = false;
    QString failingSkin;
    std::vector<Opened> opened;
    std::vector<QPointer<QWidget>> windows;
};

struct Step {
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

struct PopupCase {
    const char* label;
    bool file;
    Origin origin;
    std::vector<Step> steps;
    QString text;
    QString percentText;
    bool progressShown;
    bool endedBadly;
    bool completed;
};

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void PrintTo(const PopupCase& value, std::ostream* out) {
    *out << value.label;
}

const QString kStartText = QStringLiteral("김철수 님으로부터 파일을 받고 있습니다.");

class ReceivePopupFixture {
protected:
    void install() {
        ReceivedItemOpener::Install(&opener);
        platform::setPrompt(&prompt);
    }
    // Every popup made goes with the host it tells of its end.
    void uninstall() {
        for (const QPointer<CReceivePopupWnd>& popup : made)
            delete popup.data();
        for (const QPointer<QWidget>& item : opener.windows)
            delete item.data();
        ReceivedItemOpener::Install(nullptr);
        platform::setPrompt(nullptr);
    }
    CReceivePopupWnd* make(bool file, Origin origin, std::uint32_t transferId = 7,
                           QString path = QStringLiteral("/tmp/a.rmb")) {
        CReceivePopupWnd::Item item{kStartText, QStringLiteral("김철수"), std::move(path),
                                    transferId, origin};
        const CPopupWnd::Areas areas = popuptest::shippedAreas();
        const CReceivePopupWnd::ProgressAreas progress{QRect(12, 84, 176, 12),
                                                       QRect(12, 70, 176, 10)};
        CReceivePopupWnd* popup =
            file ? static_cast<CReceivePopupWnd*>(new CFilePopupWnd(
                       host, 0, QPoint(600, 400), areas, progress, std::move(item)))
                 : new CMessagePopupWnd(host, 0, QPoint(600, 400), areas, progress,
                                        std::move(item));
        popup->Create(kPopupSize);
        popup->StartShow();
        window = popup;
        made.emplace_back(popup);
        return popup;
    }
    void post(std::uintptr_t wParam, std::intptr_t lParam) {
        ASSERT_TRUE(platform::postMessage(window->handle(), transfer::UM_TRANSFER_PROGRESS, wParam,
                                          lParam));
        QCoreApplication::processEvents();
    }
    void clickClose() {
        QTest::mouseClick(window.data(), Qt::LeftButton, Qt::NoModifier, QPoint(188, 12));
        QCoreApplication::processEvents();
    }
    void clickText() {
        QTest::mouseClick(window.data(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
        QCoreApplication::processEvents();
    }

    popuptest::RecordingHost host;
    RecordingOpener opener;
    platform::ScriptedPrompt prompt;
    QPointer<CReceivePopupWnd> window;
    std::vector<QPointer<CReceivePopupWnd>> made;
};

class ReceivePopup : public ReceivePopupFixture, public testing::TestWithParam<PopupCase> {
protected:
    void SetUp() override { install(); }
    void TearDown() override { uninstall(); }
};

class ReceivePopupTest : public ReceivePopupFixture, public testing::Test {
protected:
    void SetUp() override { install(); }
    void TearDown() override { uninstall(); }
};

TEST_P(ReceivePopup, ShowsWhatTheTransferPosts) {
    const PopupCase& c = GetParam();
    CReceivePopupWnd* popup = make(c.file, c.origin);
    ASSERT_TRUE(popup->handle());
    for (const Step& step : c.steps)
        ASSERT_TRUE(platform::postMessage(popup->handle(), transfer::UM_TRANSFER_PROGRESS,
                                          step.wParam, step.lParam));
    QCoreApplication::processEvents();
    EXPECT_EQ(opener.opened.size(), c.completed ? 1u : 0u);

    EXPECT_EQ(popup->Text(), c.text);
    EXPECT_EQ(popup->PercentText(), c.percentText);
    EXPECT_EQ(popup->IsProgressShown(), c.progressShown);
    EXPECT_EQ(popup->IsEndedBadly(), c.endedBadly);
    EXPECT_EQ(popup->IsCompleted(), c.completed);
    EXPECT_EQ(popup->IsClickable(), c.completed || c.endedBadly);
    EXPECT_EQ(popup->IsCloseTimerArmed(), c.completed || c.endedBadly);
}

const Origin kPeer{};
const Origin kLoggedOut{true, false, false};
const Origin kReserved{true, true, false};
const Origin kServerNotice{true, false, true};
const Origin kReservedServerNotice{false, true, true};

INSTANTIATE_TEST_SUITE_P(
    Steps, ReceivePopup,
    testing::Values(
        PopupCase{
            "Progress", true, kPeer, {{12, 0}, {37, 0}}, kStartText, "37%", true, false, false},
        PopupCase{"FileFromPeerDone",
                  true,
                  kPeer,
                  {{99, 0}, {100, 0}},
                  QStringLiteral("김철수 님으로부터 파일 수신을 완료하였습니다."),
                  "100%",
                  false,
                  false,
                  true},
        PopupCase{"NoteFromPeerDoneAboveHundred",
                  false,
                  kPeer,
                  {{250, 0}},
                  QStringLiteral("김철수 님으로부터 쪽지 수신을 완료하였습니다."),
                  "100%",
                  false,
                  false,
                  true},
        PopupCase{"ReservedFile",
                  true,
                  kReserved,
                  {{100, 0}},
                  QStringLiteral("예약 전송된 파일 수신을 완료하였습니다."),
                  "100%",
                  false,
                  false,
                  true},
        PopupCase{"ReservedBeforeServerNotice",
                  true,
                  kReservedServerNotice,
                  {{100, 0}},
                  QStringLiteral("예약 전송된 파일 수신을 완료하였습니다."),
                  "100%",
                  false,
                  false,
                  true},
        PopupCase{"ServerNoticeNote",
                  false,
                  kServerNotice,
                  {{100, 0}},
                  QStringLiteral("쪽지 수신을 완료하였습니다."),
                  "100%",
                  false,
                  false,
                  true},
        PopupCase{"LoggedOutFile",
                  true,
                  kLoggedOut,
                  {{100, 0}},
                  QStringLiteral("로그아웃시에 수신된 파일의 수신이 완료되었습니다."),
                  "100%",
                  false,
                  false,
                  true},
        PopupCase{"LoggedOutNote",
                  false,
                  kLoggedOut,
                  {{100, 0}},
                  QStringLiteral("로그아웃시에 수신된 쪽지의 수신이 완료되었습니다."),
                  "100%",
                  false,
                  false,
                  true},
        PopupCase{"FileSenderCancelled",
                  true,
                  kPeer,
                  {{40, 0}, {0, 1}},
                  QStringLiteral("김철수 님이 파일 송신을 취소하였습니다."),
                  "",
                  false,
                  true,
                  false},
        PopupCase{"NoteSenderCancelled",
                  false,
                  kPeer,
                  {{0, 1}},
                  QStringLiteral("김철수 님이 쪽지 송신을 취소하였습니다."),
                  "",
                  false,
                  true,
                  false},
        PopupCase{"FileFailedAndLaterNoise",
                  true,
                  kPeer,
                  {{40, 0}, {0, 2}, {100, 0}},
                  QStringLiteral("김철수 님으로부터의 파일 수신이 실패하였습니다."),
                  "",
                  false,
                  true,
                  false},
        PopupCase{"NoteFailed",
                  false,
                  kLoggedOut,
                  {{0, 2}},
                  QStringLiteral("김철수 님으로부터의 쪽지 수신이 실패하였습니다."),
                  "",
                  false,
                  true,
                  false}),
    [](const testing::TestParamInfo<PopupCase>& info) { return info.param.label; });

TEST_F(ReceivePopupTest, CancelledHereFadesOutWithItsTextUnchanged) {
    QPointer<CReceivePopupWnd> popup = make(true, Origin{});
    post(40, 0);
    post(0, transfer::progress::kCancelled);
    EXPECT_TRUE(popup->IsEndedBadly());
    EXPECT_TRUE(popup->IsClickable());
    EXPECT_FALSE(popup->IsProgressShown());
    EXPECT_EQ(popup->Text(), kStartText);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup.isNull(); }, kWaitMs)) << "it fades and goes";
}

TEST_F(ReceivePopupTest, ThirtySevenThenTwoHundredFiftyCompletes) {
    CReceivePopupWnd* popup = make(false, Origin{});
    post(37, 0);
    EXPECT_EQ(popup->Percent(), 37);
    EXPECT_EQ(popup->PercentText(), QStringLiteral("37%"));
    EXPECT_TRUE(popup->IsProgressShown());
    EXPECT_TRUE(popup->IsPercentShown());
    post(250, 0);
    EXPECT_EQ(popup->Percent(), 100);
    EXPECT_TRUE(popup->IsCompleted());
    EXPECT_FALSE(popup->IsPercentShown());
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].kindIndex, ReceivedItemOpener::kNoteKind);
    EXPECT_EQ(opener.opened[0].popup, popup->handle());
}

TEST_F(ReceivePopupTest, AnItemWindowThatFailsKeepsABackupOfTheData) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kim1.rmb"));
    ASSERT_TRUE(WriteFile(path, "broken note"));
    ASSERT_TRUE(WriteFile(path + QStringLiteral(".backup"), "older"));
    opener.fail = true;
    CReceivePopupWnd* popup = make(false, Origin{}, 7, path);
    post(100, 0);
    EXPECT_FALSE(QFile::exists(path));
    QFile backup(path + QStringLiteral(".backup"));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), QByteArray("broken note"));
    EXPECT_EQ(popup->Text(),
              QStringLiteral("수신된 쪽지를 읽을 수 없습니다. 쪽지 수신이 실패하였습니다."));
    EXPECT_TRUE(popup->IsCloseTimerArmed());
}

TEST_F(ReceivePopupTest, ASkinThatFailsKeepsTheDataAndSaysWhy) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kim2.rmb"));
    ASSERT_TRUE(WriteFile(path, "a note"));
    opener.failingSkin = QStringLiteral("RecvMessage.xml: no such file");
    CReceivePopupWnd* popup = make(false, Origin{}, 7, path);
    post(100, 0);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".backup")));
    EXPECT_EQ(popup->Text(), QStringLiteral("스킨을 초기화할 수 없습니다.\r\n\r\n"
                                            "RecvMessage.xml: no such file"));
}

TEST_F(ReceivePopupTest, AFileWindowThatFailsSaysSo) {
    opener.fail = true;
    CReceivePopupWnd* popup = make(true, Origin{}, 7, QStringLiteral("/nonexistent/kim.rfb"));
    post(100, 0);
    EXPECT_EQ(popup->Text(), QStringLiteral("수신 파일 윈도우 생성이 실패하였습니다.."));
    EXPECT_EQ(opener.opened.at(0).kindIndex, ReceivedItemOpener::kFileKind);
}

// A kind the program has no window for, or no opener at all: the batch has
// arrived whole, so it is reported done and its data file stays.
TEST_F(ReceivePopupTest, AnItemWithoutAWindowOfItsKindKeepsItsData) {
    struct Case {
        const char* name;
        bool openerInstalled;
    };
    for (const Case& c : {Case{"no file window", true}, Case{"no opener", false}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("kim3.rfb"));
        ASSERT_TRUE(WriteFile(path, "received files"));
        opener.withoutFileWindow = true;
        if (!c.openerInstalled)
            ReceivedItemOpener::Install(nullptr);
        CReceivePopupWnd* popup = make(true, Origin{}, 7, path);
        post(100, 0);
        ReceivedItemOpener::Install(&opener);
        EXPECT_TRUE(opener.opened.empty());
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("received files"));
        EXPECT_FALSE(QFile::exists(path + QStringLiteral(".backup")));
        EXPECT_EQ(popup->Text(), QStringLiteral("김철수 님으로부터 파일 수신을 완료하였습니다."));
        EXPECT_TRUE(popup->IsCloseTimerArmed());
    }
}

TEST_F(ReceivePopupTest, CancelAsksFirstAndNamesTheSender) {
    CReceivePopupWnd* popup = make(true, Origin{});
    post(20, 0);
    prompt.queueAnswer(platform::PromptAnswer::No);
    clickClose();
    ASSERT_EQ(prompt.requests().size(), 1);
    const platform::PromptRequest question = prompt.lastRequest();
    EXPECT_EQ(question.text, QStringLiteral("김철수 님으로부터 파일을 수신받고 있습니다.\r\n파일 "
                                            "수신을 취소하시겠습니까?"));
    EXPECT_EQ(question.buttons, platform::PromptButtons::YesNo);
    EXPECT_EQ(question.icon, platform::PromptIcon::Question);
    EXPECT_FALSE(popup->IsEndedBadly()) << "no means the transfer goes on";
    EXPECT_TRUE(popup->IsProgressShown());

    // Without a socket thread the disconnect cannot be posted: the user is told.
    prompt.queueAnswer(platform::PromptAnswer::Yes);
    clickClose();
    ASSERT_EQ(prompt.requests().size(), 3);
    EXPECT_EQ(prompt.lastRequest().text,
              QStringLiteral("프로그램 내부 오류로 인하여 파일 수신을 취소하지 못하였습니다."));
    EXPECT_FALSE(popup->IsEndedBadly());
}

TEST_F(ReceivePopupTest, ACancelConfirmedReachesTheTransferManager) {
    CServerInfo_::SetP2PPort(0);
    // The main view the manager reports to; nothing here listens.
    struct Silent final : platform::MessageTarget {
        std::intptr_t handleMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override {
            return 0;
        }
    } silent;
    QWidget owner;
    platform::WindowAdapter ownerWindow(owner, silent, QStringLiteral("Owner"));
    CUpDownManager& manager = CUpDownManager::Instance();
    ASSERT_TRUE(manager.init(ownerWindow.handle()));
    CReceivePopupWnd* popup = make(false, Origin{});
    post(20, 0);
    prompt.queueAnswer(platform::PromptAnswer::Yes);
    clickClose();
    manager.cleanup();
    EXPECT_EQ(prompt.requests().size(), 1) << "only the question";
    EXPECT_EQ(popup->Text(), QStringLiteral("김철수 님으로부터의 쪽지 수신을 취소중입니다."));
    EXPECT_TRUE(popup->IsEndedBadly());
    EXPECT_FALSE(popup->IsProgressShown());
    EXPECT_FALSE(popup->IsPercentShown());
}

TEST_F(ReceivePopupTest, CancelWithoutATransferAsksNothing) {
    CReceivePopupWnd* popup = make(false, Origin{}, 0);
    clickClose();
    EXPECT_TRUE(prompt.requests().isEmpty());
    EXPECT_TRUE(popup->IsEndedBadly());
    EXPECT_TRUE(popup->IsActivated());
}

TEST_F(ReceivePopupTest, AClickOnTheCompletedTextRaisesTheItemWindow) {
    QPointer<CReceivePopupWnd> popup = make(false, Origin{});
    post(100, 0);
    ASSERT_EQ(opener.windows.size(), 1u);
    QPointer<QWidget> item = opener.windows[0];
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isMinimized());
    EXPECT_EQ(popup->ItemWindow(), item.data());
    const QString picture = test::PicturePath(QStringLiteral(TEST_OUTPUT_DIR), QStringLiteral("receive-popup.png"));
    popup->grab().save(picture);
    clickText();
    EXPECT_FALSE(item->isMinimized());
    EXPECT_TRUE(popup->IsActivated());
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup.isNull(); }, kWaitMs)) << "it fades and goes";
}

TEST_F(ReceivePopupTest, TheItemWindowsFirstTouchClosesThePopupAtOnce) {
    QPointer<CReceivePopupWnd> popup = make(false, Origin{});
    post(100, 0);
    ASSERT_TRUE(platform::postMessage(opener.opened.at(0).popup, platform::WM_CLOSE));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
}

}  // namespace
