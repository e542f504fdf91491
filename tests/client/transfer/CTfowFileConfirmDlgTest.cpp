// The question shown when an in-chat file's name already exists in the
// target folder, shown and answered under the offscreen platform: its
// texts, each button's answer, and the save-as dialog it opens.
#include <functional>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "client/transfer/CTfowFileConfirmDlg.h"
#include "tests/platform/TestThreads.h"

// Readable texts in the failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using platform::test::kBoundMs;

const QString kName = QStringLiteral("보고서 2월.txt");

// Runs `act` on the first modal window of type Window to show up.
template <typename Window>
void whenModal(QObject& context, std::function<void(Window*)> act) {
    auto* timer = new QTimer(&context);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (auto* window = dynamic_cast<Window*>(QApplication::activeModalWidget())) {
            timer->stop();
            act(window);
        }
    });
    timer->start(10);
}

// The rows the save dialog lists of its folder so far.
int listedFiles(QFileDialog* chooser) {
    auto* list = chooser->findChild<QListView*>(QStringLiteral("listView"));
    return list && list->model() ? list->model()->rowCount(list->rootIndex()) : 0;
}

// After the bound, closes every modal window that is up, so that a window
// nobody answers fails the test instead of holding it forever.
void startWatchdog(QObject& context) {
    auto* timer = new QTimer(&context);
    QObject::connect(timer, &QTimer::timeout, timer, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "a window waited for an answer that never came";
            dialog->reject();
        }
    });
    timer->start(kBoundMs);
}

class TfowFileConfirmDlgTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QFile existing(folder.filePath(kName));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("old");
        startWatchdog(context);
        fresh();
    }
    void TearDown() override { dialog.reset(); }

    // A new dialog for the file, not yet shown.
    void fresh(const QString& target = QString()) {
        finished = -1;
        dialog =
            std::make_unique<CTfowFileConfirmDlg>(target.isEmpty() ? folder.path() : target, kName);
        QObject::connect(dialog.get(), &QDialog::finished,
                         [this](int result) { finished = result; });
    }

    QPushButton* button(int id) const {
        return dialog->findChild<QPushButton*>(QString::number(id));
    }
    void click(int id) {
        QPushButton* pressed = button(id);
        ASSERT_NE(pressed, nullptr) << id;
        QTest::mouseClick(pressed, Qt::LeftButton);
    }
    void show() {
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get(), kBoundMs));
    }

    QTemporaryDir folder;
    std::unique_ptr<CTfowFileConfirmDlg> dialog;
    QObject context;
    int finished = -1;
};

TEST_F(TfowFileConfirmDlgTest, ShowsTheQuestionWithTheFileNameAndItsButtons) {
    show();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("파일 받기 확인"));
    auto* text = dialog->findChild<QLabel*>(QString::number(CTfowFileConfirmDlg::kIdText));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("이 폴더에 이미 보고서 2월.txt 파일이 있습니다.\n\n"
                                           "기존 파일을 새로 받으시겠습니까?"));
    EXPECT_TRUE(text->isVisible());

    struct Case {
        int id;
        QString text;
        bool usable;
    };
    for (const Case& c : {Case{CTfowFileConfirmDlg::kIdOverwrite, "덮어쓰기(&Y)", true},
                          Case{CTfowFileConfirmDlg::kIdSaveAs, "다른 이름으로 저장(&A)", true},
                          Case{CTfowFileConfirmDlg::kIdCancel, "아니오(&N)", true},
                          Case{CTfowFileConfirmDlg::kIdOk, "확인", false}}) {
        QPushButton* shown = button(c.id);
        ASSERT_NE(shown, nullptr) << c.id;
        EXPECT_EQ(shown->text(), c.text);
        EXPECT_EQ(shown->isVisible(), c.usable) << c.id;
        EXPECT_EQ(shown->isEnabled(), c.usable) << c.id;
    }
}

TEST_F(TfowFileConfirmDlgTest, EachAnswerEndsTheQuestionWithItsResult) {
    struct Case {
        const char* name;
        std::function<void(TfowFileConfirmDlgTest&)> answer;
        int result;
        bool overwrite;
    };
    const Case cases[] = {
        {"overwrite button", [](auto& t) { t.click(CTfowFileConfirmDlg::kIdOverwrite); },
         CTfowFileConfirmDlg::kIdOk, true},
        {"no button", [](auto& t) { t.click(CTfowFileConfirmDlg::kIdCancel); },
         CTfowFileConfirmDlg::kIdCancel, false},
        {"escape", [](auto& t) { QTest::keyClick(t.dialog.get(), Qt::Key_Escape); },
         CTfowFileConfirmDlg::kIdCancel, false},
        {"enter does nothing", [](auto& t) { QTest::keyClick(t.dialog.get(), Qt::Key_Return); }, -1,
         false},
    };
    for (const Case& c : cases) {
        fresh();
        show();
        c.answer(*this);
        EXPECT_EQ(finished, c.result) << c.name;
        EXPECT_EQ(dialog->isVisible(), c.result == -1) << c.name;
        bool overwrite = !c.overwrite;
        EXPECT_EQ(dialog->GetResult(overwrite), QString()) << c.name;
        EXPECT_EQ(overwrite, c.overwrite) << c.name;
    }
}

TEST_F(TfowFileConfirmDlgTest, DoModalReturnsTheAnswer) {
    whenModal<CTfowFileConfirmDlg>(context, [](CTfowFileConfirmDlg* shown) {
        QTest::mouseClick(
            shown->findChild<QPushButton*>(QString::number(CTfowFileConfirmDlg::kIdOverwrite)),
            Qt::LeftButton);
    });
    EXPECT_EQ(dialog->DoModal(), CTfowFileConfirmDlg::kIdOk);
}

TEST_F(TfowFileConfirmDlgTest, SaveAsOffersTheFolderAndNameAndReturnsTheChosenPath) {
    // A folder without the offered file, which the save dialog would
    // select, and with another one, to see when the listing has come.
    const QString target = folder.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(target));
    QFile other(QDir(target).filePath(QStringLiteral("other.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    fresh(target);
    show();
    QString offeredFolder, offeredName, filterText;
    whenModal<QFileDialog>(context, [&](QFileDialog* chooser) {
        offeredFolder = chooser->directory().absolutePath();
        auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* filter = chooser->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (!name || !filter) {
            ADD_FAILURE() << "the save dialog has no name field or filter";
            chooser->reject();
            return;
        }
        offeredName = name->text();
        filterText = filter->currentText();
        // The folder is listed in the background; the name is chosen once
        // the list is there, as a user would.
        if (!QTest::qWaitFor([chooser] { return listedFiles(chooser) > 0; }, kBoundMs))
            ADD_FAILURE() << "the save dialog never listed the folder";
        // Chosen as a user does: the field shows the new name, nothing in
        // the list stays selected (selectFile leaves a focused field as it is).
        chooser->selectFile(QStringLiteral("new name.txt"));
        name->setText(QStringLiteral("new name.txt"));
        static_cast<QDialog*>(chooser)->accept();
    });
    click(CTfowFileConfirmDlg::kIdSaveAs);

    EXPECT_EQ(offeredFolder, QDir(target).absolutePath());
    EXPECT_EQ(offeredName, kName);
    EXPECT_EQ(filterText, QStringLiteral("모든 파일(*.*)"));
    EXPECT_EQ(finished, CTfowFileConfirmDlg::kIdOk);
    bool overwrite = true;
    EXPECT_EQ(dialog->GetResult(overwrite).toStdString(),
              QDir(target).filePath(QStringLiteral("new name.txt")).toStdString());
    EXPECT_FALSE(overwrite);
}

TEST_F(TfowFileConfirmDlgTest, SaveAsOverAnExistingFileAsksFirst) {
    show();
    bool asked = false;
    whenModal<QFileDialog>(context, [&](QFileDialog* chooser) {
        whenModal<QMessageBox>(context, [&](QMessageBox* box) {
            asked = true;
            box->button(QMessageBox::Yes)->click();
        });
        static_cast<QDialog*>(chooser)->accept();  // the offered name, which exists
    });
    click(CTfowFileConfirmDlg::kIdSaveAs);
    EXPECT_TRUE(asked) << "no question before replacing a file";
    EXPECT_EQ(finished, CTfowFileConfirmDlg::kIdOk);
    bool overwrite = true;
    EXPECT_EQ(dialog->GetResult(overwrite), folder.filePath(kName));
    EXPECT_FALSE(overwrite);
}

TEST_F(TfowFileConfirmDlgTest, ACancelledSaveAsLeavesTheQuestionOpen) {
    show();
    whenModal<QFileDialog>(context, [](QFileDialog* chooser) { chooser->reject(); });
    click(CTfowFileConfirmDlg::kIdSaveAs);
    EXPECT_EQ(finished, -1);
    EXPECT_TRUE(dialog->isVisible());
    bool overwrite = true;
    EXPECT_EQ(dialog->GetResult(overwrite), QString());
    EXPECT_FALSE(overwrite);

    click(CTfowFileConfirmDlg::kIdCancel);
    EXPECT_EQ(finished, CTfowFileConfirmDlg::kIdCancel);
}

}  // namespace
