// The own public picture's dialog, shown offscreen, against the relay double
// over loopback and the local web server: the size limit, the upload of a
// chosen file byte for byte, the deletion of the cached copy only, the
// transfer reports, a download arriving before and after Browse, the opener
// the windows reach; its picture.

#include <memory>
#include <vector>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "client/popups/CUserPictureAgent.h"
#include "client/popups/CUserPictureDlg.h"
#include "client/popups/UserPictureDialog.h"
#include "client/transfer/CUpDownManager.h"
#include "client/transfer/TransferConstants.h"
#include "core/CDBEmulator.h"
#include "core/CMyInfo_.h"
#include "core/CServerInfo_.h"
#include "core/CWebDownload.h"
#include "platform/Folders.h"
#include "platform/MessageDispatcher.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/popups/ModalDriver.h"
#include "tests/servers/relay/RelayServer.h"
#include "tests/client/popups/PictureFiles.h"
#include "tests/servers/web/WebDouble.h"

namespace {

using Dialog = CUserPictureDlg;
constexpr int kWaitMs = 10000;
const QString kOwnId = QStringLiteral("me");

QString u(const char* text) {
    return QString::fromUtf8(text);
}

using popuptest::JpegBytes;
using popuptest::WriteFile;

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class CUserPictureDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        platform::Folders::setProgramFolderOverride(data.path());
        platform::setPrompt(&prompt);
        CDBEmulator::Instance().Clear();
        CMyInfo_::SetUserId(kOwnId);
        ASSERT_TRUE(relay.listen(0));
        relay.setQuietMs(30);
        CServerInfo_::SetRelayAddress(QStringLiteral("127.0.0.1"));
        CServerInfo_::SetRelayPort(relay.port());
        // The manager's fetch of stored items at its start is over before
        // a test makes the relay silent.
        ASSERT_TRUE(CUpDownManager::Instance().init({}));
        ASSERT_TRUE(relay.waitUntil(
            [](const relayserver::RelayBookState& state) {
                return !state.sessions.isEmpty() && !state.sessions[0].open;
            },
            kWaitMs));
    }
    void TearDown() override {
        dialog.reset();
        agent.reset();
        CUpDownManager::Instance().cleanup();
        CServerInfo_::SetRelayAddress(QString());
        CServerInfo_::SetRelayPort(0);
        CDBEmulator::Instance().Clear();
        platform::setPrompt(nullptr);
        platform::Folders::setProgramFolderOverride(QString());
    }

    QString CachedPicture(const QColor& colour) {
        const QString path = CWebDownload::PictureCachePath(kOwnId, QStringLiteral("jpg"));
        EXPECT_TRUE(WriteFile(path, JpegBytes(colour)));
        return path;
    }
    QString OwnFile(const QString& name, const QByteArray& bytes) {
        const QString path = data.filePath(QStringLiteral("mine/") + name);
        EXPECT_TRUE(WriteFile(path, bytes));
        return path;
    }
    void Open() {
        agent = std::make_unique<CUserPictureAgent>();
        dialog = std::make_unique<Dialog>();
        dialog->SetPictureAgent(*agent);
        dialog->SetFileChooser([this](QWidget*) { return chosen; });
        QObject::connect(dialog.get(), &QDialog::finished, [this](int result) { ended = result; });
        dialog->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    QPushButton* Button(const char* id) const {
        return dialog->findChild<QPushButton*>(QString::fromLatin1(id));
    }
    void Click(const char* id) {
        QPushButton* button = Button(id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void Browse(const QString& path) {
        chosen = path;
        Click("1130");
    }
    bool ButtonsEnabled() const {
        for (const char* id : {"1", "2", "1130", "1135"}) {
            if (!Button(id)->isEnabled())
                return false;
        }
        return true;
    }
    bool ButtonsDisabled() const {
        for (const char* id : {"1", "2", "1130", "1135"}) {
            if (Button(id)->isEnabled())
                return false;
        }
        return true;
    }
    void Post(int code) {
        platform::postMessage(dialog->handle(), transfer::UM_TRANSFER_EVENT, code, 0);
    }
    QList<relayserver::RelayPicture> Pictures() const { return relay.snapshot().pictures; }
    // The connections after the manager's own fetch.
    int UploadSessions() const { return relay.sessionCount() - 1; }

    QTemporaryDir data;
    platform::ScriptedPrompt prompt;
    relayserver::RelayServer relay;
    std::unique_ptr<CUserPictureAgent> agent;
    std::unique_ptr<Dialog> dialog;
    QString chosen;
    int ended = 0;
};

TEST_F(CUserPictureDlgTest, TheSizeLimitComesFromTheServerAndAcceptsAFileOfExactlyIt) {
    struct Case {
        const char* setting;  // nullptr: absent
        int limitKb;
    };
    for (const Case& c : {Case{nullptr, 200}, Case{"0", 200}, Case{"none", 200}, Case{"-5", 200},
                          Case{"12", 12}, Case{" 30KB", 30}}) {
        SCOPED_TRACE(c.setting ? c.setting : "absent");
        CDBEmulator::Instance().Clear();
        if (c.setting)
            CDBEmulator::Instance().AddConfigurationInfo(QStringLiteral("USER_IMAGE_SIZE:") +
                                                         QString::fromLatin1(c.setting));
        EXPECT_EQ(Dialog::PictureLimitKb(), c.limitKb);
        ASSERT_NO_FATAL_FAILURE(Open());
        const qint64 limit = qint64(c.limitKb) * 1024;
        const QString over = OwnFile(QStringLiteral("over.jpg"), JpegBytes(Qt::red, limit + 1));
        const qsizetype boxes = prompt.requests().size();
        Browse(over);
        ASSERT_EQ(prompt.requests().size(), boxes + 1);
        const platform::PromptRequest refused = prompt.lastRequest();
        EXPECT_EQ(refused.text, u("선택하신 사진 파일의 크기가 너무 커서 추가하실 수 없습니다.\r\n"
                                  "등록 가능한 사진 파일의 최대 크기는 %1KB입니다.")
                                    .arg(c.limitKb));
        EXPECT_EQ(refused.icon, platform::PromptIcon::Error);
        EXPECT_TRUE(dialog->PreviewPath().isEmpty());
        EXPECT_FALSE(dialog->IsNewPictureChosen());

        const QString exact = OwnFile(QStringLiteral("exact.jpg"), JpegBytes(Qt::red, limit));
        Browse(exact);
        EXPECT_EQ(prompt.requests().size(), boxes + 1);
        EXPECT_EQ(dialog->PreviewPath(), exact);
        EXPECT_TRUE(dialog->IsNewPictureChosen());
        dialog.reset();
    }
}

TEST_F(CUserPictureDlgTest, UnreadableAndNonPictureFilesAreRefusedWithTheirBoxes) {
    const QString cached = CachedPicture(Qt::blue);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(dialog->PreviewPath(), cached);
    struct Case {
        QString path;
        const char* text;
        bool previewKept;
    };
    const QString text = OwnFile(QStringLiteral("note.jpg"), "not a picture");
    for (const Case& c :
         {Case{data.filePath(QStringLiteral("gone.jpg")),
               "선택한 파일을 열 수 없습니다. 다른 파일을 선택하세요.", true},
          Case{text, "선택한 파일은 올바른 이미지 파일이 아닙니다. 다른 파일을 선택하세요.",
               false}}) {
        Browse(c.path);
        EXPECT_EQ(prompt.lastRequest().text, u(c.text));
        EXPECT_EQ(dialog->PreviewPath(), c.previewKept ? cached : QString());
        EXPECT_FALSE(dialog->IsNewPictureChosen());
        EXPECT_FALSE(dialog->IsPictureDeleted());
    }
    // A cancelled choice changes nothing.
    const qsizetype boxes = prompt.requests().size();
    Browse(QString());
    EXPECT_EQ(prompt.requests().size(), boxes);
}

TEST_F(CUserPictureDlgTest, OkUploadsTheChosenFileByteForByteAndCloses) {
    CachedPicture(Qt::blue);
    ASSERT_NO_FATAL_FAILURE(Open());
    const QByteArray bytes = JpegBytes(Qt::green, 3000);
    const QString path = OwnFile(QStringLiteral("new.jpg"), bytes);
    Browse(path);
    ASSERT_TRUE(dialog->IsNewPictureChosen());
    Click("1");
    EXPECT_TRUE(dialog->IsTransferring());
    EXPECT_TRUE(ButtonsDisabled());
    ASSERT_TRUE(QTest::qWaitFor([this] { return ended != 0; }, kWaitMs));
    EXPECT_EQ(ended, Dialog::kIdOk);
    const QList<relayserver::RelayPicture> pictures = Pictures();
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0].user, kOwnId);
    EXPECT_FALSE(pictures[0].upperP);
    EXPECT_TRUE(pictures[0].bytes == bytes);
    EXPECT_TRUE(dialog->IsNewPictureChosen());
    EXPECT_FALSE(dialog->IsPictureDeleted());
    EXPECT_EQ(Contents(path), bytes) << "the user's file stays";
}

TEST_F(CUserPictureDlgTest, OkWithNothingChangedClosesAtOnceAndSendsNothing) {
    CachedPicture(Qt::blue);
    ASSERT_NO_FATAL_FAILURE(Open());
    // No on the delete question changes nothing.
    prompt.queueAnswer(platform::PromptAnswer::No);
    Click("1135");
    EXPECT_FALSE(dialog->IsPictureDeleted());
    Click("1");
    EXPECT_EQ(ended, Dialog::kIdOk);
    QTest::qWait(50);
    EXPECT_EQ(UploadSessions(), 0);
}

TEST_F(CUserPictureDlgTest, DeleteWithoutAPictureShownDoesNothingEvenAfterYes) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(dialog->PreviewPath().isEmpty());
    prompt.queueAnswer(platform::PromptAnswer::Yes);
    Click("1135");
    EXPECT_EQ(prompt.lastRequest().caption, u("공개 사진 삭제"));
    EXPECT_EQ(prompt.lastRequest().text, u("등록된 공개 사진을 삭제하시겠습니까?"));
    EXPECT_EQ(prompt.lastRequest().buttons, platform::PromptButtons::YesNo);
    EXPECT_FALSE(dialog->IsPictureDeleted());
    Click("1");
    EXPECT_EQ(ended, Dialog::kIdOk);
}

TEST_F(CUserPictureDlgTest, DeleteRemovesTheCachedCopyAndSendsTheDeletion) {
    const QString cached = CachedPicture(Qt::blue);
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(dialog->PreviewPath(), cached);
    prompt.queueAnswer(platform::PromptAnswer::Yes);
    Click("1135");
    EXPECT_FALSE(QFile::exists(cached));
    EXPECT_TRUE(dialog->PreviewPath().isEmpty());
    EXPECT_TRUE(dialog->IsPictureDeleted());
    Click("1");
    ASSERT_TRUE(QTest::qWaitFor([this] { return ended != 0; }, kWaitMs));
    EXPECT_EQ(ended, Dialog::kIdOk);
    const QList<relayserver::RelayPicture> pictures = Pictures();
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_TRUE(pictures[0].upperP);
    EXPECT_TRUE(pictures[0].bytes.isEmpty());
}

TEST_F(CUserPictureDlgTest, DeleteAfterBrowseKeepsTheUsersFileAndTheCachedCopy) {
    const QString cached = CachedPicture(Qt::blue);
    ASSERT_NO_FATAL_FAILURE(Open());
    const QByteArray bytes = JpegBytes(Qt::green);
    const QString own = OwnFile(QStringLiteral("mine.jpg"), bytes);
    Browse(own);
    prompt.queueAnswer(platform::PromptAnswer::Yes);
    Click("1135");
    EXPECT_EQ(Contents(own), bytes);
    EXPECT_TRUE(QFile::exists(cached));
    EXPECT_TRUE(dialog->IsPictureDeleted());
    EXPECT_FALSE(dialog->IsNewPictureChosen());
    EXPECT_TRUE(dialog->PreviewPath().isEmpty());
}

TEST_F(CUserPictureDlgTest, ADownloadReplacesThePreviewUntilAFileIsChosen) {
    const QString cached = CachedPicture(Qt::blue);
    QTemporaryDir served;
    ASSERT_TRUE(WriteFile(served.filePath(kOwnId), JpegBytes(Qt::yellow)));
    webdouble::WebDouble web(served.path());
    ASSERT_TRUE(web.started()) << web.error().toStdString();
    agent = std::make_unique<CUserPictureAgent>();
    agent->SetServerUrl(web.url(QString()));
    dialog = std::make_unique<Dialog>();
    dialog->SetPictureAgent(*agent);
    dialog->SetFileChooser([this](QWidget*) { return chosen; });
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // The download of the own picture arrives while nothing was chosen.
    ASSERT_TRUE(QTest::qWaitFor(
        [this, cached] {
            return !dialog->PreviewPath().isEmpty() && dialog->PreviewPath() != cached;
        },
        kWaitMs));
    const QString downloaded = dialog->PreviewPath();
    EXPECT_TRUE(downloaded.startsWith(CWebDownload::PictureCacheFolder()));

    const QString own = OwnFile(QStringLiteral("mine.jpg"), JpegBytes(Qt::green));
    Browse(own);
    ASSERT_EQ(dialog->PreviewPath(), own);
    // A late arrival, told as the agent tells it, is ignored.
    _tagUserPictureArrived arrived{kOwnId, downloaded};
    platform::MessageDispatcher::instance().sendLocal(dialog->handle(), UM_USER_PICTURE_ARRIVED, 0,
                                                      reinterpret_cast<std::intptr_t>(&arrived));
    EXPECT_EQ(dialog->PreviewPath(), own);
    EXPECT_TRUE(dialog->IsNewPictureChosen());
}

TEST_F(CUserPictureDlgTest, EachTransferFailureShowsItsBoxOnceAndBringsTheButtonsBack) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {transfer::event::kRelayConnectFailed,
         "공개 사진 관리 서버와의 연결이 실패하였습니다.\r\n잠시후에 다시 시도하여 주세요."},
        {transfer::event::kTimedOut,
         "공개 사진 관리 서버와의 연결이 실패하였습니다.\r\n잠시후에 다시 시도하여 주세요."},
        {transfer::event::kFailed,
         "공개 사진 파일의 등록이 실패하였습니다.\r\n잠시후에 다시 시도하여 주세요."},
        {transfer::event::kFailedOrCancelled,
         "네트워크 오류로 인해 공개 사진 파일의 등록이 실패 되었습니다.\r\n잠시후에 다시 시도하여 "
         "주세요."},
    };
    // The relay takes the connections and never answers: only the reports
    // posted here end the transfers.
    relay.setSilent(true);
    ASSERT_NO_FATAL_FAILURE(Open());
    const QString own = OwnFile(QStringLiteral("mine.jpg"), JpegBytes(Qt::green));
    Browse(own);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Click("1");
        ASSERT_TRUE(dialog->IsTransferring());
        const qsizetype boxes = prompt.requests().size();
        // Progress reports and the file errors that an end follows change
        // nothing; a report after the end adds nothing.
        for (int code : {transfer::event::kConnected, 0, 40, 99, transfer::event::kFileOpenFailed,
                         c.code, transfer::event::kFailedOrCancelled})
            Post(code);
        ASSERT_TRUE(QTest::qWaitFor([this] { return ButtonsEnabled(); }, kWaitMs));
        QTest::qWait(20);
        ASSERT_EQ(prompt.requests().size(), boxes + 1);
        EXPECT_EQ(prompt.lastRequest().text, u(c.text));
        EXPECT_EQ(prompt.lastRequest().icon, platform::PromptIcon::Error);
        EXPECT_EQ(ended, 0);
        EXPECT_TRUE(dialog->IsNewPictureChosen());
        EXPECT_EQ(dialog->PreviewPath(), own);
    }
    // While a transfer runs, Esc does not leave; its end closes with OK.
    Click("1");
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(ended, 0);
    Post(transfer::event::kDone);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ended != 0; }, kWaitMs));
    EXPECT_EQ(ended, Dialog::kIdOk);
}

TEST_F(CUserPictureDlgTest, ARelayThatCannotBeReachedReportsTheConnectionFailure) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    CServerInfo_::SetRelayPort(port);
    ASSERT_NO_FATAL_FAILURE(Open());
    Browse(OwnFile(QStringLiteral("mine.jpg"), JpegBytes(Qt::green)));
    Click("1");
    ASSERT_TRUE(QTest::qWaitFor([this] { return ButtonsEnabled(); }, kWaitMs));
    EXPECT_EQ(
        prompt.lastRequest().text,
        u("공개 사진 관리 서버와의 연결이 실패하였습니다.\r\n잠시후에 다시 시도하여 주세요."));
    EXPECT_EQ(ended, 0);
}

TEST_F(CUserPictureDlgTest, TheInstalledOpenerAnswersWhetherThePictureWasDeleted) {
    UserPictureDialog::Install(&CUserPictureDlg::RunModal);
    const QString cached = CachedPicture(Qt::blue);
    prompt.queueAnswer(platform::PromptAnswer::Yes);
    ModalDriver<Dialog> deleting([](Dialog& shown) {
        shown.OnDelete();
        shown.OnOK();
    });
    EXPECT_EQ(UserPictureDialog::Run(nullptr), std::optional<bool>(true));
    EXPECT_TRUE(deleting.ran());
    EXPECT_FALSE(QFile::exists(cached));

    ModalDriver<Dialog> cancelling([](Dialog& shown) { shown.reject(); });
    EXPECT_EQ(UserPictureDialog::Run(nullptr), std::optional<bool>(false));
    EXPECT_TRUE(cancelling.ran());
    UserPictureDialog::Install({});
    EXPECT_EQ(UserPictureDialog::Run(nullptr), std::nullopt);
}

TEST_F(CUserPictureDlgTest, ThePreviewIsDrawnFittedAtTheFramesTopLeft) {
    CachedPicture(QColor(200, 30, 30));
    ASSERT_NO_FATAL_FAILURE(Open());
    const QImage shot = dialog->grab().toImage();
    shot.save(QStringLiteral(TEST_OUTPUT_DIR "/CUserPictureDlg.png"));
    const QRect frame = dialog->PreviewRect();
    ASSERT_TRUE(frame.isValid());
    // A 60 x 40 picture fills the frame's width from its top-left.
    const int fittedHeight = frame.width() * 40 / 60;
    const QColor inside =
        shot.pixelColor(frame.left() + frame.width() / 2, frame.top() + fittedHeight / 2);
    EXPECT_GT(inside.red(), 150);
    EXPECT_LT(inside.green(), 80);
    if (fittedHeight + 4 < frame.height()) {
        const QColor below = shot.pixelColor(frame.center().x(), frame.bottom() - 1);
        EXPECT_EQ(below, dialog->palette().color(QPalette::Button));
    }
    EXPECT_EQ(dialog->windowTitle(), u("내 공개 사진 설정"));
}

}  // namespace
