// Transfer-progress controls in the conversation output: loaded from the
// add-in beside the program, put at the end of the text at their extent,
// drawn there and kept alive by the text; nothing when the add-in is absent.
#include <memory>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "addins/ferrit/ITFOWViewObject.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/FerritLibrary.h"
#include "client/chat/TfowTextObject.h"
#include "client/transfer/ITFOWCtrl.h"

namespace {

// The formats of the control objects in the text, in order.
std::vector<QTextCharFormat> ControlObjects(QTextDocument* document) {
    std::vector<QTextCharFormat> found;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.objectType() == TfowTextObject::kObjectType)
                found.push_back(format);
        }
    }
    return found;
}

int BlackPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == qRgb(0, 0, 0);
    }
    return count;
}

class OutputTfowControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        output_ = std::make_unique<COutputChatEditView>();
        output_->resize(500, 300);
        output_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(output_.get()));
    }
    void TearDown() override { FerritLibrary::SetFolder(QString()); }

    std::unique_ptr<COutputChatEditView> output_;
};

TEST_F(OutputTfowControlTest, ThreeRowsAreInsertedAtTheEndAt8500By1350Himetric) {
    output_->InsertText(QStringLiteral("파일을 보냅니다"));
    output_->moveCursor(QTextCursor::Start);
    std::shared_ptr<ITFOWCtrl> control;
    ASSERT_TRUE(output_->InsertTfowControl(3, control));
    ASSERT_TRUE(control);

    const QString text = output_->toPlainText();
    EXPECT_EQ(text, QStringLiteral("파일을 보냅니다") + QChar::ObjectReplacementCharacter);
    const std::vector<QTextCharFormat> objects = ControlObjects(output_->document());
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(TfowTextObject::ExtentOf(objects[0]), QSize(8500, 1350));
    EXPECT_EQ(&TfowTextObject::ControlOf(objects[0])->Control(), control.get());

    const QSize pixels = TfowTextObject::PixelsFromHimetric(
        QSize(8500, 1350), output_->logicalDpiX(), output_->logicalDpiY());
    QTextObjectInterface* handler =
        output_->document()->documentLayout()->handlerForObject(TfowTextObject::kObjectType);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->intrinsicSize(output_->document(), text.size() - 1, objects[0]).toSize(),
              pixels);
    EXPECT_EQ(TfowTextObject::PixelsFromHimetric(QSize(8500, 1350), 96, 96), QSize(321, 51));
    EXPECT_EQ(TfowTextObject::PixelsFromHimetric(QSize(8500, 1350), 192, 144), QSize(642, 76));
}

TEST_F(OutputTfowControlTest, TheControlIsDrawnInTheTextAsTheChatDrivesIt) {
    std::shared_ptr<ITFOWCtrl> control;
    ASSERT_TRUE(output_->InsertTfowControl(2, control));
    QApplication::processEvents();
    // The control's text is grey; its frames are black, as is the caret.
    const int before = BlackPixels(output_->viewport()->grab().toImage());

    control->Initialize(QStringLiteral("peer"), 1, QStringLiteral("a.txt:100:7"));
    QApplication::processEvents();
    EXPECT_GT(BlackPixels(output_->viewport()->grab().toImage()), before + 300);

    control->StartTransmission(7);
    control->UpdateTransmission(7, 50);
    QApplication::processEvents();
    const QImage started = output_->viewport()->grab().toImage();
    int green = 0;
    for (int y = 0; y < started.height(); ++y) {
        for (int x = 0; x < started.width(); ++x)
            green += started.pixel(x, y) == qRgb(0, 255, 0);
    }
    EXPECT_GT(green, 1000);
}

TEST_F(OutputTfowControlTest, TheTextKeepsItsOwnReference) {
    std::shared_ptr<ITFOWCtrl> control;
    ASSERT_TRUE(output_->InsertTfowControl(1, control));
    std::weak_ptr<ITFOWCtrl> watch = control;
    std::shared_ptr<ITFOWCtrl> registryCopy = control;
    control.reset();
    registryCopy.reset();
    EXPECT_FALSE(watch.expired());
    output_.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(OutputTfowControlTest, WithoutTheAddInNothingIsInserted) {
    std::shared_ptr<ITFOWCtrl> control;
    ASSERT_TRUE(output_->InsertTfowControl(2, control));  // from the program's folder
    output_->clear();

    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    FerritLibrary::SetFolder(empty.path());
    output_->InsertText(QStringLiteral("a"));
    EXPECT_FALSE(output_->InsertTfowControl(2, control));
    EXPECT_FALSE(control);
    EXPECT_EQ(output_->toPlainText(), QStringLiteral("a"));
    EXPECT_TRUE(ControlObjects(output_->document()).empty());

    // A file of that name that is no library is refused as well.
    QFile notALibrary(QDir(empty.path()).filePath(QString::fromLatin1(FerritLibrary::kFileName)));
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not a library");
    notALibrary.close();
    EXPECT_FALSE(output_->InsertTfowControl(2, control));
    EXPECT_EQ(output_->toPlainText(), QStringLiteral("a"));
}

}  // namespace
