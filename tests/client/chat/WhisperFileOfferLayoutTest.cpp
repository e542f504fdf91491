// An offered file's progress control in a narrow chat window: the control
// fits the conversation's width, so the conversation never scrolls sideways
// and the control's right edge and its "취소" stay in view; the control
// follows the window when it is made narrower or wider, up to its own width.
#include <vector>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "client/chat/ActionLinkRegistry.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/CWhisperFrameWnd.h"
#include "client/chat/CWhisperView.h"
#include "client/chat/TfowTextObject.h"
#include "tests/client/chat/ChatTestSupport.h"

namespace {

using chattest::kPeerId;

// Where the offered files show in the conversation's viewport: each file's
// control and its word "취소" (two lines' worth when the word wraps).
struct ShownFile {
    QRect control;
    QRect cancel;
};

std::vector<int> ControlPositions(QTextDocument& document) {
    std::vector<int> positions;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().objectType() == TfowTextObject::kObjectType)
                positions.push_back(it.fragment().position());
        }
    }
    return positions;
}

QRect CursorRectAt(COutputChatEditView& output, int position) {
    QTextCursor cursor(output.document());
    cursor.setPosition(position);
    return output.cursorRect(cursor);
}

// The files in order; the n-th "취소" item word belongs to the n-th file.
std::vector<ShownFile> Shown(CWhisperView& view) {
    COutputChatEditView& output = *view.GetOutputView();
    std::vector<ShownFile> shown;
    for (const int at : ControlPositions(*output.document())) {
        const QRect before = CursorRectAt(output, at);
        const QRect after = CursorRectAt(output, at + 1);
        shown.push_back(
            {QRect(QPoint(before.left(), after.top()), QPoint(after.left() - 1, after.bottom())),
             QRect()});
    }
    std::size_t file = 0;
    for (const chat::ActionLink& link : view.GetActionLinks().Records()) {
        if (link.kind != chat::kLinkOfferedFile || link.value != -1 || file >= shown.size())
            continue;
        for (const chat::ActionLinkRange& range : link.ranges) {
            if (range.word == chat::kWordCancel)
                shown[file].cancel =
                    CursorRectAt(output, range.start).united(CursorRectAt(output, range.end));
        }
        ++file;
    }
    return shown;
}

int DarkPixels(const QImage& image, const QRect& area) {
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += qGray(image.pixel(x, y)) < 128;
    }
    return count;
}

class WhisperFileOfferLayoutTest : public chattest::ChatServerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ChatServerTest::SetUp());
        ASSERT_TRUE(LogIn());
    }

    // The control's natural width at the conversation's resolution.
    static int NaturalWidth(COutputChatEditView& output) {
        return TfowTextObject::PixelsFromHimetric(QSize(8500, 900), output.logicalDpiX(),
                                                  output.logicalDpiY())
            .width();
    }

    // Everything of the offer lies in the viewport, and the picture of the
    // viewport shows each control's frame at its right edge and each word.
    static void ExpectWholeInView(CWhisperView& view, const char* when) {
        SCOPED_TRACE(when);
        QApplication::processEvents();
        COutputChatEditView& output = *view.GetOutputView();
        EXPECT_EQ(output.horizontalScrollBar()->maximum(), 0);
        const std::vector<ShownFile> shown = Shown(view);
        ASSERT_EQ(shown.size(), 2u);
        const QRect viewport = output.viewport()->rect();
        const QImage picture = output.viewport()->grab().toImage();
        for (const ShownFile& file : shown) {
            EXPECT_GT(file.control.width(), 0);
            EXPECT_GE(file.control.left(), 0);
            EXPECT_LE(file.control.right(), viewport.right());
            ASSERT_FALSE(file.cancel.isNull());
            EXPECT_GE(file.cancel.left(), 0);
            EXPECT_LE(file.cancel.right(), viewport.right());
            // A waiting control frames its second line up to its right edge.
            const QRect rightEdge(file.control.right(), file.control.top() + 17, 1, 16);
            EXPECT_GE(DarkPixels(picture, rightEdge), 10);
            EXPECT_GT(DarkPixels(picture, file.cancel), 5);
        }
    }
};

TEST_F(WhisperFileOfferLayoutTest, TheControlFitsANarrowChatAndFollowsItsWidth) {
    CWhisperFrameWnd* chat = OpenChat({kPeerId});
    CWhisperView* view = ViewOf(chat);
    ASSERT_NE(view, nullptr);
    COutputChatEditView& output = *view->GetOutputView();
    const int natural = NaturalWidth(output);
    // Narrower than the control by a good deal.
    chat->resize(chat->width() - (output.viewport()->width() - natural) - 100, chat->height());
    QApplication::processEvents();
    ASSERT_LT(output.viewport()->width(), natural);

    // The second file's line follows a line break.
    view->OfferFiles(
        {kPeerId}, {{QStringLiteral("/srv/share/"), QStringLiteral("주간 보고서.txt"), 300 * 1024},
                    {QStringLiteral("/srv/share/"), QStringLiteral("사진.png"), 4096}});
    ASSERT_NO_FATAL_FAILURE(ExpectWholeInView(*view, "narrow"));

    chat->resize(chat->width() - 40, chat->height());
    ASSERT_NO_FATAL_FAILURE(ExpectWholeInView(*view, "narrower"));

    // Wide enough again: the control takes its own width, no more.
    chat->resize(chat->width() + natural + 200, chat->height());
    ASSERT_NO_FATAL_FAILURE(ExpectWholeInView(*view, "wide"));
    for (const ShownFile& file : Shown(*view))
        EXPECT_EQ(file.control.width(), natural);
}

}  // namespace
