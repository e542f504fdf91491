// The picker as the chat view opens it from its emoticon button, with the
// shipped set, inserting into the chat input and docking beside the frame.

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "client/chat/CEmoticonSelectionWnd.h"
#include "client/chat/ChatConstants.h"
#include "controls/CRichEditCtrlEx.h"
#include "tests/client/chat/ChatTestSupport.h"

namespace {

class WhisperEmoticonPickerTest : public chattest::ChatServerTest {
protected:
    static CSkinBitmapButton* EmoticonButton(CWhisperView* view) {
        for (QWidget* child : view->findChildren<QWidget*>()) {
            auto* button = dynamic_cast<CSkinBitmapButton*>(child);
            if (button != nullptr && button->GetControlId() == chat::kEmoticonCommand)
                return button;
        }
        return nullptr;
    }
    // The pickers the view holds (the picker class has no meta-object of
    // its own, so Qt's typed lookups cannot tell it from other widgets).
    static std::vector<CEmoticonSelectionWnd*> PickersOf(CWhisperView* view) {
        std::vector<CEmoticonSelectionWnd*> pickers;
        for (QObject* child : view->children()) {
            if (auto* picker = dynamic_cast<CEmoticonSelectionWnd*>(child))
                pickers.push_back(picker);
        }
        return pickers;
    }
    static CEmoticonSelectionWnd* PickerOf(CWhisperView* view) {
        const std::vector<CEmoticonSelectionWnd*> pickers = PickersOf(view);
        return pickers.empty() ? nullptr : pickers.front();
    }
};

TEST_F(WhisperEmoticonPickerTest, TheButtonOpensThePickerAboveItAndAClickFillsTheInput) {
    ASSERT_TRUE(LogIn());
    CWhisperFrameWnd* chat = OpenChat({chattest::kPeerId});
    CWhisperView* view = ViewOf(chat);
    ASSERT_NE(view, nullptr);
    CSkinBitmapButton* button = EmoticonButton(view);
    ASSERT_NE(button, nullptr);
    ASSERT_GT(view->GetEmoticonManager().GetImageCount(), 0);

    view->OnEmoticonButton();
    QPointer<CEmoticonSelectionWnd> picker = PickerOf(view);
    ASSERT_FALSE(picker.isNull());
    ASSERT_TRUE(prompts.requests().isEmpty()) << prompts.requests().first().text.toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    const QPoint buttonTopLeft = button->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(picker->frameGeometry().left(), buttonTopLeft.x());
    EXPECT_EQ(picker->frameGeometry().bottom() + 1, buttonTopLeft.y());
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("이모티콘 선택"));

    picker->grab();
    const std::map<QString, QRect> cells = picker->GetCells();
    ASSERT_TRUE(cells.count("EMOTICON1"));
    QTest::mouseClick(picker, Qt::LeftButton, {}, cells.at("EMOTICON1").center());
    EXPECT_TRUE(view->GetInputEdit()->toPlainText().contains(QChar::ObjectReplacementCharacter));
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker.isNull(); }));
}

TEST_F(WhisperEmoticonPickerTest, AnAttachedPickerFollowsTheFrameAndIsNotOpenedTwice) {
    ASSERT_TRUE(LogIn());
    CWhisperFrameWnd* chat = OpenChat({chattest::kPeerId});
    CWhisperView* view = ViewOf(chat);
    ASSERT_NE(view, nullptr);
    view->OnEmoticonButton();
    QPointer<CEmoticonSelectionWnd> picker = PickerOf(view);
    ASSERT_FALSE(picker.isNull());
    QTest::mouseClick(&picker->Button(CEmoticonSelectionWnd::kFixCommand), Qt::LeftButton);
    ASSERT_TRUE(chat->IsEmoticonWndAttached());
    auto expectDocked = [&] {
        const QPoint client = chat->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(picker->frameGeometry().right() + 1, client.x());
        EXPECT_EQ(picker->frameGeometry().bottom(), client.y() + chat->height() - 1);
    };
    expectDocked();
    chat->move(chat->pos() + QPoint(250, 40));
    QApplication::processEvents();
    expectDocked();

    view->OnEmoticonButton();
    EXPECT_EQ(PickersOf(view).size(), 1u);

    QTest::mouseClick(&picker->Button(CEmoticonSelectionWnd::kUnfixCommand), Qt::LeftButton);
    EXPECT_FALSE(chat->IsEmoticonWndAttached());
    const QPoint buttonTopLeft = EmoticonButton(view)->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(picker->frameGeometry().bottom() + 1, buttonTopLeft.y());
    delete picker.data();
    EXPECT_FALSE(chat->IsEmoticonWndAttached());
}

}  // namespace
