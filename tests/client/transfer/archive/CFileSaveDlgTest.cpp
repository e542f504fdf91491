#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "client/transfer/archive/CFileSaveDlg.h"
#include "platform/ScriptedPrompt.h"
#include "tests/client/transfer/archive/FileSaveTestFiles.h"
#include "tests/client/transfer/archive/ModalWatchdog.h"
#include "tests/platform/TestThreads.h"

namespace {

using namespace file_save_test;

const QString kDoneText = QStringLiteral("파일 저장이 완료되었습니다.");
const QString kInvalidText = QStringLiteral("파일 저장 정보가 올바르지 않습니다.");
const QString kSourceShortText =
    QStringLiteral("원본 데이터 파일의 크기가 지정된 크기보다 작습니다.");
const QString kCancelledText = QStringLiteral("사용자에 의해 작업이 취소되었습니다.");

// Answers like a user and may act on the dialog while its box is up.
class ActingPrompt final : public platform::Prompt {
public:
    platform::PromptAnswer ask(const platform::PromptRequest& request) override {
        requests.append(request);
        if (whileAsked)
            whileAsked();
        return platform::PromptAnswer::Ok;
    }
    std::function<void()> whileAsked;
    QList<platform::PromptRequest> requests;
};

class CFileSaveDlgTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        platform::setPrompt(&prompt_);
    }
    void TearDown() override { platform::setPrompt(nullptr); }
    QString path(const char* name) const { return folder_.filePath(QString::fromUtf8(name)); }
    QString makeSource(const char* name, qint64 size) {
        const QString file = path(name);
        EXPECT_TRUE(writeBytes(file, patternBytes(size)));
        return file;
    }
    QString makeSparseSource(const char* name, qint64 size) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
        return file.fileName();
    }
    int runModal(CFileSaveDlg& dialog) {
        archivetest::ModalWatchdog watchdog;
        return dialog.DoModal();
    }

    QTemporaryDir folder_;
    ActingPrompt prompt_;
};

struct Outcome {
    const char* name;
    // The requests, given the folder and a source of 9000 bytes.
    std::function<QList<FileSaveItem>(const QString& folder, const QString& source)> items;
    bool quietSuccess;
    bool quietError;
    int result;
    QString resultText;
    // The box shown, if any.
    std::optional<platform::PromptIcon> icon;
};

class CFileSaveDlgOutcome : public CFileSaveDlgTest, public testing::WithParamInterface<Outcome> {};

TEST_P(CFileSaveDlgOutcome, EndsWithItsResultAndBox) {
    const Outcome& outcome = GetParam();
    const QString source = makeSource("Item.md", 9000);
    const QList<FileSaveItem> items = outcome.items(folder_.path(), source);
    CFileSaveDlg dialog(items, outcome.quietSuccess, outcome.quietError);

    EXPECT_EQ(runModal(dialog), outcome.result);
    EXPECT_EQ(dialog.GetResultText(), outcome.resultText);
    if (outcome.icon) {
        ASSERT_EQ(prompt_.requests.size(), 1);
        EXPECT_EQ(prompt_.requests[0].caption, QStringLiteral("에러"));
        EXPECT_EQ(prompt_.requests[0].text, outcome.resultText);
        EXPECT_EQ(prompt_.requests[0].icon, *outcome.icon);
        EXPECT_EQ(prompt_.requests[0].owner, &dialog);
    } else {
        EXPECT_TRUE(prompt_.requests.isEmpty());
    }
    const bool saved = outcome.result == CFileSaveDlg::kIdOk;
    for (const FileSaveItem& item : items)
        EXPECT_EQ(QFile::exists(item.m_strTarget), saved) << item.m_strTarget.toStdString();
    if (saved) {
        EXPECT_EQ(readBytes(items[0].m_strTarget),
                  patternBytes(9000).mid(items[0].m_nOffset, items[0].m_nLength));
    }
}

QList<FileSaveItem> twoGood(const QString& folder, const QString& source) {
    return {{false, source, 100, 8000, folder + QStringLiteral("/a.bin")},
            {false, source, 0, 9000, folder + QStringLiteral("/b.bin")}};
}

QList<FileSaveItem> thirdTooShort(const QString& folder, const QString& source) {
    return twoGood(folder, source)
           << FileSaveItem{false, source, 8000, 1001, folder + QStringLiteral("/c.bin")};
}

QList<FileSaveItem> oneInvalid(const QString& folder, const QString& source) {
    return twoGood(folder, source)
           << FileSaveItem{false, source, 0, 0, folder + QStringLiteral("/c.bin")};
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CFileSaveDlgOutcome,
    testing::Values(
        Outcome{"SavedQuietly", twoGood, true, true, CFileSaveDlg::kIdOk, kDoneText, {}},
        Outcome{"SavedWithBox", twoGood, false, false, CFileSaveDlg::kIdOk, kDoneText,
                platform::PromptIcon::Information},
        Outcome{"InvalidWithBox", oneInvalid, false, false, CFileSaveDlg::kIdCancel, kInvalidText,
                platform::PromptIcon::Error},
        Outcome{"SourceShortWithBox", thirdTooShort, false, false, CFileSaveDlg::kIdCancel,
                kSourceShortText, platform::PromptIcon::Error},
        Outcome{"SourceShortQuietly",
                thirdTooShort,
                false,
                true,
                CFileSaveDlg::kIdCancel,
                kSourceShortText,
                {}},
        Outcome{"NothingToSave",
                [](const QString&, const QString&) { return QList<FileSaveItem>(); },
                true,
                true,
                CFileSaveDlg::kIdCancel,
                QStringLiteral("저장할 파일에 대한 정보가 존재하지 않습니다."),
                {}}),
    [](const testing::TestParamInfo<Outcome>& info) { return std::string(info.param.name); });

struct MidSaveAction {
    const char* name;
    std::function<void(CFileSaveDlg&)> act;
    // The worker's last report reaches the dialog only when it stayed open.
    QString resultText;
    bool box;
};

class CFileSaveDlgMidSave : public CFileSaveDlgTest,
                            public testing::WithParamInterface<MidSaveAction> {};

TEST_P(CFileSaveDlgMidSave, StopsTheSaveAndKeepsTheOldTarget) {
    const QString source = makeSparseSource("Large.md", qint64(512) << 20);
    const QString target = path("saved.bin");
    ASSERT_TRUE(writeBytes(target, "what the user had"));
    CFileSaveDlg dialog({{false, source, 0, qint64(512) << 20, target}}, false, false);
    auto* progress = dialog.findChild<QProgressBar*>(QStringLiteral("progress"));
    auto* status = dialog.findChild<QLabel*>(QStringLiteral("status"));
    ASSERT_TRUE(progress && status);

    QString statusWhenActing;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (progress->value() < 1)
            return;
        poll.stop();
        statusWhenActing = status->text();
        GetParam().act(dialog);
    });
    poll.start(1);
    EXPECT_EQ(runModal(dialog), CFileSaveDlg::kIdCancel);

    EXPECT_EQ(statusWhenActing, QStringLiteral("파일을 저장중입니다.( 1 / 1 )"));
    EXPECT_EQ(dialog.GetResultText(), GetParam().resultText);
    EXPECT_EQ(prompt_.requests.size(), GetParam().box ? 1 : 0);
    EXPECT_EQ(readBytes(target), QByteArray("what the user had"));
    EXPECT_EQ(namesIn(folder_.path()), QStringList({"Large.md", "saved.bin"}));
}

INSTANTIATE_TEST_SUITE_P(
    Actions, CFileSaveDlgMidSave,
    testing::Values(MidSaveAction{"CloseBox", [](CFileSaveDlg& dialog) { dialog.close(); },
                                  QString(), false},
                    MidSaveAction{"CancelButton",
                                  [](CFileSaveDlg& dialog) {
                                      auto* button =
                                          dialog.findChild<QPushButton*>(QStringLiteral("cancel"));
                                      ASSERT_TRUE(button && button->isEnabled());
                                      button->click();
                                      EXPECT_FALSE(button->isEnabled());
                                  },
                                  kCancelledText, true}),
    [](const testing::TestParamInfo<MidSaveAction>& info) { return std::string(info.param.name); });

TEST_F(CFileSaveDlgTest, ClosingWhileTheFailureBoxIsUpDoesNotWaitOnTheWorkerInside) {
    const QString source = makeSource("Item.md", 9000);
    CFileSaveDlg dialog(thirdTooShort(folder_.path(), source), false, false);
    prompt_.whileAsked = [&dialog] { dialog.close(); };
    EXPECT_EQ(runModal(dialog), CFileSaveDlg::kIdCancel);
    EXPECT_EQ(dialog.GetResultText(), kSourceShortText);
    EXPECT_EQ(namesIn(folder_.path()), QStringList({"Item.md"}));
}

TEST_F(CFileSaveDlgTest, ShowsTheDialogOfItsDesign) {
    CFileSaveDlg dialog({});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("파일 저장"));
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("cancel"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("취소(&C)"));
    EXPECT_EQ(dialog.font().pointSize(), 9);
    EXPECT_EQ(dialog.font().families().value(0), QStringLiteral("굴림"));
}

}  // namespace
