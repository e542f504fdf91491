// The chat frame under the offscreen platform: its title, the place it
// leaves for the next chat, flashing and what stops it, stay-on-top, the
// question before a half-received message is dropped, skin changes, the
// emoticon picker at its edge, the forwarders to its view, a picture of it,
// and a chat started from the main view opening one.
#include <functional>
#include <memory>
#include <set>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/CInviteUserListView.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/ChatConstants.h"
#include "client/chat/WhisperFrameRules.h"
#include "client/mainwnd/CMainView.h"
#include "client/transfer/_tagTFOWReceivePath.h"
#include "controls/CRichEditCtrlEx.h"
#include "core/CDBEmulator.h"
#include "core/CEnviromentInfo_.h"
#include "core/CIniReader.h"
#include "core/CIniWriter.h"
#include "core/CLogFile.h"
#include "core/CMyInfo_.h"
#include "core/CQuarrowMessengerApp.h"
#include "core/FormatUserDisplayName.h"
#include "core/TextCipher.h"
#include "platform/Clock.h"
#include "platform/MessageDispatcher.h"
#include "platform/RegistryStore.h"
#include "platform/ScriptedPrompt.h"
#include "platform/TimerSource.h"
#include "platform/WindowMessages.h"
#include "tests/client/chat/ChatTestSupport.h"
#include "tests/client/chat/RecordingRemoteControl.h"
#include "tests/client/mainwnd/RecordingMainViewHost.h"

using namespace platform;

namespace {

const char* const kOwnId = "kimmj";

using chattest::text;

// Stands in for the chat popup: counts the WM_CLOSE it gets.
class PopupDouble final : public MessageTarget {
public:
    PopupDouble() : registration_(MessageDispatcher::instance().registerTarget(*this)) {}
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t, std::intptr_t) override {
        if (message == WM_CLOSE)
            ++closes;
        return 0;
    }
    WindowHandle handle() const { return registration_.handle(); }
    int closes = 0;

private:
    WindowRegistration registration_;
};

// --- the title rule alone ---

struct TitleCase {
    const char* name;
    QStringList ids;
    QString currentTitle;
    QString expected;
};

QString labelOf(const QString& id) {
    if (id == QStringLiteral("comma"))
        return QStringLiteral("Kim, Minjun");
    return QStringLiteral("L-") + id;
}

QStringList numberedIds(int count) {
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(QStringLiteral("u%1").arg(i));
    return ids;
}

QString numberedLabels(int from, int to, int skip = -1) {
    QStringList labels;
    for (int i = from; i < to; ++i) {
        if (i != skip)
            labels.append(QStringLiteral("L-u%1").arg(i));
    }
    return labels.join(QStringLiteral(", "));
}

TEST(WhisperTitleRuleTest, NamesTheOthersAndCutsTheListAtTheTenthIndex) {
    QStringList elevenAndOwn = numberedIds(11);
    elevenAndOwn.append(kOwnId);
    QStringList ownInside = numberedIds(11);
    ownInside.insert(3, kOwnId);
    QStringList nineAndOwn = numberedIds(9);
    nineAndOwn.append(kOwnId);
    const TitleCase cases[] = {
        {"eleven others, the own id last",
         elevenAndOwn,
         {},
         numberedLabels(0, 10) + text("... 님들과의 대화")},
        {"the own id among the first ten still counts for the index",
         ownInside,
         {},
         numberedLabels(0, 9) + text("... 님들과의 대화")},
        {"ten ids with the own one are not cut",
         nineAndOwn,
         {},
         numberedLabels(0, 9) + text(" 님들과의 대화")},
        {"one other", {"leesh", kOwnId}, {}, text("L-leesh 님과의 대화")},
        {"one other whose name has a comma",
         {kOwnId, "comma"},
         {},
         text("Kim, Minjun 님들과의 대화")},
        {"two others", {"leesh", "parkjy", kOwnId}, {}, text("L-leesh, L-parkjy 님들과의 대화")},
        {"only the own id keeps the title",
         {kOwnId},
         text("L-leesh 님과의 대화"),
         text("L-leesh 님과의 대화")},
        {"only the own id and no title yet", {kOwnId}, {}, text("대화창")},
        {"nobody at all", {}, {}, text("대화창")},
        {"a title before does not stay when somebody is there",
         {"leesh", kOwnId},
         text("이전 제목"),
         text("L-leesh 님과의 대화")},
    };
    for (const TitleCase& c : cases) {
        EXPECT_EQ(whisperframe::MakeWhisperTitle(c.ids, kOwnId, labelOf, c.currentTitle,
                                                 chat::kTitleMaxNames),
                  c.expected)
            << c.name;
    }
}

TEST(WhisperPlacementRuleTest, PickerSitsLeftOfTheClientAreaOnItsBottom) {
    EXPECT_EQ(whisperframe::EmoticonPickerTopLeft(QRect(300, 200, 400, 500), QSize(120, 90)),
              QPoint(180, 610));
}

// --- the frame ---

class WhisperFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        RegistryStore::setUserStorePath(data.filePath(QStringLiteral("registry.ini")));
        CEnviromentInfo_::SetConfigFilePath(configPath);
        setPrompt(&prompts);
        MessageDispatcher::instance().setTimerSource(&timers);
        CQuarrowMessengerApp::Instance().SetAppName(text("사내 메신저"));
        CMyInfo_::SetUserId(kOwnId);
        CMyInfo_::SetMyState(1);
        CDBEmulator& directory = CDBEmulator::Instance();
        directory.Clear();
        directory.AddOrganization("D100", "0", "", "7", text("개발팀"));
        for (const auto& [id, state, name] :
             {std::tuple{kOwnId, "1", "김민준"}, std::tuple{"leesh", "1", "이서현"},
              std::tuple{"parkjy", "2", "박지영"}, std::tuple{"jungdh", "4", "정도현"}})
            directory.AddOrganization(id, "D100", "", state, text(name));
    }
    void TearDown() override {
        for (const QPointer<CWhisperFrameWnd>& frame : made)
            delete frame.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CLogFile::Instance().Close();
        MessageDispatcher::instance().setTimerSource(nullptr);
        CDBEmulator::Instance().Clear();
        CMyInfo_::ClearAtLogout();
        CMyInfo_::SetMyState(0);
        setPrompt(nullptr);
        CEnviromentInfo_::SetConfigFilePath(QString());
        RegistryStore::setUserStorePath(QString());
    }

    CWhisperFrameWnd* makeFrame(const QStringList& others, bool flash = false) {
        QStringList ids = others;
        ids.append(kOwnId);
        auto* frame = new CWhisperFrameWnd(ids, flash);
        made.append(frame);
        EXPECT_TRUE(frame->Create());
        return frame;
    }
    // Null when the shipped skin fails (the frame then closes itself).
    CWhisperFrameWnd* makeSkinnedFrame(const QStringList& others) {
        CWhisperFrameWnd* frame = makeFrame(others);
        QString errorText;
        const bool skinned = frame->InitializeSkin(QStringLiteral("01"), errorText);
        EXPECT_TRUE(skinned) << errorText.toStdString();
        return skinned ? frame : nullptr;
    }
    void advance(int ms) {
        timers.advance(ms);
        QCoreApplication::sendPostedEvents();
    }
    // A main view whose chats are the client's own frames.
    std::unique_ptr<CMainView> makeMainView(RecordingMainViewHost& host,
                                            CWhisperFrameFactory& factory) const {
        auto mainView = std::make_unique<CMainView>(host, configPath);
        ClientCollaborators collaborators;
        collaborators.whisperFrames = &factory;
        mainView->SetCollaborators(collaborators);
        return mainView;
    }
    void closeFrame(CWhisperFrameWnd* frame) {
        sendMessage(frame->GetWindowHandle(), WM_CLOSE);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString placementValue(const char* key) const {
        return CIniReader(configPath)
            .GetString(QStringLiteral("WhisperInfo"), QString::fromLatin1(key),
                       QStringLiteral("-"));
    }
    // The label of a participant's row in the chat's list; "" without a row.
    static QString rowLabel(CWhisperView& view, const QString& id) {
        CInviteUserListView* list = view.GetParticipantList();
        for (int row = 0; list != nullptr && row < list->topLevelItemCount(); ++row) {
            if (list->topLevelItem(row)->text(1) == id)
                return list->topLevelItem(row)->text(0);
        }
        return QString();
    }
    // The label the view gives a participant in its list.
    static QString viewLabel(CWhisperView& view, const QString& id) {
        return view.GetUserPresentationText(
            id, FormatUserDisplayName(CDBEmulator::Instance().GetUserName(id), 1));
    }

    QTemporaryDir data;
    QString configPath = data.filePath(QStringLiteral("Messenger.Config"));
    ScriptedPrompt prompts;
    ManualClock clock;
    ManualTimerSource timers{clock};
    QList<QPointer<CWhisperFrameWnd>> made;
};

TEST_F(WhisperFrameTest, TitleNamesTheOthersByTheirListLabels) {
    QStringList others;
    for (int i = 0; i < 11; ++i) {
        const QString id = QStringLiteral("user%1").arg(i);
        CDBEmulator::Instance().AddOrganization(id, "D100", "", "1", text("사용자%1").arg(i));
        others.append(id);
    }
    // Labels with the department, so that a title made of bare names differs.
    CQuarrowMessengerApp& app = CQuarrowMessengerApp::Instance();
    const int method = app.GetWhisperInviteUserPresentationMethod();
    app.SetWhisperInviteUserPresentationMethod(1, false);
    CWhisperFrameWnd* frame = makeSkinnedFrame(others);
    ASSERT_NE(frame, nullptr);
    frame->UpdateTitle();
    QStringList labels;
    for (int i = 0; i < 10; ++i) {
        labels.append(rowLabel(*frame->GetView(), others[i]));
        ASSERT_FALSE(labels.back().isEmpty()) << "a row for " << others[i].toStdString();
    }
    const QString expected = labels.join(QStringLiteral(", ")) + text("... 님들과의 대화");
    EXPECT_EQ(frame->GetTitle(), expected);
    EXPECT_EQ(frame->windowTitle(), expected);

    CWhisperFrameWnd* pair = makeSkinnedFrame({QStringLiteral("leesh")});
    ASSERT_NE(pair, nullptr);
    pair->UpdateTitle();
    EXPECT_EQ(pair->windowTitle(),
              rowLabel(*pair->GetView(), QStringLiteral("leesh")) + text(" 님과의 대화"));
    app.SetWhisperInviteUserPresentationMethod(method, false);

    CWhisperFrameWnd* alone = makeFrame({});
    alone->UpdateTitle();
    EXPECT_EQ(alone->GetTitle(), text("대화창"));
    EXPECT_EQ(alone->windowTitle(), text("대화창"));
}

TEST_F(WhisperFrameTest, ClosingWritesThePlaceAndAMaximisedWindowOnlyItsState) {
    CWhisperFrameWnd* frame = makeFrame({QStringLiteral("leesh")});
    frame->SetWindowRect(QRect(100, 120, 400, 500));
    frame->ShowWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    EXPECT_EQ(frame->WindowRect(), QRect(100, 120, 400, 500));
    QPointer<CWhisperFrameWnd> watched(frame);
    closeFrame(frame);
    EXPECT_TRUE(watched.isNull()) << "a closed frame deletes itself";
    EXPECT_EQ(placementValue("WHISPER_MAXIMIZED"), QStringLiteral("False"));
    EXPECT_EQ(placementValue("WHISPER_LEFT"), QStringLiteral("100"));
    EXPECT_EQ(placementValue("WHISPER_TOP"), QStringLiteral("120"));
    EXPECT_EQ(placementValue("WHISPER_RIGHT"), QStringLiteral("500"));
    EXPECT_EQ(placementValue("WHISPER_BOTTOM"), QStringLiteral("620"));

    CWhisperFrameWnd* maximised = makeFrame({QStringLiteral("leesh")});
    maximised->SetWindowRect(QRect(10, 20, 300, 300));
    maximised->ShowMaximized();
    EXPECT_FALSE(maximised->isVisible()) << "a hidden chat stays hidden until shown";
    maximised->ShowWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return maximised->isMaximized(); }));
    closeFrame(maximised);
    EXPECT_EQ(placementValue("WHISPER_MAXIMIZED"), QStringLiteral("True"));
    EXPECT_EQ(placementValue("WHISPER_LEFT"), QStringLiteral("100")) << "the normal place stays";
    EXPECT_EQ(placementValue("WHISPER_RIGHT"), QStringLiteral("500"));
    EXPECT_EQ(placementValue("WHISPER_BOTTOM"), QStringLiteral("620"));
}

TEST_F(WhisperFrameTest, FlashingTicksUntilAKeyOrAClickInsideTheFrame) {
    using Input = std::function<void(QWidget&)>;
    const struct {
        const char* name;
        Input input;
        bool stops;
    } cases[] = {
        {"a key press", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_A); }, true},
        {"a left click", [](QWidget& w) { QTest::mouseClick(&w, Qt::LeftButton); }, true},
        {"a right click", [](QWidget& w) { QTest::mouseClick(&w, Qt::RightButton); }, true},
        {"a middle click", [](QWidget& w) { QTest::mouseClick(&w, Qt::MiddleButton); }, false},
    };
    for (const auto& c : cases) {
        PopupDouble popup;
        CWhisperFrameWnd* frame = makeFrame({QStringLiteral("leesh")}, true);
        frame->SetPopupId(popup.handle());
        EXPECT_TRUE(frame->IsFlashing()) << c.name << ": a chat from the server flashes at once";
        EXPECT_FALSE(frame->FlashPhase());
        advance(chat::kFlashPeriodMs);
        EXPECT_TRUE(frame->FlashPhase()) << c.name;
        advance(chat::kFlashPeriodMs);
        EXPECT_FALSE(frame->FlashPhase()) << c.name;

        QWidget outside;
        c.input(outside);
        EXPECT_TRUE(frame->IsFlashing()) << c.name << ": input elsewhere changes nothing";

        c.input(*frame->GetView());
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(frame->IsFlashing(), !c.stops) << c.name;
        EXPECT_EQ(popup.closes, c.stops ? 1 : 0) << c.name;
        const bool phase = frame->FlashPhase();
        advance(chat::kFlashPeriodMs);
        EXPECT_EQ(frame->FlashPhase() != phase, !c.stops) << c.name << ": the timer goes with it";

        // A second press finds no popup to close.
        c.input(*frame);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(popup.closes, c.stops ? 1 : 0) << c.name;
        delete frame;
    }
}

TEST_F(WhisperFrameTest, ActivationStopsTheFlashingAndClosesThePopup) {
    PopupDouble popup;
    CWhisperFrameWnd* frame = makeFrame({QStringLiteral("leesh")});
    EXPECT_FALSE(frame->IsFlashing());
    frame->StartFlash();
    frame->SetPopupId(popup.handle());
    EXPECT_TRUE(frame->IsFlashing());
    frame->BringToFront();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(frame->IsFlashing());
    EXPECT_EQ(popup.closes, 1);
    EXPECT_TRUE(frame->GetView()->m_bFrameActive) << "the view hears of the activation";

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(frame->GetView()->m_bFrameActive);
}

TEST_F(WhisperFrameTest, TheTopMostCommandTogglesTheHintAndTheButton) {
    CWhisperFrameWnd* frame = makeSkinnedFrame({QStringLiteral("leesh")});
    ASSERT_NE(frame, nullptr);
    frame->SetWindowRect(QRect(50, 60, 420, 480));
    frame->ShowWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    EXPECT_FALSE(frame->IsTopMost());

    QTest::mouseClick(&frame->GetTopMostButton(), Qt::LeftButton);
    EXPECT_TRUE(frame->IsTopMost());
    EXPECT_TRUE(frame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(frame->GetTopMostButton().IsSelected());
    EXPECT_TRUE(frame->isVisible()) << "the window stays up";
    EXPECT_EQ(frame->WindowRect(), QRect(50, 60, 420, 480)) << "neither moved nor resized";

    EXPECT_EQ(sendMessage(frame->GetWindowHandle(), WM_COMMAND, chat::kTopMostCommand), 1);
    EXPECT_FALSE(frame->IsTopMost());
    EXPECT_FALSE(frame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(frame->GetTopMostButton().IsSelected());
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(WhisperFrameTest, ClosingAsksOnlyWhileAMessageIsStillArriving) {
    CWhisperFrameWnd* frame = makeSkinnedFrame({QStringLiteral("leesh")});
    ASSERT_NE(frame, nullptr);
    frame->ShowWindow();
    QPointer<CWhisperFrameWnd> watched(frame);
    // A message that fits one packet is whole at once.
    frame->ReceiveChatMessage(QStringLiteral("RTFDATA2:0/1"),
                              QStringLiteral("{\\rtf1\\ansi whole}"), QStringLiteral("leesh"), 0);
    ASSERT_FALSE(frame->GetView()->HasPendingIncomingPieces());
    // The first of three pieces of the next one.
    frame->ReceiveChatMessage(QStringLiteral("RTFDATA3:0/3"), QStringLiteral("{\\rtf1\\ansi "),
                              QStringLiteral("leesh"), 0);
    ASSERT_TRUE(frame->GetView()->HasPendingIncomingPieces());

    prompts.queueAnswer(PromptAnswer::No);
    closeFrame(frame);
    ASSERT_FALSE(watched.isNull()) << "No keeps the chat";
    EXPECT_TRUE(frame->isVisible());
    ASSERT_EQ(prompts.requests().size(), 1);
    const PromptRequest asked = prompts.requests().front();
    EXPECT_EQ(asked.caption, text("대화창"));
    EXPECT_EQ(asked.text, text("상대방으로부터 대용량 메시지를 수신 중입니다. 종료하시겠습니까?"));
    EXPECT_EQ(asked.buttons, PromptButtons::YesNo);

    prompts.queueAnswer(PromptAnswer::Yes);
    closeFrame(frame);
    EXPECT_TRUE(watched.isNull()) << "Yes closes it";
    EXPECT_EQ(prompts.requests().size(), 2);

    CWhisperFrameWnd* quiet = makeSkinnedFrame({QStringLiteral("leesh")});
    ASSERT_NE(quiet, nullptr);
    quiet->ReceiveChatMessage(QStringLiteral("RTFDATA1:0/1"),
                              QStringLiteral("{\\rtf1\\ansi whole}"), QStringLiteral("leesh"), 0);
    QPointer<CWhisperFrameWnd> quietWatched(quiet);
    closeFrame(quiet);
    EXPECT_TRUE(quietWatched.isNull());
    EXPECT_EQ(prompts.requests().size(), 2)
        << "nothing arriving, nothing asked; a message in one packet never asks";
}

TEST_F(WhisperFrameTest, AFailingSkinChangeShowsTheBoxAndKeepsTheWindow) {
    CWhisperFrameWnd* frame = makeSkinnedFrame({QStringLiteral("leesh")});
    ASSERT_NE(frame, nullptr);
    frame->ShowWindow();
    QPointer<CWhisperFrameWnd> watched(frame);
    CIniWriter(configPath).WriteString("MessengerAppInfo", "SKIN_NAME", QStringLiteral("zz"));
    sendMessage(frame->GetWindowHandle(), chat::UM_SKIN_CHANGED);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(watched.isNull());
    EXPECT_TRUE(frame->isVisible());
    ASSERT_EQ(prompts.requests().size(), 1);
    const PromptRequest box = prompts.requests().front();
    EXPECT_EQ(box.caption, text("스킨 초기화 오류"));
    EXPECT_TRUE(box.text.startsWith(text("스킨을 초기화할 수 없습니다.\r\n\r\n")))
        << box.text.toStdString();
    EXPECT_GT(box.text.size(), text("스킨을 초기화할 수 없습니다.\r\n\r\n").size())
        << "the reason follows";
    EXPECT_EQ(box.icon, PromptIcon::Error);

    sendMessage(frame->GetWindowHandle(), chat::UM_SKIN_CHANGED);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(watched.isNull()) << "a second failure in a row keeps the window too";
    EXPECT_EQ(prompts.requests().size(), 2);

    CIniWriter(configPath).WriteString("MessengerAppInfo", "SKIN_NAME", QStringLiteral("01"));
    sendMessage(frame->GetWindowHandle(), chat::UM_SKIN_CHANGED);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(prompts.requests().size(), 2) << "the shipped skin loads again";
    ASSERT_FALSE(watched.isNull());
}

TEST_F(WhisperFrameTest, AnAttachedPickerFollowsTheFrameEdge) {
    CWhisperFrameWnd* frame = makeFrame({QStringLiteral("leesh")});
    frame->SetWindowRect(QRect(300, 200, 400, 500));
    frame->ShowWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    EXPECT_FALSE(frame->IsEmoticonWndAttached()) << "no picker";

    auto picker = std::make_unique<QWidget>();
    picker->resize(120, 90);
    picker->setProperty("attached", true);
    picker->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker.get()));
    // The picker's outer edges, its window frame included, touch the client area.
    const auto expectedPlace = [&] {
        const QRect client(frame->mapToGlobal(QPoint(0, 0)), frame->size());
        const QSize outer = picker->frameGeometry().size();
        return QRect(QPoint(client.left() - outer.width(), client.bottom() + 1 - outer.height()),
                     outer);
    };
    frame->SetEmoticonWnd(picker.get());
    EXPECT_TRUE(frame->IsEmoticonWndAttached());
    EXPECT_EQ(picker->frameGeometry(), expectedPlace());

    frame->MoveWindowTo(QPoint(360, 240));
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->frameGeometry() == expectedPlace(); }))
        << "the picker moves with the frame";

    picker->setProperty("attached", false);
    EXPECT_FALSE(frame->IsEmoticonWndAttached());
    const QRect loose = picker->frameGeometry();
    frame->MoveWindowTo(QPoint(420, 260));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->pos() == QPoint(420, 260); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(picker->frameGeometry(), loose) << "a detached picker stays where it is";

    picker.reset();
    EXPECT_FALSE(frame->IsEmoticonWndAttached()) << "a picker that is gone is not attached";
    frame->MoveWindowTo(QPoint(300, 200));
}

TEST_F(WhisperFrameTest, ForwardersReachTheView) {
    CWhisperFrameWnd* frame = makeFrame({QStringLiteral("leesh"), QStringLiteral("parkjy")});
    CWhisperView* view = frame->GetView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame->GetWhisperView(), static_cast<WhisperView*>(view));
    EXPECT_EQ(frame->GetWhisperViewWindow(), view->handle());
    EXPECT_FALSE(frame->GetWhisperViewWindow().isNull());

    frame->SetChatKey(QStringLiteral("42kimmj"));
    EXPECT_EQ(view->GetChatKey(), QStringLiteral("42kimmj"));
    EXPECT_EQ(frame->GetChatKey(), QStringLiteral("42kimmj"));
    const QStringList participants = frame->GetParticipants();
    EXPECT_EQ(QSet<QString>(participants.begin(), participants.end()),
              (QSet<QString>{"leesh", "parkjy", kOwnId}));
    EXPECT_TRUE(frame->IsParticipant(QStringLiteral("parkjy")));
    EXPECT_FALSE(frame->IsParticipant(QStringLiteral("jungdh")));

    // Users named by an invitation or a join are taken in only when a
    // participant named them.
    using Naming = void (CWhisperFrameWnd::*)(const QString&, const QString&);
    const struct {
        const char* name;
        Naming naming;
        const char* sender;
        bool taken;
    } namings[] = {
        {"an invitation from outside", &CWhisperFrameWnd::UserJoined, "stranger", false},
        {"an invitation without a sender", &CWhisperFrameWnd::UserJoined, "", false},
        {"a join from outside", &CWhisperFrameWnd::AddParticipants, "stranger", false},
        {"a join without a sender", &CWhisperFrameWnd::AddParticipants, "", false},
        {"an invitation from a participant", &CWhisperFrameWnd::UserJoined, "leesh", true},
        {"a join from a participant", &CWhisperFrameWnd::AddParticipants, "parkjy", true},
    };
    int joined = 0;
    for (const auto& n : namings) {
        const QString invitee = QStringLiteral("guest%1").arg(++joined);
        CDBEmulator::Instance().AddOrganization(invitee, "D100", "", "1", invitee);
        (frame->*n.naming)(invitee + u' ', QString::fromLatin1(n.sender));
        EXPECT_EQ(frame->IsParticipant(invitee), n.taken) << n.name;
    }

    frame->UserLeft(QStringLiteral("parkjy"));
    EXPECT_FALSE(frame->IsParticipant(QStringLiteral("parkjy")));
    frame->UserJoined(QStringLiteral("jungdh "), QStringLiteral("parkjy"));
    EXPECT_FALSE(frame->IsParticipant(QStringLiteral("jungdh"))) << "who has left brings nobody in";

    _tagTFOWReceivePath record;
    record.nTransferId = 0x10000000u;
    record.strSenderId = QStringLiteral("leesh");
    record.nFileNumber = 1;
    record.nSequenceIndex = 0;
    EXPECT_FALSE(frame->GetTfowReceivePath(record)) << "nothing was offered in this chat";
}

TEST_F(WhisperFrameTest, MessagesOfTheMainViewReachTheViewsControls) {
    CWhisperFrameWnd* frame = makeSkinnedFrame({QStringLiteral("leesh")});
    ASSERT_NE(frame, nullptr);
    CWhisperView* view = frame->GetView();
    ASSERT_NE(view->GetInputEdit(), nullptr);
    EXPECT_TRUE(view->GetInputEdit()->isEnabled());
    sendMessage(frame->GetWindowHandle(), chat::UM_DISABLE_WHISPER_VIEW);
    EXPECT_FALSE(view->GetInputEdit()->isEnabled());
    sendMessage(frame->GetWindowHandle(), chat::UM_ENABLE_WHISPER_VIEW);
    EXPECT_TRUE(view->GetInputEdit()->isEnabled());

    // The presentation method changes: the rows are labelled anew.
    CQuarrowMessengerApp& app = CQuarrowMessengerApp::Instance();
    const int method = app.GetWhisperInviteUserPresentationMethod();
    app.SetWhisperInviteUserPresentationMethod(0, false);
    const QString nameOnly = viewLabel(*view, QStringLiteral("leesh"));
    app.SetWhisperInviteUserPresentationMethod(1, false);
    const QString withDepartment = viewLabel(*view, QStringLiteral("leesh"));
    ASSERT_NE(nameOnly, withDepartment);
    EXPECT_EQ(rowLabel(*view, QStringLiteral("leesh")), withDepartment);
    app.SetWhisperInviteUserPresentationMethod(0, false);
    sendMessage(frame->GetWindowHandle(), chat::UM_PRESENTATION_METHOD_CHANGED);
    EXPECT_EQ(rowLabel(*view, QStringLiteral("leesh")), nameOnly);
    app.SetWhisperInviteUserPresentationMethod(method, false);

    // A plain message: its header is the sender's font descriptor.
    frame->ReceiveChatMessage(QStringLiteral("0000001800000000000000129") + text("굴림"),
                              text("점심 먹으러 갑시다"), QStringLiteral("leesh"), 1);
    EXPECT_TRUE(view->GetOutputView()->toPlainText().contains(text("점심 먹으러 갑시다")));
    EXPECT_TRUE(frame->IsFlashing()) << "a message for a chat not in front flashes it";
}

TEST_F(WhisperFrameTest, RemoteControlEventsReachTheViewAndExitsOnlyForTheirKinds) {
    chattest::RecordingRemoteControl launcher;
    CWhisperFrameWnd* frame = makeSkinnedFrame({QStringLiteral("leesh")});
    ASSERT_NE(frame, nullptr);
    CWhisperView* view = frame->GetView();
    frame->SetChatKey(QStringLiteral("7kimmj"));
    const QString leesh = QStringLiteral("leesh");
    const QString name = FormatUserDisplayName(CDBEmulator::Instance().GetUserName(leesh), 1);
    auto shown = [&] { return view->GetOutputView()->toPlainText(); };

    frame->OnRemoteControlRequested(leesh);
    ASSERT_TRUE(view->HasLink(chat::kLinkIncomingRemoteControl));
    frame->RequestRemoteControl();
    ASSERT_TRUE(view->HasLink(chat::kLinkMyRemoteControl));
    const QString before = shown();
    // Only the two kinds of a request end one; the others are not for it.
    for (const int kind : {0, 1, 2, 3, 4, 7, 9, 10, 11}) {
        frame->OnRemoteControlRefused(leesh, kind, QStringLiteral("1"));
        EXPECT_TRUE(view->HasLink(chat::kLinkIncomingRemoteControl)) << kind;
        EXPECT_TRUE(view->HasLink(chat::kLinkMyRemoteControl)) << kind;
    }
    EXPECT_EQ(shown(), before);

    frame->OnRemoteControlRefused(leesh, chat::kLinkMyRemoteControl, {});
    EXPECT_FALSE(view->HasLink(chat::kLinkIncomingRemoteControl));
    EXPECT_TRUE(shown().endsWith(text("%1 님이 원격제어 요청을 취소했습니다.").arg(name)));
    frame->OnRemoteControlRefused(leesh, chat::kLinkIncomingRemoteControl, QStringLiteral("1"));
    EXPECT_FALSE(view->HasLink(chat::kLinkMyRemoteControl));
    EXPECT_TRUE(shown().endsWith(text("%1 님은 원격제어를 이미 이용하고 계십니다.").arg(name)));

    frame->RequestRemoteControl();
    frame->OnRemoteControlAccepted(leesh);
    EXPECT_EQ(launcher.calls, QStringList{QStringLiteral("viewer leesh 7kimmj")});
}

TEST_F(WhisperFrameTest, ASkinnedChatWindowDrawsAPicture) {
    CWhisperFrameWnd* frame = makeSkinnedFrame({QStringLiteral("leesh")});
    ASSERT_NE(frame, nullptr);
    frame->SetWindowRect(QRect(40, 40, 420, 520));
    frame->UpdateTitle();
    frame->ShowWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    const QImage picture = frame->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 4) {
        for (int x = 0; x < picture.width(); x += 4)
            colours.insert(picture.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 8u) << "a skinned chat window is more than one flat colour";
    EXPECT_TRUE(frame->GetTopMostButton().isVisible());
}

TEST_F(WhisperFrameTest, TheFactoryMakesHiddenChatsFlash) {
    CWhisperFrameFactory factory;
    std::unique_ptr<WhisperFrame> incoming = factory.CreateFrame({"leesh", kOwnId}, true);
    ASSERT_NE(incoming, nullptr);
    EXPECT_TRUE(incoming->GetWindowHandle().isNull()) << "no window before Create";
    ASSERT_TRUE(incoming->Create());
    EXPECT_FALSE(incoming->GetWindowHandle().isNull());
    auto* frame = static_cast<CWhisperFrameWnd*>(incoming.release());
    made.append(frame);
    EXPECT_TRUE(frame->IsFlashing());

    std::unique_ptr<WhisperFrame> started = factory.CreateFrame({"leesh", kOwnId}, false);
    ASSERT_TRUE(started->Create());
    auto* shown = static_cast<CWhisperFrameWnd*>(started.release());
    made.append(shown);
    EXPECT_FALSE(shown->IsFlashing());
    shown->SetOpacity(128);
    EXPECT_NEAR(shown->windowOpacity(), 128.0 / 255.0, 0.01);
}

TEST_F(WhisperFrameTest, AChatStartedFromTheMainViewOpensAChatWindow) {
    RecordingMainViewHost host;
    CWhisperFrameFactory factory;
    const std::unique_ptr<CMainView> mainView = makeMainView(host, factory);

    const QString key = mainView->Whispers().StartWhisper({QStringLiteral("leesh")});
    ASSERT_FALSE(key.isEmpty()) << (prompts.requests().isEmpty()
                                        ? std::string()
                                        : prompts.requests().front().text.toStdString());
    auto* frame = dynamic_cast<CWhisperFrameWnd*>(mainView->Whispers().FindWhisperFrame(key));
    ASSERT_NE(frame, nullptr);
    made.append(frame);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->GetChatKey(), key);
    EXPECT_EQ(frame->GetView()->GetMainView(), mainView.get());
    EXPECT_EQ(frame->windowTitle(),
              viewLabel(*frame->GetView(), QStringLiteral("leesh")) + text(" 님과의 대화"));
    EXPECT_TRUE(prompts.requests().isEmpty());

    closeFrame(frame);
    EXPECT_EQ(mainView->Whispers().FindWhisperFrame(key), nullptr)
        << "the closed chat leaves the register";
    mainView->CloseAllWhispers();
}

TEST_F(WhisperFrameTest, AChatKeptOpenAtLogoutStaysInTheRegisterUntilItCloses) {
    RecordingMainViewHost host;
    CWhisperFrameFactory factory;
    const std::unique_ptr<CMainView> mainView = makeMainView(host, factory);
    WhisperRegistry& whispers = mainView->Whispers();
    const QString keptKey = whispers.StartWhisper({QStringLiteral("leesh")});
    const QString closedKey = whispers.StartWhisper({QStringLiteral("parkjy")});
    auto* kept = dynamic_cast<CWhisperFrameWnd*>(whispers.FindWhisperFrame(keptKey));
    auto* closed = dynamic_cast<CWhisperFrameWnd*>(whispers.FindWhisperFrame(closedKey));
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(closed, nullptr);
    made.append(kept);
    made.append(closed);
    QPointer<CWhisperFrameWnd> keptWatched(kept);
    QPointer<CWhisperFrameWnd> closedWatched(closed);
    kept->ReceiveChatMessage(QStringLiteral("RTFDATA3:0/3"), QStringLiteral("{\\rtf1\\ansi "),
                             QStringLiteral("leesh"), 0);
    ASSERT_TRUE(kept->GetView()->HasPendingIncomingPieces());

    prompts.queueAnswer(PromptAnswer::No);
    mainView->CloseAllWhispers();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(keptWatched.isNull()) << "No keeps the chat";
    EXPECT_TRUE(closedWatched.isNull());
    EXPECT_EQ(whispers.FindWhisperFrame(keptKey), kept) << "and its entry";
    EXPECT_EQ(whispers.FindWhisperView(keptKey), kept->GetView());
    EXPECT_EQ(whispers.FindWhisperFrame(closedKey), nullptr);

    prompts.queueAnswer(PromptAnswer::Yes);
    closeFrame(kept);
    EXPECT_TRUE(keptWatched.isNull());
    EXPECT_TRUE(whispers.IsEmpty()) << "its own close takes the entry out";
}

// --- a chat that arrives from the server ---

class IncomingChatTest : public chattest::ChatServerTest {};

TEST_F(IncomingChatTest, AMessageForANewChatOpensItMinimisedAndFlashingUntilItIsActivated) {
    ASSERT_TRUE(LogIn());
    QString font;
    QString body;
    ASSERT_TRUE(
        SeedEncryptString(QStringLiteral("0000001800000000000000129") + text("굴림"), font));
    ASSERT_TRUE(SeedEncryptString(text("회의실로 오세요"), body));
    const QString key = QStringLiteral("7") + chattest::kOnlinePeerId;
    ASSERT_TRUE(server->sendPacket(
        session, {QStringLiteral("Whisper"), chattest::kOnlinePeerId, font, body, key}));

    CWhisperFrameWnd* chat = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            chat = dynamic_cast<CWhisperFrameWnd*>(mainView->Whispers().FindWhisperFrame(key));
            return chat != nullptr;
        },
        chattest::kWaitMs));
    EXPECT_EQ(chat->GetChatKey(), key);
    EXPECT_TRUE(chat->IsParticipant(chattest::kOnlinePeerId));
    EXPECT_TRUE(chat->isMinimized());
    EXPECT_TRUE(chat->IsFlashing());
    EXPECT_TRUE(ViewOf(chat)->GetOutputView()->toPlainText().contains(text("회의실로 오세요")));
    EXPECT_TRUE(chat->GetTitle().endsWith(text(" 님과의 대화"))) << chat->GetTitle().toStdString();
    const bool phase = chat->FlashPhase();
    AdvanceClock(chat::kFlashPeriodMs);
    QCoreApplication::sendPostedEvents();
    EXPECT_NE(chat->FlashPhase(), phase) << "the flash timer ticks";

    chat->BringToFront();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chat));
    EXPECT_FALSE(chat->IsFlashing());
    EXPECT_FALSE(chat->isMinimized());
}

TEST_F(IncomingChatTest, AJoinOpensTheChatWithItsSenderAndOnlyParticipantsBringOthersIn) {
    ASSERT_TRUE(LogIn());
    const QString key = QStringLiteral("8") + chattest::kOnlinePeerId;
    const QString colleague = QStringLiteral("choiyj");
    // The first packet of a chat started elsewhere: the window made for it
    // holds its sender, who may name the others.
    ASSERT_TRUE(server->sendPacket(
        session, {QStringLiteral("WhisperJoin"), chattest::kOnlinePeerId, colleague + u' ', key}));
    CWhisperFrameWnd* chat = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            chat = dynamic_cast<CWhisperFrameWnd*>(mainView->Whispers().FindWhisperFrame(key));
            return chat != nullptr && chat->IsParticipant(colleague);
        },
        chattest::kWaitMs));
    EXPECT_TRUE(chat->IsParticipant(chattest::kOnlinePeerId));
    EXPECT_TRUE(chat->isMinimized());
    EXPECT_TRUE(chat->IsFlashing());

    const QString refused = QStringLiteral("limsa");
    const QString invited = QStringLiteral("kanghn");
    ASSERT_TRUE(server->sendPacket(
        session, {QStringLiteral("WhisperInvite"), chattest::kPeerId, refused + u' ', key}));
    ASSERT_TRUE(server->sendPacket(
        session, {QStringLiteral("WhisperInvite"), colleague, invited + u' ', key}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->IsParticipant(invited); }, chattest::kWaitMs))
        << "a participant invites";
    EXPECT_FALSE(chat->IsParticipant(refused)) << "somebody outside the chat invites nobody";
    EXPECT_FALSE(chat->IsParticipant(chattest::kPeerId));
}

}  // namespace
