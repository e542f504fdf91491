// Files and a call between two chat windows of two clients: kimmj's client
// in this process offers two files in a chat, leesy's (its own program)
// saves one under another name and refuses the other; the saved file must
// arrive with the same bytes, directly and again through the relay double,
// while kimmj's progress controls show the transfer and its result and the
// summary names the refused file. Files leesy offers kimmj, whose home has
// no documents folder yet, land in the folder made for received files; one
// that cannot be made is named to kimmj and the transfer ends as refused on
// both sides. A video request to leesy, whose call manager is busy with a
// voice call of another chat, comes back refused with the reason kimmj's
// window shows.
//
// kimmj's controls are compared with controls of the same add-in driven by
// the test into the state each should be in: the same picture means the
// same state.

#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "addins/ferrit/ITFOWViewObject.h"
#include "client/calls/CV2ChatManager.h"
#include "client/calls/VoiceVideoCalls.h"
#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/ChatConstants.h"
#include "client/chat/FerritLibrary.h"
#include "client/chat/TfowOfferText.h"
#include "client/chat/TfowTextObject.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/ITFOWCtrl.h"
#include "client/transfer/TransferManagerServices.h"
#include "core/CDBEmulator.h"
#include "core/ClientServices.h"
#include "core/FormatUserDisplayName.h"
#include "tests/client/chat/CallManagerDouble.h"
#include "tests/client/chat/helpers/ChatClicking.h"
#include "tests/client/chat/helpers/ChatTwoClientsTest.h"
#include "tests/servers/relay/RelayServer.h"
#include "tests/support/FreePort.h"

namespace {

using chatpeer::kOwnId;
using chatpeer::kPeerId;
using chatpeer::kWaitMs;
using testsupport::FreePort;

QByteArray PatternBytes(qint64 size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char& byte : bytes)
        byte = static_cast<char>(random.generate() & 0xFF);
    return bytes;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct OfferedFile {
    QString name;
    QByteArray bytes;
};

// The progress controls in the conversation, in order, with their size on
// the screen.
struct ShownControl {
    std::shared_ptr<ITFOWViewObject> control;
    QSize pixels;
};

std::vector<ShownControl> ShownControls(COutputChatEditView& output) {
    std::vector<ShownControl> found;
    QTextDocument* document = output.document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.objectType() != TfowTextObject::kObjectType)
                continue;
            found.push_back(
                {TfowTextObject::ControlOf(format),
                 TfowTextObject::PixelsFromHimetric(TfowTextObject::ExtentOf(format),
                                                    output.logicalDpiX(), output.logicalDpiY())});
        }
    }
    return found;
}

QImage Picture(ITFOWViewObject& control, QSize pixels) {
    QImage image(pixels, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    control.Draw(painter, QRect(QPoint(0, 0), pixels));
    return image;
}

// What a sending control of one file looks like in a state.
enum class Shown { Waiting, Transmitting, Completed, Cancelled };

QImage ExpectedPicture(const QString& peerName, const OfferedFile& file, Shown state,
                       QSize pixels) {
    std::shared_ptr<ITFOWViewObject> reference = FerritLibrary::CreateTfowControl();
    if (!reference)
        return {};
    constexpr int kSequence = 1;
    ITFOWCtrl& control = reference->Control();
    control.Initialize(
        peerName, 1,
        QStringLiteral("%1:%2:%3").arg(file.name).arg(file.bytes.size()).arg(kSequence));
    if (state == Shown::Transmitting || state == Shown::Completed)
        control.StartTransmission(kSequence);
    if (state == Shown::Completed)
        control.UpdateTransmission(kSequence, 100);
    if (state == Shown::Completed || state == Shown::Cancelled)
        control.TransmissionCompleted(kSequence, state == Shown::Completed ? 1 : 0);
    return Picture(*reference, pixels);
}

struct Route {
    const char* name;
    bool throughRelay;
};

void PrintTo(const Route& route, std::ostream* out) {
    *out << route.name;
}

class ChatCallEndToEndTest : public chatpeer::ChatTwoClientsTest {
protected:
    void SetUp() override {
        chatpeer::ChatTwoClientsTest::SetUp();
        ASSERT_TRUE(files.isValid());
        CV2ChatManager::Install(&calls);
        // The transfer manager starts at login, as the program's does.
        ClientServices::install(&transfers);
    }
    void TearDown() override {
        frames.CloseAll();
        CUpDownManager::Instance().cleanup();
        ClientServices::install(static_cast<TransferServices*>(nullptr));
        chatpeer::ChatTwoClientsTest::TearDown();
        CV2ChatManager::Install(nullptr);
    }

    // Both clients read the routes of in-chat files from the server at login;
    // leesy logs in first, so her client listens on the peer-to-peer port.
    void LogInBoth(bool throughRelay) {
        const quint16 p2pPort = FreePort();
        ASSERT_NE(p2pPort, 0);
        ASSERT_TRUE(server->setConfigValue(QStringLiteral("P2P_PORT"), QString::number(p2pPort)));
        ASSERT_TRUE(server->setConfigValue(QStringLiteral("USE_RELAY"),
                                           QString::fromLatin1(throughRelay ? "Y" : "N")));
        if (throughRelay) {
            relay = std::make_unique<relayserver::RelayServer>();
            ASSERT_TRUE(relay->listen(0));
            ASSERT_TRUE(
                server->setConfigValue(QStringLiteral("PROXYSERVER"), QStringLiteral("127.0.0.1")));
            ASSERT_TRUE(server->setConfigValue(QStringLiteral("PROXY_PORT"),
                                               QString::number(relay->port())));
        }
        ASSERT_NO_FATAL_FAILURE(StartPeer());
        ASSERT_NO_FATAL_FAILURE(LogIn());
    }

    OfferedFile MakeFile(const QString& name, qint64 size, quint32 seed) {
        OfferedFile file{name, PatternBytes(size, seed)};
        QFile out(files.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(file.bytes) == size);
        return file;
    }
    CWhisperView::OfferItem ItemOf(const OfferedFile& file) {
        return {files.path() + u'/', file.name, static_cast<std::uint64_t>(file.bytes.size())};
    }

    // Waits until the control shows as the reference in that state does.
    bool ControlShows(const ShownControl& shown, const OfferedFile& file, Shown state) {
        const QImage expected = ExpectedPicture(PeerDetailName(), file, state, shown.pixels);
        if (expected.isNull())
            return false;
        return QTest::qWaitFor([&] { return Picture(*shown.control, shown.pixels) == expected; },
                               kWaitMs);
    }
    static QString PeerDetailName() {
        QString name;
        GetUserDetailName(CDBEmulator::Instance().GetUserName(kPeerId), name);
        return name;
    }

    QTemporaryDir files;
    QTemporaryDir received;
    chattest::CallManagerDouble calls;
    TransferManagerServices transfers;
    std::unique_ptr<relayserver::RelayServer> relay;
};

class ChatFilesEndToEndTest : public ChatCallEndToEndTest,
                              public ::testing::WithParamInterface<Route> {};

TEST_P(ChatFilesEndToEndTest, OneOfTwoFilesIsSavedUnderAnotherNameAndTheOtherRefused) {
    ASSERT_NO_FATAL_FAILURE(LogInBoth(GetParam().throughRelay));
    ASSERT_TRUE(received.isValid());
    const OfferedFile report = MakeFile(QStringLiteral("주간 보고서.txt"), 300 * 1024 + 17, 19);
    const OfferedFile photo = MakeFile(QStringLiteral("사진.bin"), 4096, 23);

    CWhisperView* view = OpenChat({kPeerId});
    ASSERT_NE(view, nullptr);
    view->OfferFiles({kPeerId}, {ItemOf(report), ItemOf(photo)});
    const std::vector<ShownControl> controls = ShownControls(*view->GetOutputView());
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_TRUE(ControlShows(controls[0], report, Shown::Waiting));
    EXPECT_TRUE(ControlShows(controls[1], photo, Shown::Waiting));

    // leesy's window asks her about each file and about both.
    const QString offered = QStringLiteral("수락,다른 이름으로 저장,거절");
    ASSERT_TRUE(peer->WaitFor(u"links", [&](const QString& links) {
        return links == QStringLiteral("10:%1;10:%1;10:모두 수락,모두 거절").arg(offered);
    })) << peer->Latest(u"links").value_or(QString()).toStdString();

    // She refuses the photo: kimmj's control of it shows it cancelled.
    peer->Say(QStringLiteral("answer refuse 1"));
    ASSERT_TRUE(peer->WaitFor(u"clicked"));
    EXPECT_TRUE(ControlShows(controls[1], photo, Shown::Cancelled));

    // She saves the report under another name. Her client is held still
    // once her acceptance has gone out, so kimmj's control shows the file
    // being sent before any of it can arrive.
    const QString savedPath = received.filePath(QStringLiteral("받은 보고서 사본.txt"));
    const int peerSession = server->sessionOfUser(kPeerId);
    peer->Say(QStringLiteral("answer saveas 0 ") + savedPath);
    ASSERT_TRUE(peer->WaitFor(u"clicked"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server->waitForPacket(peerSession, "TFOW_RequestAccept", 0); }, kWaitMs));
    ASSERT_TRUE(peer->Pause());
    EXPECT_TRUE(ControlShows(controls[0], report, Shown::Transmitting));
    ASSERT_TRUE(peer->Resume());

    // The file arrives with its bytes under the chosen name; nothing comes
    // under the offered names.
    ASSERT_TRUE(peer->WaitFor(u"links", [](const QString& links) {
        return links.startsWith(QStringLiteral("11:열기"));
    })) << peer->Latest(u"links").value_or(QString()).toStdString();
    EXPECT_EQ(ReadFile(savedPath), report.bytes);
    EXPECT_EQ(QDir(received.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("받은 보고서 사본.txt")});

    // kimmj's controls show the result of each; the summary names the
    // refused file and only that one.
    EXPECT_TRUE(ControlShows(controls[0], report, Shown::Completed));
    EXPECT_TRUE(ControlShows(controls[1], photo, Shown::Cancelled));
    const QString summary = QStringLiteral("%1 님에게 %2 전송이 취소(중단)되었습니다.")
                                .arg(PeerDetailName(), photo.name);
    EXPECT_TRUE(OutputContains(*view, summary));
    EXPECT_FALSE(view->GetOutputView()->toPlainText().contains(
        QStringLiteral("%1 님에게 %2").arg(PeerDetailName(), report.name)));
    EXPECT_FALSE(view->HasLink(chat::kLinkOfferedFile));

    if (relay) {
        // The file went through the relay: a waiting sender joined by its
        // receiver, which got at least the file's size.
        const relayserver::RelayBookState book = relay->snapshot();
        bool joined = false;
        for (const relayserver::RelaySessionRecord& session : book.sessions) {
            if (session.kind == relayserver::RelayOpener::Kind::Hi && session.partner >= 0 &&
                session.receivedCount >= report.bytes.size())
                joined = true;
        }
        EXPECT_TRUE(joined) << "no relayed file among " << book.sessions.size() << " sessions";
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, ChatFilesEndToEndTest,
                         ::testing::Values(Route{"Direct", false}, Route{"ThroughTheRelay", true}),
                         [](const ::testing::TestParamInfo<Route>& info) {
                             return std::string(info.param.name);
                         });

// Files that leesy offers kimmj, whose home is a fresh one: no documents
// folder yet, so none for received files either.
class ChatReceiveFolderTest : public ChatCallEndToEndTest {
protected:
    void TearDown() override {
        if (homeMoved)
            qputenv("HOME", savedHome);
        ChatCallEndToEndTest::TearDown();
    }

    // kimmj logs in first this time, so that her client listens on the
    // peer-to-peer port and leesy's files reach it directly.
    void LogInReceiverFirst() {
        const quint16 p2pPort = FreePort();
        ASSERT_NE(p2pPort, 0);
        ASSERT_TRUE(server->setConfigValue(QStringLiteral("P2P_PORT"), QString::number(p2pPort)));
        ASSERT_TRUE(server->setConfigValue(QStringLiteral("USE_RELAY"), QStringLiteral("N")));
        ASSERT_NO_FATAL_FAILURE(LogIn());
        ASSERT_NO_FATAL_FAILURE(StartPeer());
    }
    // After both have logged in, so that only kimmj's side reads it.
    void UseFreshHome() {
        ASSERT_TRUE(home.isValid());
        savedHome = qgetenv("HOME");
        homeMoved = true;
        qputenv("HOME", QFile::encodeName(home.path()));
    }
    QString Documents() const { return home.filePath(QStringLiteral("Documents")); }
    QString ReceiveFolder() const { return Documents() + QStringLiteral("/메신저 받은 파일"); }

    // leesy offers the file in the chat kimmj opened; kimmj's view, once it
    // shows the answer words.
    CWhisperView* OfferedToKimmj(const OfferedFile& file) {
        CWhisperView* view = OpenChat({kPeerId});
        if (view == nullptr)
            return nullptr;
        TypeAndSend(*view, QStringLiteral("자료 보내 주시겠어요?"));
        if (!peer->OutputContains(QStringLiteral("자료 보내 주시겠어요?")))
            return nullptr;
        peer->Say(QStringLiteral("offer ") + files.filePath(file.name));
        const bool asked = QTest::qWaitFor(
            [&] { return chatpeer::OfferedFileWord(*view, chat::kWordAccept, 0).has_value(); },
            kWaitMs);
        return asked ? view : nullptr;
    }
    static bool Accept(CWhisperView& view) {
        const auto accept = chatpeer::OfferedFileWord(view, chat::kWordAccept, 0);
        if (!accept)
            return false;
        chatpeer::ClickWord(view, *accept);
        return true;
    }

    QTemporaryDir home;
    QByteArray savedHome;
    bool homeMoved = false;
};

struct MissingFolder {
    const char* name;
    // The user removed the documents folder between the offer and the
    // acceptance.
    bool removedAfterTheOffer;
};

void PrintTo(const MissingFolder& missing, std::ostream* out) {
    *out << missing.name;
}

class ChatMissingReceiveFolderTest : public ChatReceiveFolderTest,
                                     public ::testing::WithParamInterface<MissingFolder> {};

TEST_P(ChatMissingReceiveFolderTest, AnAcceptedFileLandsInTheFolderMadeForIt) {
    ASSERT_NO_FATAL_FAILURE(LogInReceiverFirst());
    ASSERT_NO_FATAL_FAILURE(UseFreshHome());
    ASSERT_FALSE(QFileInfo::exists(Documents()));
    const OfferedFile notes = MakeFile(QStringLiteral("회의자료.txt"), 5000, 31);
    CWhisperView* view = OfferedToKimmj(notes);
    ASSERT_NE(view, nullptr);
    if (GetParam().removedAfterTheOffer) {
        ASSERT_TRUE(QDir(Documents()).removeRecursively());
        ASSERT_FALSE(QFileInfo::exists(Documents()));
    }

    ASSERT_TRUE(Accept(*view));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return chatpeer::OfferedFileWord(*view, chat::kWordOpen, 0).has_value(); }, kWaitMs))
        << view->GetOutputView()->toPlainText().toStdString();
    EXPECT_EQ(ReadFile(ReceiveFolder() + u'/' + notes.name), notes.bytes);
    EXPECT_EQ(QDir(ReceiveFolder()).entryList(QDir::Files), QStringList{notes.name});
}

INSTANTIATE_TEST_SUITE_P(Homes, ChatMissingReceiveFolderTest,
                         ::testing::Values(MissingFolder{"AFreshHome", false},
                                           MissingFolder{"TheDocumentsRemovedAfterTheOffer", true}),
                         [](const ::testing::TestParamInfo<MissingFolder>& info) {
                             return std::string(info.param.name);
                         });

// A file stands where the documents folder should be: root's rights cannot
// make a folder there either.
TEST_F(ChatReceiveFolderTest, AFolderThatCannotBeMadeIsNamedAndTheSenderToldOfTheFailure) {
    ASSERT_NO_FATAL_FAILURE(LogInReceiverFirst());
    ASSERT_NO_FATAL_FAILURE(UseFreshHome());
    QFile standIn(Documents());
    ASSERT_TRUE(standIn.open(QIODevice::WriteOnly) && standIn.write("memo") == 4);
    standIn.close();
    const OfferedFile notes = MakeFile(QStringLiteral("회의자료.txt"), 5000, 37);
    CWhisperView* view = OfferedToKimmj(notes);
    ASSERT_NE(view, nullptr);

    ASSERT_TRUE(Accept(*view));
    EXPECT_TRUE(OutputContains(
        *view, QStringLiteral("[알림] 받은 파일을 저장할 폴더(%1)를 만들 수 없어 파일을 받지 "
                              "못했습니다.")
                   .arg(ReceiveFolder())));
    EXPECT_FALSE(view->HasLink(chat::kLinkReceivingFile));
    EXPECT_FALSE(view->HasLink(chat::kLinkReceivedFile));

    // kimmj's client ended the file as the receiving side instead of
    // accepting it; leesy's shows the transfer failed, and her "취소" went.
    EXPECT_TRUE(peer->OutputContains(chat::kTfowGenericFailure))
        << peer->Latest(u"output").value_or(QString()).toStdString();
    EXPECT_TRUE(peer->WaitFor(u"links", [](const QString& links) { return links.isEmpty(); }))
        << peer->Latest(u"links").value_or(QString()).toStdString();
    const int ownSession = server->sessionOfUser(kOwnId);
    EXPECT_TRUE(server->packetsReceived(ownSession, {"TFOW_RequestAccept"}).isEmpty());
    const QByteArrayList exits = server->packetsReceived(ownSession, {"TFOW_Exit"});
    ASSERT_EQ(exits.size(), 1);
    EXPECT_TRUE(exits[0].startsWith(QStringLiteral("TFOW_Exit\t%1\t10::").arg(kPeerId).toUtf8()))
        << exits[0].toStdString();
    EXPECT_TRUE(QFileInfo(Documents()).isFile());
}

TEST_F(ChatCallEndToEndTest, AVideoRequestToAPeerBusyWithAVoiceCallIsRefusedWithItsReason) {
    ASSERT_TRUE(server->setConfigValue(QStringLiteral("IS_USE_V2CHAT"), QStringLiteral("Y")));
    ASSERT_NO_FATAL_FAILURE(LogInBoth(false));
    CWhisperView* view = OpenChat({kPeerId});
    ASSERT_NE(view, nullptr);
    // leesy's window knows the chat from its first message.
    TypeAndSend(*view, QStringLiteral("화상으로 잠깐 이야기할까요?"));
    ASSERT_TRUE(peer->OutputContains(QStringLiteral("화상으로 잠깐 이야기할까요?")));
    peer->Say(QStringLiteral("busyvoice 다른-대화방-키"));
    ASSERT_TRUE(peer->WaitFor(u"busy"));

    QTest::mouseClick(&view->GetVideoButton(), Qt::LeftButton);
    const QString refusal =
        QStringLiteral("%1 님이 이미 음성대화를 이용하고 있습니다.").arg(DisplayName(kPeerId));
    EXPECT_TRUE(OutputContains(*view, refusal));

    // leesy's client answered with the exit packet and its reason, and
    // showed nothing.
    const int peerSession = server->sessionOfUser(kPeerId);
    EXPECT_EQ(
        server->packetsReceived(peerSession, {"VideoExit"}),
        QByteArrayList{
            QStringLiteral("VideoExit\t%1\t%2::6\f").arg(kOwnId, view->GetChatKey()).toUtf8()});
    EXPECT_FALSE(peer->Latest(u"output").value_or(QString()).contains(u"화상대화"));
    // kimmj's request ended: button, manager and links are free again.
    EXPECT_FALSE(view->GetVideoButton().IsSelected());
    QString key;
    EXPECT_EQ(calls.GetCurrentChat(key), 0);
    EXPECT_TRUE(key.isEmpty());
    EXPECT_FALSE(view->HasLink(chat::kLinkMyVideoCall));
}

}  // namespace
