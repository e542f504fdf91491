// The chat view's side of the participant drawing, in a real chat of the
// default skin: the pictures painted into the view, a picture arriving,
// clicks on the own and on other pictures, dragging the participants,
// the hand cursor and the tooltip, and video frames from a call thread.
#include <optional>
#include <thread>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/calls/CV2ChatManager.h"
#include "client/chat/CInviteUserDrawManage.h"
#include "client/chat/CVideoDisplayWnd.h"
#include "client/chat/ChatConstants.h"
#include "client/popups/UserPictureDialog.h"
#include "core/CWebDownload.h"
#include "controls/CMultiLineToolTipCtrl.h"
#include "skin/CSkinSelectBitmapButton.h"
#include "tests/client/chat/CallManagerDouble.h"
#include "tests/client/chat/ChatTestSupport.h"

namespace {

using chattest::kOnlinePeerId;
using chattest::kOwnId;
using chattest::kPeerId;

class WhisperViewDrawingTest : public chattest::ChatServerTest {
protected:
    void SetUp() override {
        ChatServerTest::SetUp();
        ASSERT_TRUE(LogIn());
    }
    void TearDown() override {
        UserPictureDialog::Install({});
        CV2ChatManager::Install(nullptr);
        ChatServerTest::TearDown();
    }

    CWhisperView* Open(const QStringList& peers) {
        CWhisperView* view = ViewOf(OpenChat(peers));
        if (view) {
            view->repaint();
            QApplication::processEvents();
        }
        return view;
    }
    QString Picture(const QColor& colour) {
        const QString path = pictures.path() + QStringLiteral("/%1.png").arg(++count);
        QImage image(80, 60, QImage::Format_RGB32);
        image.fill(colour);
        image.save(path, "PNG");
        return path;
    }
    static QImage Grab(CWhisperView* view) { return view->grab().toImage(); }
    static void Mouse(CWhisperView* view, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    static void Click(CWhisperView* view, QPoint at) {
        Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    static CSkinSelectBitmapButton* VideoButton(CWhisperView* view) {
        for (auto* button : view->findChildren<CSkinSelectBitmapButton*>())
            if (button->GetControlId() == chat::kVideoChatCommand)
                return button;
        return nullptr;
    }

    QTemporaryDir pictures;
    int count = 0;
};

TEST_F(WhisperViewDrawingTest, ThePicturesArePaintedIntoTheParticipantArea) {
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    CInviteUserDrawManage& drawing = view->GetParticipantDrawing();
    const QRect peerBox = drawing.GetPictureRect(kPeerId);
    const QRect ownBox = drawing.GetPictureRect(kOwnId);
    ASSERT_FALSE(peerBox.isEmpty());
    EXPECT_GT(ownBox.top(), peerBox.bottom());

    view->OnPictureArrived(kPeerId, Picture(QColor(250, 200, 0)));
    EXPECT_EQ(QColor(Grab(view).pixel(peerBox.center())), QColor(250, 200, 0));

    // With the participant area folded away nothing is drawn there.
    view->OnToggleParticipantArea();
    ASSERT_FALSE(view->IsParticipantAreaShown());
    EXPECT_NE(QColor(Grab(view).pixel(peerBox.center())), QColor(250, 200, 0));
}

TEST_F(WhisperViewDrawingTest, AClickOnTheOwnPictureOpensThePictureDialog) {
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    CInviteUserDrawManage& drawing = view->GetParticipantDrawing();
    const QString own = Picture(Qt::green);
    drawing.SetUserPicture(kOwnId, own);
    const QPoint ownCentre = drawing.GetPictureRect(kOwnId).center();

    // Without a dialog nothing happens.
    Click(view, ownCentre);
    EXPECT_EQ(drawing.GetPictureFile(kOwnId), own);

    std::vector<QWidget*> parents;
    bool deleted = false;
    UserPictureDialog::Install([&](QWidget* parent) {
        parents.push_back(parent);
        return deleted;
    });
    // Not deleted: the own picture is asked for again, and the cached copy
    // of the new one takes the place of the old.
    QDir().mkpath(CWebDownload::PictureCacheFolder());
    const QString cached = CWebDownload::PictureCachePath(kOwnId, QStringLiteral("jpg"));
    ASSERT_TRUE(QImage(QImage(Picture(Qt::red))).save(cached, "JPEG"));
    Click(view, ownCentre);
    ASSERT_EQ(parents.size(), 1u);
    EXPECT_EQ(parents[0], view);
    EXPECT_EQ(drawing.GetPictureFile(kOwnId), cached);
    // Deleted: the picture goes.
    deleted = true;
    Click(view, ownCentre);
    EXPECT_EQ(parents.size(), 2u);
    EXPECT_TRUE(drawing.GetPictureFile(kOwnId).isEmpty());
    QFile::remove(cached);
    // A click beside the picture is no picture click.
    Click(view, drawing.GetItemRect(kOwnId).bottomRight() - QPoint(1, 1));
    EXPECT_EQ(parents.size(), 2u);
}

TEST_F(WhisperViewDrawingTest, AClickOnAnotherPictureShowsItOnlyWhenThereIsOne) {
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    CInviteUserDrawManage& drawing = view->GetParticipantDrawing();
    std::vector<QString> titles;
    drawing.SetPictureViewerOpener(
        [&](const QString& title, const QString&, QWidget*) { titles.push_back(title); });
    int dialogs = 0;
    UserPictureDialog::Install([&](QWidget*) {
        ++dialogs;
        return false;
    });
    const QPoint peerCentre = drawing.GetPictureRect(kPeerId).center();
    Click(view, peerCentre);
    EXPECT_TRUE(titles.empty());
    EXPECT_EQ(dialogs, 0);

    view->OnPictureArrived(kPeerId, Picture(Qt::yellow));
    Click(view, peerCentre);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_TRUE(titles[0].endsWith(QStringLiteral(" 님의 원본 사진 보기")));
    EXPECT_EQ(dialogs, 0);

    // While a video call of this chat is shown, pictures are not clicked.
    chattest::CallManagerDouble calls;
    calls.Set(VoiceVideoCalls::kVideoConnected, view->GetChatKey());
    CV2ChatManager::Install(&calls);
    CSkinSelectBitmapButton* video = VideoButton(view);
    ASSERT_NE(video, nullptr);
    EXPECT_FALSE(view->IsVideoCallShownHere());
    video->SetSelected(true);
    EXPECT_TRUE(view->IsVideoCallShownHere());
    Click(view, peerCentre);
    EXPECT_EQ(titles.size(), 1u);
    calls.Set(VoiceVideoCalls::kVideoConnected, QStringLiteral("another chat"));
    EXPECT_FALSE(view->IsVideoCallShownHere());
    calls.Set(VoiceVideoCalls::kVoiceConnected, view->GetChatKey());
    EXPECT_FALSE(view->IsVideoCallShownHere());
}

TEST_F(WhisperViewDrawingTest, HoveringAPictureShowsTheHandAndTheTip) {
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    CInviteUserDrawManage& drawing = view->GetParticipantDrawing();
    auto* tip = view->findChild<CMultiLineToolTipCtrl*>();
    ASSERT_NE(tip, nullptr);
    const QPoint peerCentre = drawing.GetPictureRect(kPeerId).center();
    const QPoint ownCentre = drawing.GetPictureRect(kOwnId).center();

    // No picture: the plain cursor and the name alone.
    Mouse(view, QEvent::MouseMove, peerCentre, Qt::NoButton);
    EXPECT_NE(view->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(tip->GetToolText(view), QStringLiteral("이서연"));

    view->OnPictureArrived(kPeerId, Picture(Qt::yellow));
    Mouse(view, QEvent::MouseMove, ownCentre, Qt::NoButton);
    EXPECT_EQ(tip->GetToolText(view),
              QStringLiteral("여기를 클릭하면 내 공개사진을 변경하실 수 있습니다."));
    Mouse(view, QEvent::MouseMove, peerCentre, Qt::NoButton);
    EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
    const QString text = tip->GetToolText(view);
    EXPECT_TRUE(text.endsWith(
        QStringLiteral("\r\n여기를 클릭하면 이서연 님의 원본 사진을 보실 수 있습니다.")))
        << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("이서연"))) << text.toStdString();

    // Off the pictures the tool goes.
    Mouse(view, QEvent::MouseMove, QPoint(1, 1), Qt::NoButton);
    EXPECT_NE(view->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(tip->GetToolCount(), 0);
}

// A label longer than its item is cut where the item ends (here "정도현
// 메신저개발팀 (" of the label and its state); the pointer over the label,
// or anywhere else on the item but the picture, shows the whole label.
TEST_F(WhisperViewDrawingTest, HoveringAParticipantOffItsPictureShowsItsWholeLabel) {
    CWhisperView* view = Open({kOnlinePeerId});
    ASSERT_NE(view, nullptr);
    CInviteUserDrawManage& drawing = view->GetParticipantDrawing();
    auto* tip = view->findChild<CMultiLineToolTipCtrl*>();
    ASSERT_NE(tip, nullptr);
    const QString label = view->GetUserPresentationText(kOnlinePeerId, QStringLiteral("정도현"));
    EXPECT_EQ(label, QStringLiteral("정도현 메신저개발팀"));

    for (const QString& id : {kOnlinePeerId, kOwnId}) {
        const QRect item = drawing.GetItemRect(id);
        const QRect box = drawing.GetPictureRect(id);
        ASSERT_GT(item.bottom(), box.bottom() + 4) << id.toStdString();
        const QPoint onLabel(box.left() + 20, item.bottom() - 2);
        Mouse(view, QEvent::MouseMove, onLabel, Qt::NoButton);
        const QString name = id == kOwnId ? QStringLiteral("김민준") : QStringLiteral("정도현");
        EXPECT_EQ(tip->GetToolText(view), view->GetUserPresentationText(id, name))
            << id.toStdString();
    }

    // The picture keeps its own tip; off the items the tool goes.
    Mouse(view, QEvent::MouseMove, drawing.GetPictureRect(kOnlinePeerId).center(), Qt::NoButton);
    EXPECT_EQ(tip->GetToolText(view), QStringLiteral("정도현"));
    Mouse(view, QEvent::MouseMove, QPoint(1, 1), Qt::NoButton);
    EXPECT_EQ(tip->GetToolCount(), 0);
}

TEST_F(WhisperViewDrawingTest, DraggingScrollsTheParticipantsWithinTheirLimits) {
    CWhisperView* view =
        Open({kPeerId, kOnlinePeerId, QStringLiteral("limsa"), QStringLiteral("parkjh"),
              QStringLiteral("choiyj"), QStringLiteral("kanghn"), QStringLiteral("chosw"),
              QStringLiteral("yoonje")});
    ASSERT_NE(view, nullptr);
    CInviteUserDrawManage& drawing = view->GetParticipantDrawing();
    view->repaint();
    ASSERT_LT(drawing.MinimumOffset(), 0) << "the participants fit the area";
    ASSERT_TRUE(drawing.CanDrag());
    const int minimum = drawing.MinimumOffset();

    // Press on a text, not on a picture, then drag up by 20.
    const QRect item = drawing.GetItemRect(kOnlinePeerId);
    const QPoint start(item.right() - 2, item.top() + 2);
    ASSERT_FALSE(drawing.HitTestPicture(start));
    Mouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton);
    Mouse(view, QEvent::MouseMove, start - QPoint(0, 20), Qt::LeftButton);
    EXPECT_EQ(drawing.ScrollOffset(), std::max(-20, minimum));
    Mouse(view, QEvent::MouseMove, start + QPoint(0, 50), Qt::LeftButton);
    EXPECT_EQ(drawing.ScrollOffset(), 0);
    Mouse(view, QEvent::MouseMove, start - QPoint(0, 5000), Qt::LeftButton);
    EXPECT_EQ(drawing.ScrollOffset(), minimum);
    Mouse(view, QEvent::MouseButtonRelease, start - QPoint(0, 5000), Qt::NoButton);

    // After the release, moving does not drag; the next drag goes on from
    // where this one ended.
    Mouse(view, QEvent::MouseMove, start, Qt::NoButton);
    EXPECT_EQ(drawing.ScrollOffset(), minimum);
    Mouse(view, QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton);
    Mouse(view, QEvent::MouseMove, QPoint(1, 11), Qt::LeftButton);
    EXPECT_EQ(drawing.ScrollOffset(), std::min(minimum + 10, 0));
    Mouse(view, QEvent::MouseButtonRelease, QPoint(1, 11), Qt::NoButton);
}

TEST_F(WhisperViewDrawingTest, VideoFramesFromACallThreadReachTheVideoWindows) {
    CWhisperView* view = Open({kPeerId});
    ASSERT_NE(view, nullptr);
    CInviteUserDrawManage& drawing = view->GetParticipantDrawing();
    QByteArray description(44, '\0');
    const char header[] = {40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
    std::copy(std::begin(header), std::end(header), description.begin());
    const std::vector<std::uint8_t> bits(16, 0xC0);
    const auto sendFrames = [&] {
        std::thread call([&] {
            view->ShowVideoFrame(kPeerId, description, bits.data(), bits.size());
            view->ShowVideoFrame(kOwnId, description, bits.data(), bits.size());
        });
        call.join();
    };

    drawing.SetVideoMode(true);
    CVideoDisplayWnd* peer = drawing.PeerVideoWindow();
    CVideoDisplayWnd* own = drawing.OwnVideoWindow();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->parentWidget(), view);
    EXPECT_EQ(peer->geometry(), drawing.GetPictureRect(kPeerId));
    EXPECT_EQ(own->geometry(), drawing.GetPictureRect(kOwnId));
    // The no-camera image first.
    EXPECT_NE(QColor(peer->grab().toImage().pixel(peer->rect().center())), QColor(Qt::white));

    // Frames are dropped while the participant area is folded away.
    view->OnToggleParticipantArea();
    view->repaint();
    sendFrames();
    EXPECT_FALSE(peer->HasStarted());
    view->OnToggleParticipantArea();
    view->repaint();
    sendFrames();
    EXPECT_TRUE(peer->HasStarted());
    EXPECT_TRUE(own->HasStarted());
    QApplication::processEvents();
    EXPECT_EQ(QColor(peer->grab().toImage().pixel(peer->rect().center())), QColor(192, 192, 192));
    drawing.SetVideoMode(false);
}

}  // namespace
