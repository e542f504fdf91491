#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "controls/CSymbolEdit.h"
#include "skin/CSkinControlCustomT.h"
#include "skin/SkinLogFont.h"

namespace {

constexpr SkinColorRef kRed = 0x0000FF;
constexpr SkinColorRef kGreen = 0x00FF00;

class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

int countPixels(const QImage& image, const std::function<bool(QColor)>& matches) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += matches(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

bool reddish(QColor c) {
    return c.red() > 150 && c.green() < 100 && c.blue() < 100;
}
bool dark(QColor c) {
    return c.red() < 80 && c.green() < 80 && c.blue() < 80;
}

class CSymbolEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_.resize(400, 80);
        edit_.setParent(&window_);
        edit_.setGeometry(10, 10, 380, 28);
        other_.setParent(&window_);
        other_.setGeometry(10, 44, 200, 24);
        edit_.SetPromptText(QStringLiteral("이곳에 제목을 입력하여 주세요."), 1);
        edit_.SetPromptColor(kRed, 1);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        other_.setFocus();
    }

    int promptPixels() { return countPixels(edit_.grab().toImage(), reddish); }

    QWidget window_;
    CSymbolEdit edit_;
    QLineEdit other_;
};

TEST(CSymbolEditDefaultsTest, PromptFontColourAndBackground) {
    CSymbolEdit edit;
    EXPECT_EQ(edit.GetPromptText(), QString());
    EXPECT_EQ(edit.GetPromptColor(), SkinColorRef(0x7F7F7F));
    EXPECT_EQ(edit.GetPromptFont().family(), QStringLiteral("Calibri"));
    EXPECT_EQ(edit.GetPromptFont().pixelSize(), 16);
    EXPECT_TRUE(edit.GetPromptFont().italic());
    const QColor base = QApplication::palette().color(QPalette::Base);
    EXPECT_EQ(SkinColorToQColor(edit.GetBackgroundColor()), base);
    EXPECT_TRUE(edit.placeholderText().isEmpty());
}

TEST_F(CSymbolEditTest, PromptShowsOnlyWhileEmptyAndUnfocused) {
    EXPECT_GT(promptPixels(), 20);
    EXPECT_TRUE(edit_.IsPromptShown());

    edit_.setFocus();
    ASSERT_TRUE(edit_.hasFocus());
    EXPECT_EQ(promptPixels(), 0);
    EXPECT_FALSE(edit_.IsPromptShown());

    QTest::keyClicks(&edit_, QStringLiteral("ab"));
    const QImage typed = edit_.grab().toImage();
    EXPECT_EQ(countPixels(typed, reddish), 0);
    EXPECT_GT(countPixels(typed, dark), 5);
    QTest::keyClick(&edit_, Qt::Key_Backspace);
    QTest::keyClick(&edit_, Qt::Key_Backspace);
    EXPECT_TRUE(edit_.text().isEmpty());
    EXPECT_EQ(promptPixels(), 0);

    other_.setFocus();
    EXPECT_GT(promptPixels(), 20);

    // Text set while unfocused hides the prompt.
    edit_.setText(QStringLiteral("제목"));
    EXPECT_EQ(promptPixels(), 0);
    EXPECT_FALSE(edit_.IsPromptShown());
}

TEST_F(CSymbolEditTest, AnEmptyPromptShowsAnEmptyEditInTheBackgroundColour) {
    edit_.SetPromptText(QString(), 1);
    edit_.SetBackgroundColor(kGreen, 1);
    const QImage image = edit_.grab().toImage();
    EXPECT_EQ(countPixels(image, reddish), 0);
    EXPECT_FALSE(edit_.IsPromptShown());
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(0, 255, 0));

    // A palette given later does not paint over the background colour.
    QPalette white = edit_.palette();
    white.setColor(QPalette::Base, Qt::white);
    edit_.setPalette(white);
    const QImage again = edit_.grab().toImage();
    EXPECT_EQ(again.pixelColor(again.width() / 2, again.height() / 2), QColor(0, 255, 0));
}

TEST_F(CSymbolEditTest, PromptStartsInsideTheMargins) {
    auto firstPromptColumn = [this] {
        const QImage image = edit_.grab().toImage();
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (reddish(image.pixelColor(x, y)))
                    return x;
        return -1;
    };
    const int plain = firstPromptColumn();
    ASSERT_GE(plain, 0);
    edit_.setTextMargins(30, 0, 0, 0);
    EXPECT_EQ(firstPromptColumn(), plain + 30);
}

TEST_F(CSymbolEditTest, SettersRedrawAtOnceOnlyForFlagOne) {
    // Whatever repaint was due happens now, before counting.
    edit_.repaint();
    QApplication::processEvents();
    PaintCounter counter;
    edit_.installEventFilter(&counter);
    const struct {
        const char* what;
        std::function<void(int)> set;
    } setters[] = {
        {"background", [this](int redraw) { edit_.SetBackgroundColor(kGreen, redraw); }},
        {"text", [this](int redraw) { edit_.SetPromptText(QStringLiteral("다른"), redraw); }},
        {"colour", [this](int redraw) { edit_.SetPromptColor(0x000080, redraw); }},
        {"font",
         [this](int redraw) {
             SkinLogFont font;
             font.lfHeight = 20;
             edit_.SetPromptFont(font, redraw);
         }},
    };
    for (const auto& setter : setters) {
        for (int redraw : {0, 2, -1}) {
            counter.paints = 0;
            setter.set(redraw);
            QTest::qWait(30);
            EXPECT_EQ(counter.paints, 0) << setter.what << " redraw " << redraw;
        }
        counter.paints = 0;
        setter.set(1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 5000)) << setter.what;
    }
    edit_.removeEventFilter(&counter);
}

TEST_F(CSymbolEditTest, AChangeWithoutRedrawShowsAtTheNextPaint) {
    edit_.SetPromptColor(0xFF0000, 0);
    const QImage image = edit_.grab().toImage();
    EXPECT_EQ(countPixels(image, reddish), 0);
    EXPECT_GT(
        countPixels(image,
                    [](QColor c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; }),
        20);
}

TEST(CSymbolEditSkinTest, TheSkinMakesIt) {
    QWidget window;
    CSkinControlCustomT<CSymbolEdit> edit;
    ASSERT_TRUE(edit.CreateSkinControl(0, &window, 1002));
    edit.setMaxLength(200);
    edit.SetPromptText(QStringLiteral("제목"), 1);
    EXPECT_EQ(edit.parentWidget(), &window);
    EXPECT_EQ(edit.GetPromptText(), QStringLiteral("제목"));
}

}  // namespace
