// The progress windows of incoming notes and files under the offscreen
// platform: what they show as the transfer posts its progress and its end.

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include "client/popups/CFilePopupWnd.h"
#include "client/popups/CMessagePopupWnd.h"
#include "client/transfer/TransferConstants.h"
#include "platform/MessageDispatcher.h"

namespace {

using Origin = CReceivePopupWnd::Origin;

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

void PrintTo(const PopupCase& value, std::ostream* out) {
    *out << value.label;
}

const QString kStartText = QStringLiteral("김철수 님으로부터 파일을 받고 있습니다.");

class ReceivePopup : public testing::TestWithParam<PopupCase> {
protected:
    CReceivePopupWnd* make(const PopupCase& c) {
        CReceivePopupWnd* popup =
            c.file ? static_cast<CReceivePopupWnd*>(
                         new CFilePopupWnd(kStartText, QStringLiteral("김철수"),
                                           QStringLiteral("/tmp/a.rfb"), 7, c.origin))
                   : new CMessagePopupWnd(kStartText, QStringLiteral("김철수"),
                                          QStringLiteral("/tmp/a.rmb"), 7, c.origin);
        popup->show();
        window = popup;
        return popup;
    }
    void TearDown() override { delete window.data(); }

    QPointer<CReceivePopupWnd> window;
};

TEST_P(ReceivePopup, ShowsWhatTheTransferPosts) {
    const PopupCase& c = GetParam();
    CReceivePopupWnd* popup = make(c);
    ASSERT_TRUE(popup->handle());
    for (const Step& step : c.steps)
        ASSERT_TRUE(platform::postMessage(popup->handle(), transfer::UM_TRANSFER_PROGRESS,
                                          step.wParam, step.lParam));
    QCoreApplication::processEvents();

    EXPECT_EQ(popup->Text(), c.text);
    EXPECT_EQ(popup->PercentText(), c.percentText);
    EXPECT_EQ(popup->IsProgressShown(), c.progressShown);
    EXPECT_EQ(popup->IsEndedBadly(), c.endedBadly);
    EXPECT_EQ(popup->IsCompleted(), c.completed);
}

const Origin kPeer{};
const Origin kLoggedOut{true, false, false};
const Origin kReserved{true, true, false};
const Origin kServerNotice{true, false, true};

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

TEST(ReceivePopupCancelled, HereClosesTheWindowAtOnce) {
    QPointer<CReceivePopupWnd> popup = new CFilePopupWnd(kStartText, QStringLiteral("김철수"),
                                                         QStringLiteral("/tmp/a.rfb"), 7, Origin{});
    popup->show();
    ASSERT_TRUE(platform::postMessage(popup->handle(), transfer::UM_TRANSFER_PROGRESS, 0,
                                      transfer::progress::kCancelled));
    QCoreApplication::processEvents();
    EXPECT_FALSE(popup && popup->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull()) << "the window deletes itself";
}

}  // namespace
