// The windows the main frame opens for other programs and for the server's
// notices, on a real frame under the offscreen platform: the note and file
// windows other programs ask for, the compose window for one user, and the
// received group message with its popup, reading window, sound and arrival
// animation (a stand-in program as the player).
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "client/compose/ComposeWindow.h"
#include "client/contacts/CSelectUserDialog.h"
#include "client/mainwnd/CMainFrame.h"
#include "client/mainwnd/ClientCollaborators.h"
#include "client/mainwnd/StoredWindowRect.h"
#include "client/popups/PopupFactory.h"
#include "client/transfer/TransferConstants.h"
#include "core/CIniWriter.h"
#include "core/CLogFile.h"
#include "core/ClientMessages.h"
#include "core/CQuarrowMessengerApp.h"
#include "platform/Cp949Codec.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/ProcessLauncher.h"
#include "platform/Prompt.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/client/mainwnd/NoticeDoubles.h"
#include "tests/client/mainwnd/RecordingComposeWindow.h"
#include "tests/platform/TestThreads.h"

namespace {

using Kind = ComposeWindow::Kind;

const QString kSkinErrorCaption = QString::fromUtf8("스킨 초기화 오류");
const QString kSkinErrorText = QString::fromUtf8("스킨을 초기화할 수 없습니다.\r\n\r\n");

class CMainFrameOpenersTest : public clienttest::MainFrameServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpMainFrameServer());
        screen = PrimaryScreenSize();
        ASSERT_FALSE(screen.isEmpty());
        ClientCollaborators parts;
        parts.composeWindows = &composeWindows;
        parts.popups = &popups;
        parts.groupMessageWindows = &groupWindows;
        ASSERT_NO_FATAL_FAILURE(makeFrame(nullptr, &parts));
    }
    void TearDown() override {
        delete frame.data();
        for (const platform::ChildId child : platform::ProcessLauncher::runningChildren())
            platform::ProcessLauncher::endChild(child);
        TearDownMainFrameServer();
    }

    void storeRect(const char* section, const char* prefix, const StoredWindowRect& rect) {
        const QString key = QString::fromLatin1(prefix);
        CIniWriter writer(configPath);
        writer.WriteInt(section, key + QStringLiteral("LEFT"), rect.left);
        writer.WriteInt(section, key + QStringLiteral("TOP"), rect.top);
        writer.WriteInt(section, key + QStringLiteral("RIGHT"), rect.right);
        writer.WriteInt(section, key + QStringLiteral("BOTTOM"), rect.bottom);
    }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = data.filePath(name);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    QString groupMessage(bool urgent, const QString& subject = QStringLiteral("notice")) {
        return writeFile(
            QStringLiteral("messages/%1.rgb").arg(++written),
            clienttest::receivedGroupMessageImage(subject, QStringLiteral("body"), urgent));
    }

    // The player's stand-in and the files it needs, in the program folder;
    // `leaveOut` names one of them not to put there.
    void installAnimation(const QString& leaveOut = QString()) {
        const QString player = QStringLiteral("Sparvell.exe");
        if (leaveOut != player) {
            const QString path = data.filePath(player);
            ASSERT_TRUE(QFile::copy(QStringLiteral(TESSALY_STUB_SIBLING), path));
            ASSERT_TRUE(QFile::setPermissions(
                path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            writeFile(player + QStringLiteral(".control"),
                      QStringLiteral("log=%1\n").arg(playerLog()).toUtf8());
        }
        for (const QString& name :
             {QStringLiteral("flash.ocx"), QStringLiteral("Images/gmsg_em.swf")})
            if (name != leaveOut)
                writeFile(name, "x");
    }
    QString playerLog() const { return data.filePath(QStringLiteral("player.log")); }
    // The player's arguments once it has started; empty when it did not
    // within the bound.
    QStringList playerArguments() const {
        QStringList arguments;
        platform::test::pollUntil([&] {
            QFile file(playerLog());
            if (!file.open(QIODevice::ReadOnly))
                return false;
            for (const QByteArray& line : file.readAll().split('\n')) {
                const QJsonObject record = QJsonDocument::fromJson(line).object();
                if (!record.contains(QLatin1String("start")))
                    continue;
                for (const QJsonValue& value : record.value(QLatin1String("start")).toArray())
                    arguments.append(value.toString());
                return true;
            }
            return false;
        });
        return arguments;
    }

    // For each placement: a new group message opened by `open` has its
    // reading window skinned with the chosen skin, placed where it last
    // closed (centred when that is out of sight) and shown, and no popup;
    // `check` looks at the rest.
    void expectReadingWindowsPlaced(bool urgent, const std::function<void(const QString&)>& open,
                                    const std::function<void()>& check);

    QSize screen;
    int written = 0;
    RecordingComposeWindowFactory composeWindows;
    clienttest::RecordingPopups popups;
    clienttest::RecordingGroupMessageWindows groupWindows;
};

// --- The user picker of other programs ---

using PickerOpener = void (CMainFrame::*)(platform::WindowHandle);

struct PickerCase {
    const char* name;
    PickerOpener open;
    const char* suffix;
};

const PickerCase kPickers[] = {
    {"address book", &CMainFrame::OpenLettanyPicker, "주소록"},
    {"call agent", &CMainFrame::OpenCallAgentPicker, "OndrelAgent"},
};

// A window of another program, as the bus names it.
const platform::WindowHandle kRequester = platform::WindowHandle::make(5, 17);
const platform::WindowHandle kOtherRequester = platform::WindowHandle::make(6, 3);

TEST_F(CMainFrameOpenersTest, APickerOpensForTheRequestingProgramWithItsTitle) {
    for (const PickerCase& c : kPickers) {
        SCOPED_TRACE(c.name);
        (frame.data()->*c.open)(kRequester);
        QPointer<CSelectUserDialog> picker = frame->GetPicker();
        ASSERT_TRUE(picker);
        EXPECT_TRUE(picker->isVisible());
        EXPECT_EQ(picker->OwnerWindow(), kRequester);
        EXPECT_EQ(picker->TitleSuffix(), QString::fromUtf8(c.suffix));
        EXPECT_TRUE(picker->windowTitle().startsWith(QString::fromUtf8(CSelectUserDialog::kTitle)));
        EXPECT_EQ(picker->parentWidget(), nullptr);
        EXPECT_EQ(CSelectUserDialog::LivePickerCount(), 1);
        frame->ClosePicker();
        EXPECT_EQ(frame->GetPicker(), nullptr);
        ASSERT_TRUE(picker);
        EXPECT_FALSE(picker->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(picker);
        EXPECT_EQ(CSelectUserDialog::LivePickerCount(), 0);
    }
    EXPECT_TRUE(prompts.requests().isEmpty());
}

// The requester may ask to close the picker while it still answers it (the
// answer is a sent message): the picker ends its answer before it goes.
class ClosingRequester : public platform::MessageTarget {
public:
    explicit ClosingRequester(CMainFrame& frame) : m_frame(frame) {}
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t, std::intptr_t) override {
        if (message != platform::WM_COPYDATA)
            return 0;
        ++answers;
        m_frame.ClosePicker();
        return 1;
    }
    int answers = 0;

private:
    CMainFrame& m_frame;
};

TEST_F(CMainFrameOpenersTest, AClosingRequestDuringThePickersAnswerWaitsForTheAnswersEnd) {
    ClosingRequester requester(*frame);
    const platform::WindowRegistration registration =
        platform::MessageDispatcher::instance().registerTarget(requester);
    frame->OpenLettanyPicker(registration.handle());
    QPointer<CSelectUserDialog> picker = frame->GetPicker();
    ASSERT_TRUE(picker);
    picker->OnAddUser();
    EXPECT_EQ(requester.answers, 1);
    EXPECT_EQ(frame->GetPicker(), nullptr);
    ASSERT_TRUE(picker) << "deleted while it answered";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(picker);
    EXPECT_EQ(CSelectUserDialog::LivePickerCount(), 0);
}

// A second request, of either kind, finds the open picker: it only answers
// the new requester from then on, shown again.
TEST_F(CMainFrameOpenersTest, ASecondRequestOnlyMovesTheOpenPickersOwner) {
    frame->OpenLettanyPicker(kRequester);
    QPointer<CSelectUserDialog> picker = frame->GetPicker();
    ASSERT_TRUE(picker);
    picker->hide();
    frame->OpenCallAgentPicker(kOtherRequester);
    EXPECT_EQ(frame->GetPicker(), picker.data());
    EXPECT_EQ(CSelectUserDialog::LivePickerCount(), 1);
    EXPECT_EQ(picker->OwnerWindow(), kOtherRequester);
    EXPECT_EQ(picker->TitleSuffix(), QString::fromUtf8("주소록"));
    EXPECT_TRUE(picker->isVisible());
}

// A box of the picker's own runs an event loop of its own; a close that
// comes meanwhile must not take the picker from under the box.
class ClosingDuringTheBox final : public platform::Prompt {
public:
    explicit ClosingDuringTheBox(CMainFrame& frame) : m_frame(frame) {}
    platform::PromptAnswer ask(const platform::PromptRequest&) override {
        ++boxes;
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [this, &loop] {
            m_frame.ClosePicker();
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
        });
        loop.exec();
        return platform::PromptAnswer::Ok;
    }
    int boxes = 0;

private:
    CMainFrame& m_frame;
};

TEST_F(CMainFrameOpenersTest, AClosingRequestDuringThePickersBoxWaitsForTheBoxToClose) {
    frame->OpenLettanyPicker(kRequester);
    QPointer<CSelectUserDialog> picker = frame->GetPicker();
    ASSERT_TRUE(picker);
    ClosingDuringTheBox box(*frame);
    platform::setPrompt(&box);
    picker->SearchEdit().clear();
    picker->OnSearch();
    platform::setPrompt(&prompts);
    EXPECT_EQ(box.boxes, 1);
    EXPECT_EQ(frame->GetPicker(), nullptr);
    ASSERT_TRUE(picker) << "deleted under its own box";
    EXPECT_FALSE(picker->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(picker);
}

TEST_F(CMainFrameOpenersTest, ClosingWithoutAnOpenPickerDoesNothing) {
    frame->ClosePicker();
    EXPECT_EQ(frame->GetPicker(), nullptr);
    frame->OpenLettanyPicker(kRequester);
    frame->ClosePicker();
    frame->ClosePicker();
    EXPECT_EQ(frame->GetPicker(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CSelectUserDialog::LivePickerCount(), 0);
}

TEST_F(CMainFrameOpenersTest, APickerWhoseSkinFailsIsReportedAndForgotten) {
    CIniWriter(configPath).WriteString("MessengerAppInfo", "SKIN_NAME", "no-such-skin");
    frame->OpenLettanyPicker(kRequester);
    EXPECT_EQ(frame->GetPicker(), nullptr);
    EXPECT_EQ(CSelectUserDialog::LivePickerCount(), 0);
    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(prompts.requests().front().caption, kSkinErrorCaption);
    EXPECT_TRUE(prompts.requests().front().text.startsWith(kSkinErrorText));
    EXPECT_EQ(prompts.requests().front().icon, platform::PromptIcon::Error);
    EXPECT_EQ(prompts.requests().front().owner, frame.data());
}

TEST_F(CMainFrameOpenersTest, ThePickerGoesWithTheFrame) {
    frame->OpenCallAgentPicker(kRequester);
    QPointer<CSelectUserDialog> picker = frame->GetPicker();
    ASSERT_TRUE(picker);
    delete frame.data();
    EXPECT_FALSE(picker);
    EXPECT_EQ(CSelectUserDialog::LivePickerCount(), 0);
}

// --- Note and file windows for other programs ---

struct PlacementCase {
    const char* name;
    // In screen widths and heights: a rectangle relative to the screen.
    double left, top, right, bottom;
    bool placed;  // false: centred
};

StoredWindowRect scaled(const PlacementCase& c, QSize screen) {
    return {int(c.left * screen.width()), int(c.top * screen.height()),
            int(c.right * screen.width()), int(c.bottom * screen.height())};
}

const PlacementCase kPlacementCases[] = {
    {"never written", 0, 0, 0, 0, false},
    {"inside the screen", 0.1, 0.1, 0.5, 0.6, true},
    {"across the right edge", 0.8, 0.2, 1.3, 0.7, true},
    {"wholly right of the screen", 1.0, 0.2, 1.5, 0.7, false},
    {"wholly left of the screen", -0.6, 0.2, 0.0, 0.7, false},
    {"wholly above the screen", 0.1, -0.5, 0.5, 0.0, false},
    {"wholly below the screen", 0.1, 1.0, 0.5, 1.4, false},
};

struct ComposeKindCase {
    Kind kind;
    const char* section;
    const char* prefix;
};

const ComposeKindCase kComposeKinds[] = {
    {Kind::File, "FileInfo", "SEND_FILE_"},
    {Kind::Note, "MessageInfo", "SEND_MESSAGE_"},
};

TEST_F(CMainFrameOpenersTest, ComposeWindowsForOtherProgramsOpenWhereTheirKindLastClosed) {
    for (const ComposeKindCase& k : kComposeKinds) {
        for (const PlacementCase& c : kPlacementCases) {
            SCOPED_TRACE(std::string(k.section) + ": " + c.name);
            const StoredWindowRect stored = scaled(c, screen);
            storeRect(k.section, k.prefix, stored);
            composeWindows.made.clear();
            const bool shown = k.kind == Kind::File
                                   ? frame->OpenSendFileWindow(QString(), QStringLiteral("/tmp/a"))
                                   : frame->OpenSendMessageWindow(QString(), QString());
            EXPECT_TRUE(shown);
            ASSERT_EQ(composeWindows.made.size(), 1u);
            const auto& made = composeWindows.made.front();
            EXPECT_EQ(made.kind, k.kind);
            EXPECT_TRUE(made.recipients.isEmpty());
            EXPECT_EQ(made.calls.contains(QStringLiteral("place")), c.placed);
            EXPECT_EQ(made.calls.contains(QStringLiteral("centre")), !c.placed);
            if (c.placed) {
                ASSERT_TRUE(made.placedAt);
                EXPECT_EQ(*made.placedAt, stored.ToRect());
            }
            ASSERT_TRUE(made.window);
            EXPECT_TRUE(made.window->isVisible());
            made.window->close();
        }
    }
}

TEST_F(CMainFrameOpenersTest, TheForwardedItemAndTheFilesGoToTheNewWindowBeforeItShows) {
    CIniWriter(configPath).WriteString("MessengerAppInfo", "SKIN_NAME", "02");
    const QString files = QStringLiteral("/home/u/a.txt\t/home/u/b c.doc\t\t/home/u/d");
    struct Case {
        const char* name;
        bool file;
        QString forward;
    };
    const Case cases[] = {
        {"file window", true, QStringLiteral("/archive/SendFile/1.sfb")},
        {"note window", false, QStringLiteral("/archive/SendMessage/1.smb")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        composeWindows.made.clear();
        EXPECT_TRUE(c.file ? frame->OpenSendFileWindow(c.forward, files)
                           : frame->OpenSendMessageWindow(c.forward, files));
        ASSERT_EQ(composeWindows.made.size(), 1u);
        const auto& made = composeWindows.made.front();
        EXPECT_EQ(made.skinName, QStringLiteral("02"));
        EXPECT_EQ(made.calls, (QStringList{"skin", "centre", "forward", "files", "show"}));
        EXPECT_EQ(made.forwardPath, c.forward);
        ASSERT_EQ(made.files.size(), 1u);
        EXPECT_EQ(made.files.front(),
                  (QStringList{"/home/u/a.txt", "/home/u/b c.doc", "/home/u/d"}));
    }
}

TEST_F(CMainFrameOpenersTest, AnEmptyListOpensNoFileWindowButAnEmptyNoteWindow) {
    EXPECT_FALSE(frame->OpenSendFileWindow(QStringLiteral("/archive/1.sfb"), QString()));
    EXPECT_TRUE(composeWindows.made.empty());

    EXPECT_TRUE(frame->OpenSendMessageWindow(QString(), QString()));
    ASSERT_EQ(composeWindows.made.size(), 1u);
    EXPECT_EQ(composeWindows.made.front().calls, (QStringList{"skin", "centre", "show"}));
}

// A window that could not be made or skinned was not shown: the caller is
// told so. A skin failure is reported and the half-made window closed.
TEST_F(CMainFrameOpenersTest, AComposeWindowThatCouldNotBeMadeOrSkinnedIsNotReportedShown) {
    struct Case {
        const char* name;
        bool failCreate;
        QString skinError;
    };
    const Case failures[] = {
        {"not made", true, QString()},
        {"not skinned", false, QStringLiteral("Skins/01/SendFile.xml is missing")},
    };
    for (const Case& c : failures) {
        for (const bool file : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (file ? ", file window" : ", note window"));
            composeWindows.failCreate = c.failCreate;
            composeWindows.skinError = c.skinError;
            composeWindows.made.clear();
            const qsizetype boxes = prompts.requests().size();
            const QString files = QStringLiteral("/home/u/a.txt");
            EXPECT_FALSE(file ? frame->OpenSendFileWindow(QString(), files)
                              : frame->OpenSendMessageWindow(QString(), files));
            ASSERT_EQ(composeWindows.made.size(), 1u);
            const auto& made = composeWindows.made.front();
            EXPECT_FALSE(made.calls.contains(QStringLiteral("files")));
            EXPECT_FALSE(made.calls.contains(QStringLiteral("show")));
            if (c.failCreate) {
                EXPECT_EQ(prompts.requests().size(), boxes);
                continue;
            }
            EXPECT_EQ(made.calls, (QStringList{"skin", "close"}));
            ASSERT_EQ(prompts.requests().size(), boxes + 1);
            const platform::PromptRequest box = prompts.lastRequest();
            EXPECT_EQ(box.caption, kSkinErrorCaption);
            EXPECT_EQ(box.text, kSkinErrorText + c.skinError);
            EXPECT_EQ(box.icon, platform::PromptIcon::Error);
            EXPECT_EQ(box.owner, frame.data());
            EXPECT_TRUE(QTest::qWaitFor([&] { return !made.window; }, 5000));
        }
    }
}

TEST_F(CMainFrameOpenersTest, WithoutComposeWindowsInTheProgramNothingIsShown) {
    ClientCollaborators parts;
    frame->SetCollaborators(parts);
    EXPECT_FALSE(frame->OpenSendMessageWindow(QString(), QString()));
    EXPECT_FALSE(frame->OpenSendFileWindow(QString(), QStringLiteral("/home/u/a.txt")));
    EXPECT_FALSE(frame->OpenComposeWindowForUser(Kind::Note, QStringLiteral("leejh")));
    EXPECT_TRUE(composeWindows.made.empty());
}

// The window for one user asked for by another program: no refusal of the
// main view's (the own id included), the kind's stored place.
TEST_F(CMainFrameOpenersTest, AComposeWindowForOneUserIsAddressedToThatUserAlone) {
    CMyInfo_::SetUserId(QStringLiteral("kimmj"));
    const PlacementCase& inside = kPlacementCases[1];
    for (const ComposeKindCase& k : kComposeKinds) {
        for (const QString& user : {QStringLiteral("leejh"), QStringLiteral("kimmj")}) {
            SCOPED_TRACE(std::string(k.section) + " to " + user.toStdString());
            storeRect(k.section, k.prefix, scaled(inside, screen));
            composeWindows.made.clear();
            EXPECT_TRUE(frame->OpenComposeWindowForUser(k.kind, user));
            ASSERT_EQ(composeWindows.made.size(), 1u);
            const auto& made = composeWindows.made.front();
            EXPECT_EQ(made.kind, k.kind);
            EXPECT_EQ(made.recipients, QStringList{user});
            EXPECT_EQ(made.calls, (QStringList{"skin", "place", "show"}));
            EXPECT_EQ(made.placedAt, scaled(inside, screen).ToRect());
        }
    }
    EXPECT_TRUE(prompts.requests().isEmpty());
}

// --- Received group messages ---

TEST_F(CMainFrameOpenersTest, AFileThatIsNotAReadableReceivedGroupMessageIsIgnored) {
    struct Case {
        const char* name;
        QString path;
    };
    // A whole sent group message, urgent as well: only its kind rules it out.
    const QByteArray sent = CMDFile::BuildMDImage(
        platform::Cp949Codec::encode(QString::fromUtf8(
            "G\vD100\v개발팀\v1\nU\vlee\v이영희\v0\t2008년 03월 05일 09:07:02\tGM-0043\t"
            "회의\t3시 회의\ta.txt\v10\t1\f")),
        QByteArray());
    const Case cases[] = {
        {"missing file", data.filePath(QStringLiteral("messages/none.rgb"))},
        {"damaged record", writeFile(QStringLiteral("messages/bad.rgb"), "0000000000000004abc")},
        {"a sent group message", writeFile(QStringLiteral("messages/sent.sgb"), sent)},
        {"another kind of item", writeFile(QStringLiteral("messages/note.txt"), "text")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->OpenRecvGroupMessageWindow(c.path);
    }
    EXPECT_TRUE(popups.groupMessages.empty());
    EXPECT_TRUE(popups.sounds.empty());
    EXPECT_TRUE(groupWindows.made.empty());
    EXPECT_TRUE(prompts.requests().isEmpty());
}

TEST_F(CMainFrameOpenersTest, AGroupMessageThatIsNotUrgentRaisesAPopupAndNoWindow) {
    const QString path = groupMessage(false, QString::fromUtf8("주간 회의 안내"));
    frame->OpenRecvGroupMessageWindow(path);
    ASSERT_EQ(popups.groupMessages.size(), 1u);
    EXPECT_EQ(popups.groupMessages.front().title, QString::fromUtf8("주간 회의 안내"));
    EXPECT_EQ(popups.groupMessages.front().path, path);
    EXPECT_FALSE(popups.groupMessages.front().urgent);
    EXPECT_TRUE(groupWindows.made.empty());
    EXPECT_TRUE(popups.sounds.empty());
}

void CMainFrameOpenersTest::expectReadingWindowsPlaced(
    bool urgent, const std::function<void(const QString&)>& open,
    const std::function<void()>& check) {
    CIniWriter(configPath).WriteString("MessengerAppInfo", "SKIN_NAME", "03");
    for (const PlacementCase& c : kPlacementCases) {
        SCOPED_TRACE(c.name);
        storeRect("GroupMessageInfo", "RECV_GROUP_MESSAGE_", scaled(c, screen));
        groupWindows.made.clear();
        const QString path = groupMessage(urgent);
        open(path);
        EXPECT_EQ(groupWindows.files.opened.back(), path);
        ASSERT_EQ(groupWindows.made.size(), 1u);
        const auto& made = groupWindows.made.front();
        EXPECT_EQ(made.skinName, QStringLiteral("03"));
        EXPECT_EQ(made.calls, (QStringList{"skin", c.placed ? "place" : "centre", "show"}));
        if (c.placed) {
            EXPECT_EQ(made.placedAt, scaled(c, screen).ToRect());
        }
        check();
        ASSERT_TRUE(made.window);
        EXPECT_TRUE(made.window->isVisible());
        EXPECT_TRUE(popups.groupMessages.empty());
        made.window->close();
    }
}

// Without the player the urgent sound plays and the window opens where it
// last closed, or centred when that is out of sight.
TEST_F(CMainFrameOpenersTest, AnUrgentGroupMessageOpensItsWindowWithTheUrgentSound) {
    expectReadingWindowsPlaced(
        true, [this](const QString& path) { frame->OpenRecvGroupMessageWindow(path); },
        [this] {
            EXPECT_EQ(popups.sounds, std::vector<int>{PopupFactory::kUrgentGroupMessageSound});
            popups.sounds.clear();
        });
}

// The player draws over the new window, at its stored rectangle when that
// is in sight, else at none; no sound then.
TEST_F(CMainFrameOpenersTest, WithThePlayerInstalledTheArrivalAnimationRunsOverTheWindow) {
    ASSERT_NO_FATAL_FAILURE(installAnimation());
    const QString animation = data.filePath(QStringLiteral("Images/gmsg_em.swf"));
    const PlacementCase cases[] = {kPlacementCases[1], kPlacementCases[3]};
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(playerLog());
        const StoredWindowRect stored = scaled(c, screen);
        storeRect("GroupMessageInfo", "RECV_GROUP_MESSAGE_", stored);
        groupWindows.made.clear();
        frame->OpenRecvGroupMessageWindow(groupMessage(true));
        ASSERT_EQ(groupWindows.made.size(), 1u);
        const auto& made = groupWindows.made.front();
        ASSERT_TRUE(made.window);
        const StoredWindowRect at = c.placed ? stored : StoredWindowRect{};
        const QStringList expected{animation,
                                   QStringLiteral("T:5"),
                                   QString::number(at.left),
                                   QString::number(at.top),
                                   QString::number(at.right),
                                   QString::number(at.bottom),
                                   QStringLiteral("1"),
                                   made.window->Handle().toText()};
        EXPECT_EQ(playerArguments(), expected);
        EXPECT_EQ(made.calls, (QStringList{"skin", c.placed ? "place" : "centre", "show"}));
        EXPECT_TRUE(popups.sounds.empty());
        made.window->close();
    }
}

TEST_F(CMainFrameOpenersTest, AnyMissingPieceOfTheAnimationFallsBackToTheSound) {
    for (const QString& missing : {QStringLiteral("Sparvell.exe"), QStringLiteral("flash.ocx"),
                                   QStringLiteral("Images/gmsg_em.swf")}) {
        SCOPED_TRACE(missing.toStdString());
        for (const QString& name : {QStringLiteral("Sparvell.exe"), QStringLiteral("flash.ocx"),
                                    QStringLiteral("Images/gmsg_em.swf")})
            QFile::remove(data.filePath(name));
        ASSERT_NO_FATAL_FAILURE(installAnimation(missing));
        popups.sounds.clear();
        const qsizetype before = groupWindows.made.size();
        frame->OpenRecvGroupMessageWindow(groupMessage(true));
        ASSERT_EQ(groupWindows.made.size(), std::size_t(before + 1));
        EXPECT_EQ(popups.sounds, std::vector<int>{PopupFactory::kUrgentGroupMessageSound});
        EXPECT_TRUE(groupWindows.made.back().calls.contains(QStringLiteral("show")));
    }
    EXPECT_FALSE(QFileInfo::exists(playerLog()));
}

// A player that is there but cannot be started (not executable) announces
// nothing: the sound does.
TEST_F(CMainFrameOpenersTest, APlayerThatDoesNotStartFallsBackToTheSound) {
    ASSERT_NO_FATAL_FAILURE(installAnimation());
    ASSERT_TRUE(QFile::setPermissions(data.filePath(QStringLiteral("Sparvell.exe")),
                                      QFile::ReadOwner | QFile::WriteOwner));
    frame->OpenRecvGroupMessageWindow(groupMessage(true));
    ASSERT_EQ(groupWindows.made.size(), 1u);
    EXPECT_EQ(popups.sounds, std::vector<int>{PopupFactory::kUrgentGroupMessageSound});
    EXPECT_TRUE(groupWindows.made.front().calls.contains(QStringLiteral("show")));
    EXPECT_TRUE(platform::ProcessLauncher::runningChildren().empty());
}

TEST_F(CMainFrameOpenersTest, AnUrgentWindowThatCouldNotBeMadeOrSkinnedShowsNothingMore) {
    ASSERT_NO_FATAL_FAILURE(installAnimation());
    groupWindows.failCreate = true;
    frame->OpenRecvGroupMessageWindow(groupMessage(true));
    ASSERT_EQ(groupWindows.made.size(), 1u);
    EXPECT_TRUE(prompts.requests().isEmpty());

    groupWindows.failCreate = false;
    groupWindows.skinError = QStringLiteral("Skins/01/RecvGroupMessage.xml is missing");
    frame->OpenRecvGroupMessageWindow(groupMessage(true));
    ASSERT_EQ(groupWindows.made.size(), 2u);
    EXPECT_EQ(groupWindows.made.back().calls, (QStringList{"skin", "close"}));
    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(prompts.requests().front().caption, kSkinErrorCaption);
    EXPECT_EQ(prompts.requests().front().text, kSkinErrorText + groupWindows.skinError);
    EXPECT_TRUE(popups.sounds.empty());
    EXPECT_TRUE(popups.groupMessages.empty());
    EXPECT_FALSE(QFileInfo::exists(playerLog()));
}

// A program without the reading windows or the popups says so in its log
// and opens nothing.
TEST_F(CMainFrameOpenersTest, WithoutItsWindowFamilyAGroupMessageIsOnlyLogged) {
    const QString logPath = data.filePath(QStringLiteral("client.log"));
    CLogFile::Instance().Open(logPath, false);
    ClientCollaborators parts;
    frame->SetCollaborators(parts);
    const QString urgent = groupMessage(true);
    const QString plain = groupMessage(false);
    frame->OpenRecvGroupMessageWindow(urgent);
    frame->OpenRecvGroupMessageWindow(plain);
    CLogFile::Instance().Close();
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_EQ(text.count("[ ERROR ]"), 2);
    EXPECT_TRUE(text.contains(QFile::encodeName(urgent)));
    EXPECT_TRUE(text.contains(QFile::encodeName(plain)));
    EXPECT_TRUE(groupWindows.made.empty());
    EXPECT_TRUE(popups.groupMessages.empty());
}

// How the transfer sockets hand over a downloaded group message: the path in
// lParam, valid during the call; an empty path opens nothing.
TEST_F(CMainFrameOpenersTest, TheOpenMessageCarriesThePathOfTheDownloadedMessage) {
    const QString urgent = groupMessage(true);
    const QString empty;
    for (const QString* path : {&urgent, &empty}) {
        EXPECT_EQ(
            platform::sendMessage(frame->GetWindowHandle(), transfer::UM_OPEN_RECV_GROUP_MESSAGE, 0,
                                  reinterpret_cast<std::intptr_t>(path)),
            0);
    }
    EXPECT_EQ(groupWindows.files.opened, QStringList{urgent});
    ASSERT_EQ(groupWindows.made.size(), 1u);
    EXPECT_TRUE(groupWindows.made.front().calls.contains(QStringLiteral("show")));
}

// A popup's reading window opens as the urgent one does, without its
// announcement: no animation, no sound, whatever is installed.
TEST_F(CMainFrameOpenersTest, AGroupMessagePopupsWindowOpensWhereItLastClosedWithoutASound) {
    ASSERT_NO_FATAL_FAILURE(installAnimation());
    expectReadingWindowsPlaced(
        false, [this](const QString& path) { frame->OpenGroupMessageWindowOfPopup(path, frame); },
        [this] { EXPECT_TRUE(popups.sounds.empty()); });
    EXPECT_FALSE(QFileInfo::exists(playerLog()));
}

TEST_F(CMainFrameOpenersTest, AGroupMessagePopupsWindowWhoseSkinFailsIsToldInTheOwnersBox) {
    QWidget popup;
    groupWindows.skinError = QStringLiteral("Skins/01/RecvGroupMessage.xml is missing");
    frame->OpenGroupMessageWindowOfPopup(groupMessage(false), &popup);
    ASSERT_EQ(groupWindows.made.size(), 1u);
    EXPECT_EQ(groupWindows.made.back().calls, (QStringList{"skin", "close"}));
    ASSERT_EQ(prompts.requests().size(), 1);
    EXPECT_EQ(prompts.requests().front().caption, kSkinErrorCaption);
    EXPECT_EQ(prompts.requests().front().text, kSkinErrorText + groupWindows.skinError);
    EXPECT_EQ(prompts.requests().front().owner, &popup);
    EXPECT_TRUE(popups.sounds.empty());
}

// --- Popups of the frame's messages ---

TEST_F(CMainFrameOpenersTest, AReadReceiptRaisesTheReadConfirmationWithBothTexts) {
    const QString reader = QStringLiteral("kim");
    const QString text = QString::fromUtf8("쪽지를 김철수 님이 수신확인 하였습니다.");
    const platform::WindowHandle window = frame->GetWindowHandle();
    auto param = [](const QString* text) { return reinterpret_cast<std::intptr_t>(text); };
    EXPECT_EQ(platform::sendMessage(window, UM_POPUP_REQUEST,
                                    static_cast<std::uintptr_t>(param(&reader)), param(&text)),
              0);
    EXPECT_EQ(popups.readConfirmations, QStringList{reader + u'|' + text});
    // A receipt without one of its texts shows nothing.
    platform::sendMessage(window, UM_POPUP_REQUEST, 0, param(&text));
    platform::sendMessage(window, UM_POPUP_REQUEST, static_cast<std::uintptr_t>(param(&reader)),
                          0);
    EXPECT_EQ(popups.readConfirmations.size(), 1);
}

TEST_F(CMainFrameOpenersTest, ANewVersionRaisesTheUpgradeNoticeUnlessOneIsOpen) {
    const platform::WindowHandle window = frame->GetWindowHandle();
    ASSERT_TRUE(platform::postMessage(window, UM_POPUP_CLOSED));
    ASSERT_TRUE(QTest::qWaitFor([&] { return popups.upgradeQuestions == 1; }, 5000));
    EXPECT_EQ(popups.upgrades, 1);
    EXPECT_EQ(platform::sendMessage(window, UM_POPUP_CLOSED), 0);
    EXPECT_EQ(popups.upgradeQuestions, 2);
    EXPECT_EQ(popups.upgrades, 1) << "the open notice is not asked for again";
    popups.upgradeOpen = false;
    platform::sendMessage(window, UM_POPUP_CLOSED);
    EXPECT_EQ(popups.upgrades, 2);
}

// --- Logout ---

TEST_F(CMainFrameOpenersTest, LogoutClosesEveryPopupOnce) {
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedIn);
    frame->Logout(true, false);
    EXPECT_EQ(popups.closeAlls, 1);
    CQuarrowMessengerApp::Instance().SetLoginState(CQuarrowMessengerApp::kLoggedOut);
}

}  // namespace
