#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "controls/RichEditFormatCommands.h"

namespace {

using Commands = RichEditFormatCommands;
using F = ToolbarCharFormat;

class RichEditFormatCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window_);
        layout->addWidget(&edit_);
        layout->addWidget(&other_);
        window_.resize(400, 300);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    void select(int start, int end) {
        QTextCursor cursor(edit_.document());
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        edit_.setTextCursor(cursor);
    }
    void caretAt(int position) { select(position, position); }

    // Formats characters directly, as text arriving from elsewhere would be.
    void format(int start, int end, const QTextCharFormat& modifier) {
        QTextCursor cursor(edit_.document());
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(modifier);
    }

    QTextCharFormat charAt(int position) const {
        QTextCursor cursor(edit_.document());
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }
    QTextBlock block(int number) const { return edit_.document()->findBlockByNumber(number); }

    int check(int id) const { return Commands::CheckState(edit_, id).value_or(-1); }
    bool run(int id) { return Commands::Execute(edit_, id, answerColor_); }

    // Document lengths are pixels of 1/96 inch: 15 twips each.
    static qreal pixelsFromTwips(int twips) { return twips / 15.0; }

    QWidget window_;
    QTextEdit edit_;
    QLineEdit other_;
    Commands::ColorChooser answerColor_ = [](QWidget*, const QColor&) {
        return std::optional<QColor>();
    };
};

struct EffectCase {
    const char* name;
    int id;
    QTextCharFormat on;
    std::function<bool(const QTextCharFormat&)> has;
};

QList<EffectCase> effectCases() {
    QTextCharFormat bold, italic, underline, strikeout;
    bold.setFontWeight(QFont::Bold);
    italic.setFontItalic(true);
    underline.setFontUnderline(true);
    strikeout.setFontStrikeOut(true);
    return {
        {"bold", Commands::kBold, bold,
         [](const QTextCharFormat& f) { return f.fontWeight() == QFont::Bold; }},
        {"italic", Commands::kItalic, italic,
         [](const QTextCharFormat& f) { return f.fontItalic(); }},
        {"underline", Commands::kUnderline, underline,
         [](const QTextCharFormat& f) { return f.fontUnderline(); }},
        {"strikeout", Commands::kStrikeout, strikeout,
         [](const QTextCharFormat& f) { return f.fontStrikeOut(); }},
    };
}

TEST_F(RichEditFormatCommandsTest, AnEffectOnAPartlySetSelectionSetsItAllThenClearsItAll) {
    // "two" has the effect; the selection starts outside it or inside it.
    const struct {
        int start;
        int end;
    } selections[] = {{0, 7}, {4, 13}};
    for (const EffectCase& c : effectCases()) {
        for (const auto& s : selections) {
            edit_.setHtml(QStringLiteral("one two three"));
            format(4, 7, c.on);
            select(s.start, s.end);
            const std::string what = std::string(c.name) + " " + std::to_string(s.start);
            EXPECT_EQ(check(c.id), Commands::kCheckIndeterminate) << what;

            ASSERT_TRUE(run(c.id)) << what;
            for (int i = 0; i < 13; ++i) {
                const bool selected = i >= s.start && i < s.end;
                EXPECT_EQ(c.has(charAt(i)), selected || (i >= 4 && i < 7)) << what << " at " << i;
            }
            EXPECT_EQ(check(c.id), Commands::kCheckOn) << what;

            ASSERT_TRUE(run(c.id)) << what;
            for (int i = s.start; i < s.end; ++i)
                EXPECT_FALSE(c.has(charAt(i))) << what << " at " << i;
            EXPECT_EQ(check(c.id), Commands::kCheckOff) << what;
        }
    }
}

TEST_F(RichEditFormatCommandsTest, CheckStatesOfTheEffectsFollowTheSelection) {
    for (const EffectCase& c : effectCases()) {
        edit_.setPlainText(QStringLiteral("one two three"));
        format(4, 7, c.on);
        const struct {
            int start;
            int end;
            int state;
        } selections[] = {
            {0, 3, Commands::kCheckOff},
            {4, 7, Commands::kCheckOn},
            {3, 8, Commands::kCheckIndeterminate},
            {6, 7, Commands::kCheckOn},
            {7, 8, Commands::kCheckOff},
            {5, 5, Commands::kCheckOn},
            {0, 13, Commands::kCheckIndeterminate},
        };
        for (const auto& s : selections) {
            select(s.start, s.end);
            EXPECT_EQ(check(c.id), s.state) << c.name << " " << s.start << "-" << s.end;
        }
    }
}

TEST_F(RichEditFormatCommandsTest, WithNothingSelectedAnEffectAppliesToWhatIsTypedNext) {
    edit_.setPlainText(QStringLiteral("plain"));
    caretAt(5);
    ASSERT_TRUE(run(Commands::kBold));
    EXPECT_EQ(check(Commands::kBold), Commands::kCheckOn);
    edit_.textCursor().insertText(QStringLiteral("굵게"));
    EXPECT_NE(charAt(4).fontWeight(), QFont::Bold);
    EXPECT_EQ(charAt(5).fontWeight(), QFont::Bold);
    EXPECT_EQ(charAt(6).fontWeight(), QFont::Bold);
}

TEST_F(RichEditFormatCommandsTest, SuperscriptAndSubscriptTakeTheOppositeOfTheFirstCharacter) {
    const auto vertical = [this](int i) { return charAt(i).verticalAlignment(); };
    QTextCharFormat super, sub;
    super.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    sub.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    const struct {
        const char* what;
        int id;
        QTextCharFormat formatOfAB;  // the two characters "ab" of "abcd"
        QTextCharFormat::VerticalAlignment expected;
    } cases[] = {
        {"first normal", Commands::kSuperscript, {}, QTextCharFormat::AlignSuperScript},
        {"first superscript", Commands::kSuperscript, super, QTextCharFormat::AlignNormal},
        {"subscript over superscript", Commands::kSubscript, super,
         QTextCharFormat::AlignSubScript},
        {"first subscript", Commands::kSubscript, sub, QTextCharFormat::AlignNormal},
        {"superscript over subscript", Commands::kSuperscript, sub,
         QTextCharFormat::AlignSuperScript},
    };
    for (const auto& c : cases) {
        edit_.setPlainText(QStringLiteral("abcd"));
        format(0, 2, c.formatOfAB);
        // Only "cd" has the other state; the selection as a whole is mixed
        // unless "ab" is normal.
        if (c.id == Commands::kSuperscript)
            format(2, 4, super);
        else
            format(2, 4, sub);
        select(0, 4);
        ASSERT_TRUE(run(c.id)) << c.what;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(vertical(i), c.expected) << c.what << " at " << i;
    }
}

TEST_F(RichEditFormatCommandsTest, WithNothingSelectedSuperscriptAndBackgroundChangeTheWord) {
    edit_.setPlainText(QStringLiteral("one two three"));
    caretAt(5);  // inside "two"
    ASSERT_TRUE(run(Commands::kSuperscript));
    for (int i = 0; i < 13; ++i) {
        const bool inWord = i >= 4 && i < 7;
        EXPECT_EQ(charAt(i).verticalAlignment() == QTextCharFormat::AlignSuperScript, inWord) << i;
    }

    answerColor_ = [](QWidget*, const QColor&) { return std::optional<QColor>(Qt::yellow); };
    caretAt(9);  // inside "three"
    ASSERT_TRUE(run(Commands::kBackgroundColor));
    for (int i = 0; i < 13; ++i) {
        const bool inWord = i >= 8;
        EXPECT_EQ(charAt(i).background().color() == QColor(Qt::yellow), inWord) << i;
    }
}

TEST_F(RichEditFormatCommandsTest, AlignmentIsPerParagraphAndMixedOverSeveral) {
    edit_.setPlainText(QStringLiteral("first\nsecond\nthird"));
    select(8, 8);  // in "second"
    ASSERT_TRUE(run(Commands::kAlignCenter));
    EXPECT_EQ(block(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(block(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(block(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(check(Commands::kAlignCenter), Commands::kCheckOn);
    EXPECT_EQ(check(Commands::kAlignLeft), Commands::kCheckOff);
    EXPECT_EQ(check(Commands::kAlignRight), Commands::kCheckOff);

    select(2, 8);  // "first" and "second"
    for (int id : {Commands::kAlignLeft, Commands::kAlignCenter, Commands::kAlignRight})
        EXPECT_EQ(check(id), Commands::kCheckIndeterminate) << id;

    select(2, 15);  // all three
    ASSERT_TRUE(run(Commands::kAlignRight));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(block(i).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(check(Commands::kAlignRight), Commands::kCheckOn);

    // The alignment the paragraphs have already stays.
    ASSERT_TRUE(run(Commands::kAlignRight));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(block(i).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    ASSERT_TRUE(run(Commands::kAlignLeft));
    EXPECT_EQ(check(Commands::kAlignLeft), Commands::kCheckOn);
}

TEST_F(RichEditFormatCommandsTest, ANumberedListOnPlainParagraphsNumbersThemWithTheBulletIndent) {
    edit_.setPlainText(QStringLiteral("first\nsecond\nthird"));
    select(2, 8);
    EXPECT_EQ(check(Commands::kNumberedList), Commands::kCheckOff);
    ASSERT_TRUE(run(Commands::kNumberedList));
    for (int i = 0; i < 2; ++i) {
        const QTextList* list = block(i).textList();
        ASSERT_NE(list, nullptr) << i;
        EXPECT_EQ(list->format().style(), QTextListFormat::ListDecimal);
        EXPECT_EQ(list->itemNumber(block(i)), i);
        EXPECT_DOUBLE_EQ(block(i).blockFormat().leftMargin(), pixelsFromTwips(360)) << i;
        EXPECT_DOUBLE_EQ(block(i).blockFormat().textIndent(), 0) << i;
    }
    EXPECT_EQ(block(0).textList(), block(1).textList());
    EXPECT_EQ(block(2).textList(), nullptr);
    EXPECT_DOUBLE_EQ(block(2).blockFormat().leftMargin(), 0);
    EXPECT_EQ(block(0).textList()->itemText(block(0)), QStringLiteral("1)"));
    EXPECT_EQ(block(0).textList()->itemText(block(1)), QStringLiteral("2)"));
    EXPECT_EQ(check(Commands::kNumberedList), Commands::kCheckOn);
    EXPECT_EQ(check(Commands::kBulletedList), Commands::kCheckOff);

    select(8, 15);  // numbered "second" and plain "third"
    EXPECT_EQ(check(Commands::kNumberedList), Commands::kCheckIndeterminate);
    EXPECT_EQ(check(Commands::kBulletedList), Commands::kCheckIndeterminate);
}

TEST_F(RichEditFormatCommandsTest, ANumberedListOnNumberedParagraphsRemovesNumberingAndIndents) {
    edit_.setPlainText(QStringLiteral("first\nsecond"));
    select(0, 8);
    ASSERT_TRUE(run(Commands::kNumberedList));
    ASSERT_NE(block(0).textList(), nullptr);
    ASSERT_TRUE(run(Commands::kNumberedList));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(block(i).textList(), nullptr) << i;
        EXPECT_DOUBLE_EQ(block(i).blockFormat().leftMargin(), 0) << i;
        EXPECT_DOUBLE_EQ(block(i).blockFormat().textIndent(), 0) << i;
        EXPECT_EQ(block(i).blockFormat().indent(), 0) << i;
    }
    EXPECT_EQ(check(Commands::kNumberedList), Commands::kCheckOff);
}

TEST_F(RichEditFormatCommandsTest, ABulletedListOnNumberedParagraphsTurnsThemIntoBullets) {
    edit_.setPlainText(QStringLiteral("first\nsecond"));
    select(0, 8);
    ASSERT_TRUE(run(Commands::kNumberedList));
    ASSERT_TRUE(run(Commands::kBulletedList));
    for (int i = 0; i < 2; ++i) {
        const QTextList* list = block(i).textList();
        ASSERT_NE(list, nullptr) << i;
        EXPECT_EQ(list->format().style(), QTextListFormat::ListDisc) << i;
        EXPECT_DOUBLE_EQ(block(i).blockFormat().leftMargin(), pixelsFromTwips(360)) << i;
    }
    EXPECT_EQ(check(Commands::kBulletedList), Commands::kCheckOn);
    EXPECT_EQ(check(Commands::kNumberedList), Commands::kCheckOff);

    // Bulleted again ends the list.
    ASSERT_TRUE(run(Commands::kBulletedList));
    EXPECT_EQ(block(0).textList(), nullptr);
    EXPECT_EQ(block(1).textList(), nullptr);
}

TEST_F(RichEditFormatCommandsTest, AParagraphWithAHangingIndentKeepsItInTheList) {
    edit_.setPlainText(QStringLiteral("hanging"));
    QTextBlockFormat hanging;
    hanging.setLeftMargin(pixelsFromTwips(1440));
    hanging.setTextIndent(-pixelsFromTwips(720));
    QTextCursor(edit_.document()).mergeBlockFormat(hanging);
    caretAt(3);
    ASSERT_TRUE(run(Commands::kBulletedList));
    ASSERT_NE(block(0).textList(), nullptr);
    // The bullet where the first line started, the text where the others did.
    EXPECT_DOUBLE_EQ(block(0).blockFormat().leftMargin(), pixelsFromTwips(1440));
    EXPECT_DOUBLE_EQ(block(0).blockFormat().textIndent(), 0);
}

TEST_F(RichEditFormatCommandsTest, TheTextColourDialogStartsWithTheSelectionsColour) {
    edit_.setPlainText(QStringLiteral("red blue"));
    QTextCharFormat red;
    red.setForeground(QColor(200, 0, 0));
    format(0, 3, red);
    QList<QColor> starts;
    QList<QWidget*> parents;
    answerColor_ = [&](QWidget* parent, const QColor& start) {
        starts.append(start);
        parents.append(parent);
        return std::optional<QColor>(QColor(0, 0, 200));
    };
    select(0, 3);
    ASSERT_TRUE(run(Commands::kTextColor));
    select(4, 8);  // no colour of its own: black
    ASSERT_TRUE(run(Commands::kTextColor));
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(starts[0], QColor(200, 0, 0));
    EXPECT_EQ(starts[1], QColor(Qt::black));
    EXPECT_EQ(parents[0], &edit_);
    for (int i : {0, 2, 4, 7})
        EXPECT_EQ(charAt(i).foreground().color(), QColor(0, 0, 200)) << i;
    EXPECT_FALSE(charAt(3).hasProperty(QTextFormat::ForegroundBrush));
}

TEST_F(RichEditFormatCommandsTest, TheBackgroundColourDialogStartsWithBlackWithoutAParent) {
    edit_.setPlainText(QStringLiteral("some text"));
    QTextCharFormat red;
    red.setBackground(QColor(200, 0, 0));
    format(0, 4, red);
    QList<QColor> starts;
    QList<QWidget*> parents;
    answerColor_ = [&](QWidget* parent, const QColor& start) {
        starts.append(start);
        parents.append(parent);
        return std::optional<QColor>(QColor(0, 200, 0));
    };
    select(0, 4);
    ASSERT_TRUE(run(Commands::kBackgroundColor));
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0], QColor(Qt::black));
    EXPECT_EQ(parents[0], nullptr);
    EXPECT_EQ(charAt(0).background().color(), QColor(0, 200, 0));
    EXPECT_EQ(charAt(3).background().color(), QColor(0, 200, 0));
    EXPECT_FALSE(charAt(5).hasProperty(QTextFormat::BackgroundBrush));
}

TEST_F(RichEditFormatCommandsTest, CancellingAColourDialogChangesNothing) {
    for (int id : {Commands::kTextColor, Commands::kBackgroundColor}) {
        edit_.setHtml(QStringLiteral("<p>a <b>b</b> <span style='color:#123456'>c</span></p>"));
        const QString before = edit_.document()->toHtml();
        int asked = 0;
        answerColor_ = [&](QWidget*, const QColor&) {
            ++asked;
            return std::optional<QColor>();
        };
        select(0, 5);
        ASSERT_TRUE(run(id));
        EXPECT_EQ(asked, 1) << id;
        EXPECT_EQ(edit_.document()->toHtml(), before) << id;
    }
}

TEST_F(RichEditFormatCommandsTest, EveryCommandGivesTheFocusBackToTheEdit) {
    edit_.setPlainText(QStringLiteral("some text"));
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    for (int id = Commands::kBold; id <= Commands::kSubscript; ++id) {
        other_.setFocus();
        ASSERT_TRUE(other_.hasFocus());
        select(0, 4);
        ASSERT_TRUE(run(id)) << id;
        EXPECT_TRUE(edit_.hasFocus()) << id;
    }
    other_.setFocus();
    Commands::OnToolbarReturn(edit_);
    EXPECT_TRUE(edit_.hasFocus());
}

TEST_F(RichEditFormatCommandsTest, OtherIdsAreNotCommandsAndHaveNoCheckState) {
    edit_.setPlainText(QStringLiteral("some text"));
    select(0, 4);
    const QString before = edit_.document()->toHtml();
    for (int id : {0, 32800, 32814, 32773, 57634}) {
        EXPECT_FALSE(run(id)) << id;
        EXPECT_FALSE(Commands::CheckState(edit_, id).has_value()) << id;
    }
    EXPECT_FALSE(Commands::CheckState(edit_, Commands::kTextColor).has_value());
    EXPECT_FALSE(Commands::CheckState(edit_, Commands::kBackgroundColor).has_value());
    EXPECT_EQ(edit_.document()->toHtml(), before);
}

TEST_F(RichEditFormatCommandsTest, TheToolbarReadsWhatTheSelectionAgreesOn) {
    edit_.setPlainText(QStringLiteral("one two"));
    QTextCharFormat look;
    look.setFontFamilies({QStringLiteral("굴림")});
    look.setFontPointSize(12);
    look.setFontWeight(QFont::Bold);
    look.setFontUnderline(true);
    look.setForeground(QColor(255, 0, 0));
    format(0, 7, look);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    format(4, 7, italic);

    select(0, 3);
    F uniform = Commands::GetSelectionCharFormat(edit_);
    EXPECT_EQ(uniform.mask, F::kMaskBold | F::kMaskItalic | F::kMaskUnderline | F::kMaskStrikeout |
                                F::kMaskFace | F::kMaskSize | F::kMaskColor);
    EXPECT_EQ(uniform.effects, F::kEffectBold | F::kEffectUnderline);
    EXPECT_EQ(uniform.faceName, QStringLiteral("굴림"));
    EXPECT_EQ(uniform.heightTwips, 240);
    EXPECT_EQ(uniform.textColor, 0x0000FFu);

    select(0, 7);  // italic only in "two"
    const F mixed = Commands::GetSelectionCharFormat(edit_);
    EXPECT_EQ(mixed.mask & F::kMaskItalic, 0u);
    EXPECT_NE(mixed.mask & F::kMaskBold, 0u);
    EXPECT_NE(mixed.mask & F::kMaskFace, 0u);

    QTextCharFormat bigger;
    bigger.setFontPointSize(14);
    bigger.clearForeground();
    format(6, 7, bigger);
    const F mixedSize = Commands::GetSelectionCharFormat(edit_);
    EXPECT_EQ(mixedSize.mask & F::kMaskSize, 0u);
    EXPECT_EQ(mixedSize.heightTwips, 240);  // the first character's

    edit_.setHtml(QStringLiteral("plain"));
    select(0, 5);
    const F plain = Commands::GetSelectionCharFormat(edit_);
    EXPECT_NE(plain.mask & F::kMaskColor, 0u);
    EXPECT_NE(plain.effects & F::kEffectAutoColor, 0u);
    EXPECT_EQ(plain.effects & F::kEffectBold, 0u);
}

TEST_F(RichEditFormatCommandsTest, TheToolbarAppliesOnlyTheMaskedFields) {
    edit_.setPlainText(QStringLiteral("one two"));
    QTextCharFormat look;
    look.setFontItalic(true);
    look.setFontPointSize(20);
    look.setForeground(QColor(0, 128, 0));
    format(0, 7, look);

    select(0, 3);
    F format;
    format.mask = F::kMaskFace | F::kMaskBold | F::kMaskItalic;
    format.faceName = QStringLiteral("돋움");
    format.effects = F::kEffectBold;  // and italic off
    format.heightTwips = 180;         // not masked
    Commands::SetSelectionCharFormat(edit_, format);
    const QTextCharFormat changed = charAt(1);
    ASSERT_FALSE(changed.fontFamilies().toStringList().isEmpty());
    EXPECT_EQ(changed.fontFamilies().toStringList().first(), QStringLiteral("돋움"));
    EXPECT_EQ(changed.fontWeight(), QFont::Bold);
    EXPECT_FALSE(changed.fontItalic());
    EXPECT_DOUBLE_EQ(changed.fontPointSize(), 20);
    EXPECT_EQ(changed.foreground().color(), QColor(0, 128, 0));
    EXPECT_TRUE(charAt(5).fontItalic());

    format = {};
    format.mask = F::kMaskSize | F::kMaskColor;
    format.heightTwips = 180;
    format.textColor = 0xFF0000;  // blue
    Commands::SetSelectionCharFormat(edit_, format);
    EXPECT_DOUBLE_EQ(charAt(1).fontPointSize(), 9);
    EXPECT_EQ(charAt(1).foreground().color(), QColor(0, 0, 255));

    // Automatic colour takes the own colour off.
    select(0, 7);
    format = {};
    format.mask = F::kMaskColor;
    format.effects = F::kEffectAutoColor;
    Commands::SetSelectionCharFormat(edit_, format);
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(charAt(i).hasProperty(QTextFormat::ForegroundBrush)) << i;
    EXPECT_DOUBLE_EQ(charAt(5).fontPointSize(), 20);
    EXPECT_NE(Commands::GetSelectionCharFormat(edit_).effects & F::kEffectAutoColor, 0u);
}

TEST_F(RichEditFormatCommandsTest, ANumberedListShowsItsNumbersInFrontOfTheText) {
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPointSize(14);
    edit_.document()->setDefaultFont(font);
    edit_.setPlainText(QStringLiteral("가나다\n라마바"));
    const QImage plain = edit_.viewport()->grab().toImage();
    select(0, 5);
    ASSERT_TRUE(run(Commands::kNumberedList));
    edit_.setTextCursor(QTextCursor(edit_.document()));
    QApplication::processEvents();
    const QImage listed = edit_.viewport()->grab().toImage();
    // Something is drawn left of where the text now starts, inside the view.
    const int textLeft = edit_.cursorRect(QTextCursor(edit_.document())).left();
    ASSERT_GT(textLeft, 8);
    int inked = 0;
    for (int x = 0; x < textLeft - 2; ++x) {
        for (int y = 0; y < listed.height() / 2; ++y) {
            if (qGray(listed.pixel(x, y)) < 128)
                ++inked;
        }
    }
    EXPECT_GT(inked, 0);
    EXPECT_NE(plain, listed);
}

}  // namespace
