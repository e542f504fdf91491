// The static, link and splitter skin controls, from the shipped default skin
// "01" and from small test skins.
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "skin/CSkinFlatSplitterWnd.h"
#include "skin/CSkinHyperLink.h"
#include "skin/CSkinSimpleSplitterWnd.h"
#include "skin/CSkinStatic.h"
#include "tests/skin/DefaultSkinTestHelpers.h"
#include "tests/skin/RecordingUrlOpener.h"
#include "tests/skin/SkinWindowTestSkin.h"

using skintest::clickAt;
using skintest::placement;

namespace {

const QString kSkin = QStringLiteral("01");

// The shipped skin, found beside the test program as a program finds it.
class DefaultSkinControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(manager_.Open(kSkin, QStringLiteral("SkinFrame.xml"), error_))
            << error_.toStdString();
        view_.resize(472, 320);
        view_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    }
    SkinRect client() const { return skinRectFromQRect(view_.rect()); }

    CSkinManager manager_;
    QWidget view_;
    QString error_;
};

TEST_F(DefaultSkinControlsTest, StatusStaticIsCentredWithoutBackground) {
    CSkinStatic status;
    ASSERT_TRUE(status.SetSkin(manager_, "view_status", 0, 300, &view_, &view_, error_))
        << error_.toStdString();
    status.OnParentResize(&view_, client());
    EXPECT_EQ(status.GetSkinControlType(), SKIN_CONTROL_STATIC);
    EXPECT_EQ(status.parentWidget(), &view_);
    EXPECT_EQ(status.GetStyle() & CSkinStatic::kAlignMask, CSkinStatic::kAlignCenter);
    EXPECT_TRUE(status.alignment() & Qt::AlignHCenter);
    EXPECT_EQ(status.GetBackColor(), kSkinNoBackground);
    EXPECT_EQ(status.GetTextColor(), SkinRgb(64, 64, 64));
    ASSERT_TRUE(status.GetOwnFont().has_value());
    EXPECT_FALSE(status.GetTextBold());
    status.SetTextBold(true);
    EXPECT_TRUE(status.GetTextBold());
    EXPECT_EQ(status.font().weight(), QFont::Bold);
    EXPECT_FALSE(status.geometry().isEmpty());
}

TEST_F(DefaultSkinControlsTest, HomeLinkOpensItsHttpsAddressAndIsSeeThrough) {
    RecordingUrlOpener opener;
    CSkinHyperLink link;
    QList<int> commands;
    link.SetCommandHandler([&commands](int id) { commands.append(id); });
    ASSERT_TRUE(link.SetSkin(manager_, "view_home_link", 0, 301, &view_, &view_, error_))
        << error_.toStdString();
    link.setText(QStringLiteral("홈페이지"));
    link.OnParentResize(&view_, client());
    EXPECT_EQ(link.GetSkinControlType(), SKIN_CONTROL_HYPERLINK);
    EXPECT_TRUE(link.IsTransparentBackground());
    EXPECT_TRUE(link.IsUnderlineAlways());
    EXPECT_EQ(link.GetDownColor(), SkinRgb(128, 0, 128));
    EXPECT_EQ(link.toolTip(), QStringLiteral("https://www.example.com/"));
    clickAt(link, QPoint(2, 2));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("https://www.example.com/")));
    EXPECT_EQ(commands, QList<int>{301});
}

TEST_F(DefaultSkinControlsTest, SplittersTakeTheirBarsFromTheSkin) {
    CSkinSimpleSplitterWnd simple(2, CSimpleSplitter::kSideBySide, 10, 7);
    ASSERT_TRUE(
        simple.SetSkin(manager_, "view_simple_splitter", 0x50000000, 5, &view_, &view_, error_))
        << error_.toStdString();
    simple.OnParentResize(&view_, client());
    EXPECT_EQ(simple.GetSkinControlType(), SKIN_CONTROL_SIMPLE_SPLITTER);
    EXPECT_EQ(simple.GetControlId(), CSimpleSplitter::kFirstPaneId);
    EXPECT_EQ(simple.GetThickness(), 3);
    EXPECT_EQ(simple.parentWidget(), &view_);

    CSkinFlatSplitterWnd flat(1, 2);
    flat.setParent(&view_);
    ASSERT_TRUE(flat.SetSkin(manager_, "view_flat_splitter", 0, 0, &view_, &view_, error_))
        << error_.toStdString();
    flat.OnParentResize(&view_, client());
    EXPECT_EQ(flat.GetSkinControlType(), SKIN_CONTROL_FLAT_SPLITTER);
    EXPECT_TRUE(flat.IsFirstBarLoaded());
    EXPECT_TRUE(flat.IsSecondBarLoaded());
    EXPECT_EQ(flat.GetColumnGap(), 6);
    EXPECT_EQ(flat.GetRowGap(), 5);
    EXPECT_EQ(flat.GetBorderWidth(), 1);
    EXPECT_FALSE(flat.geometry().isEmpty());
}

class SkinStaticLinkSplitterTest : public SkinTestFolder {
protected:
    void SetUp() override {
        SkinTestFolder::SetUp();
        const QByteArray place = placement(5, 5, 0, 0, 100, 20);
        writeFile(kSkin, "Controls.xml",
                  "<skin>"
                  "<static name=\"right\">" +
                      place +
                      "<property name=\"align\" value=\"right\"/></static>"
                      "<static name=\"Right\">" +
                      place +
                      "<property name=\"align\" value=\"Right\"/>"
                      "<property name=\"transparent\" value=\"false\"/>"
                      "<property name=\"background_color\" value=\"1,2,3\"/></static>"
                      "<link name=\"plain\">" +
                      place +
                      "<property name=\"tooltip\" value=\"https://a.example/\"/></link>"
                      "<link name=\"program\">" +
                      place +
                      "<property name=\"tooltip\" value=\"/usr/bin/xterm\"/>"
                      "<property name=\"is_link\" value=\"true\"/></link>"
                      "<link name=\"exe\">" +
                      place +
                      "<property name=\"tooltip\" value=\"calc.exe\"/>"
                      "<property name=\"is_link\" value=\"true\"/></link>"
                      "<link name=\"local\">" +
                      place +
                      "<property name=\"tooltip\" value=\"file:///bin/sh\"/>"
                      "<property name=\"is_link\" value=\"true\"/></link>"
                      "<simple_splitter_wnd name=\"split\">" +
                      place +
                      "</simple_splitter_wnd>"
                      "<flat_splitter_wnd name=\"flat\">" +
                      placement(5, 5, 0, 0, 50, 30) +
                      "<property name=\"is_draw_splitter_border\" value=\"false\"/>"
                      "</flat_splitter_wnd>"
                      "</skin>");
        ASSERT_TRUE(manager_.Open(kSkin, "Controls.xml", error_)) << error_.toStdString();
        parent_.resize(300, 200);
        parent_.show();
    }

    CSkinManager manager_;
    QWidget parent_;
    QString error_;
};

TEST_F(SkinStaticLinkSplitterTest, AlignmentWordsAreExact) {
    CSkinStatic right;
    ASSERT_TRUE(right.SetSkin(manager_, "right", 0x50000001, 1, &parent_, nullptr, error_));
    EXPECT_EQ(right.GetStyle() & CSkinStatic::kAlignMask, CSkinStatic::kAlignRight);
    EXPECT_TRUE(right.alignment() & Qt::AlignRight);
    EXPECT_EQ(right.GetBackColor(), kSkinNoBackground);

    CSkinStatic capital;
    ASSERT_TRUE(capital.SetSkin(manager_, "Right", 0x50000001, 2, nullptr, &parent_, error_));
    EXPECT_EQ(capital.parentWidget(), &parent_);
    EXPECT_EQ(capital.GetStyle() & CSkinStatic::kAlignMask, CSkinStatic::kAlignLeft);
    EXPECT_TRUE(capital.alignment() & Qt::AlignLeft);
    EXPECT_EQ(capital.GetBackColor(), SkinRgb(1, 2, 3));
}

TEST_F(SkinStaticLinkSplitterTest, BoldWithoutASkinFontHasNoFace) {
    CSkinStatic right;
    ASSERT_TRUE(right.SetSkin(manager_, "right", 0, 1, &parent_, &parent_, error_));
    EXPECT_FALSE(right.GetOwnFont().has_value());
    EXPECT_FALSE(right.GetTextBold());
    right.SetTextBold(true);
    ASSERT_TRUE(right.GetOwnFont().has_value());
    EXPECT_EQ(right.GetOwnFont()->lfWeight, 700);
    EXPECT_TRUE(right.GetOwnFont()->lfFaceName.isEmpty());
    EXPECT_TRUE(right.GetTextBold());
}

TEST_F(SkinStaticLinkSplitterTest, LinkWithoutBackgroundIsDrawnOnWhite) {
    CSkinHyperLink link;
    ASSERT_TRUE(link.SetSkin(manager_, "plain", 0, 3, &parent_, &parent_, error_));
    EXPECT_FALSE(link.IsTransparentBackground());
    EXPECT_EQ(link.GetBackgroundColor(), SkinRgb(255, 255, 255));
    EXPECT_FALSE(link.IsLinkOn());
    link.setText(QStringLiteral("링크"));
    EXPECT_EQ(QColor(link.grab().toImage().pixel(link.width() - 1, 0)), QColor(Qt::white));
}

TEST_F(SkinStaticLinkSplitterTest, LinkToAProgramOrFileOpensNothing) {
    RecordingUrlOpener opener;
    for (const char* name : {"program", "exe", "local"}) {
        CSkinHyperLink link;
        int commands = 0;
        link.SetCommandHandler([&commands](int) { ++commands; });
        ASSERT_TRUE(link.SetSkin(manager_, name, 0, 9, &parent_, &parent_, error_));
        link.setText(QStringLiteral("실행"));
        clickAt(link, QPoint(2, 2));
        EXPECT_EQ(commands, 1) << name;
    }
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(SkinStaticLinkSplitterTest, SimpleSplittersAlwaysTakeTheFixedId) {
    CSkinSimpleSplitterWnd first(2, 1, 5, 3);
    CSkinSimpleSplitterWnd second(2, 0, 5, 3);
    ASSERT_TRUE(first.SetSkin(manager_, "split", 0, 11, &parent_, &parent_, error_));
    ASSERT_TRUE(second.SetSkin(manager_, "split", 0, 12, nullptr, &parent_, error_));
    EXPECT_EQ(first.GetControlId(), 0xE900);
    EXPECT_EQ(second.GetControlId(), 0xE900);
    EXPECT_EQ(second.GetThickness(), 3);
    EXPECT_EQ(second.cursor().shape(), Qt::SizeVerCursor);
    EXPECT_EQ(first.cursor().shape(), Qt::SizeHorCursor);
}

TEST_F(SkinStaticLinkSplitterTest, FlatSplitterAnchorsOnlyOnceItHasAWindow) {
    CSkinFlatSplitterWnd flat(1, 2);
    ASSERT_TRUE(flat.SetSkin(manager_, "flat", 0, 0, &parent_, &parent_, error_));
    EXPECT_EQ(flat.GetBorderWidth(), 0);
    const QRect before = flat.geometry();
    flat.OnParentResize(&parent_, skinRectFromQRect(parent_.rect()));
    EXPECT_EQ(flat.geometry(), before);

    flat.setParent(&parent_);
    ASSERT_TRUE(flat.SetSkin(manager_, "flat", 0, 0, &parent_, &parent_, error_));
    flat.OnParentResize(&parent_, skinRectFromQRect(parent_.rect()));
    EXPECT_EQ(flat.geometry(), QRect(5, 5, 50, 30));
}

TEST_F(SkinStaticLinkSplitterTest, MissingElementsFailWithTheReadersText) {
    CSkinStatic label;
    EXPECT_FALSE(label.SetSkin(manager_, "nothing", 0, 1, &parent_, &parent_, error_));
    EXPECT_FALSE(error_.isEmpty());
    QString noParent;
    CSkinHyperLink link;
    EXPECT_FALSE(link.SetSkin(manager_, "plain", 0, 1, nullptr, nullptr, noParent));
    EXPECT_FALSE(noParent.isEmpty());
}

}  // namespace
