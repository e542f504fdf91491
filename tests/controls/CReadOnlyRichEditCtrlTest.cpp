#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "controls/CReadOnlyRichEditCtrl.h"
#include "platform/Cp949Codec.h"
#include "skin/CSkinControlCustomCreator2.h"
#include "skin/CSkinControlCustomT.h"
#include "tests/skin/RecordingUrlOpener.h"
#include "tests/skin/SkinTestFolder.h"
#include "tests/skin/SkinWindowTestSkin.h"

namespace {

class CReadOnlyRichEditCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window_);
        layout->addWidget(&view_);
        window_.resize(600, 300);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    // The middle of the character at position, in the viewport.
    QPoint pointOf(int position) const {
        QTextCursor cursor(view_.document());
        cursor.setPosition(position);
        const QRect before = view_.cursorRect(cursor);
        cursor.setPosition(position + 1);
        const QRect after = view_.cursorRect(cursor);
        return QPoint((before.left() + after.left()) / 2, before.center().y());
    }
    int positionOf(const QString& text) const { return int(view_.toPlainText().indexOf(text)); }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
        QMouseEvent event(type, QPointF(at), view_.viewport()->mapToGlobal(QPointF(at)), button,
                          held, Qt::NoModifier);
        QApplication::sendEvent(view_.viewport(), &event);
    }
    void click(QPoint pressAt, QPoint releaseAt) {
        mouse(QEvent::MouseButtonPress, pressAt);
        mouse(QEvent::MouseButtonRelease, releaseAt);
    }
    void clickAt(int position) { click(pointOf(position), pointOf(position)); }

    void key(int code, Qt::KeyboardModifiers modifiers, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
        QApplication::sendEvent(&view_, &press);
        QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
        QApplication::sendEvent(&view_, &release);
    }

    RecordingUrlOpener opener_;
    QWidget window_;
    CReadOnlyRichEditCtrl view_;
};

TEST_F(CReadOnlyRichEditCtrlTest, IsReadOnlyAndTakesNoPastedOrDroppedText) {
    EXPECT_TRUE(view_.isReadOnly());
    EXPECT_FALSE(view_.acceptDrops());
    view_.setPlainText(QStringLiteral("받은 쪽지"));
    QApplication::clipboard()->setText(QStringLiteral("붙여넣기"));
    view_.paste();
    EXPECT_EQ(view_.toPlainText(), QStringLiteral("받은 쪽지"));
}

TEST_F(CReadOnlyRichEditCtrlTest, ClickingALinkOpensExactlyItsText) {
    view_.setHtml(
        QStringLiteral("<p>보기: <a href=\"https://elsewhere.example/\">"
                       "https://www.example.com/a?b=1</a> 끝</p>"));
    const int link = positionOf(QStringLiteral("https"));
    clickAt(link + 10);
    ASSERT_EQ(opener_.opened.size(), 1);
    EXPECT_EQ(opener_.opened[0].toString(), QStringLiteral("https://www.example.com/a?b=1"));
    // The link is selected, as it was opened.
    EXPECT_EQ(view_.textCursor().selectedText(), QStringLiteral("https://www.example.com/a?b=1"));
}

TEST_F(CReadOnlyRichEditCtrlTest, PressingAndReleasingOnDifferentPlacesOpensNothing) {
    view_.setHtml(
        QStringLiteral("<p>앞 <a href=\"x\">https://www.example.com/</a> 뒤 "
                       "<a href=\"x\">https://www.example.org/</a></p>"));
    const int first = positionOf(QStringLiteral("https://www.example.com"));
    const int second = positionOf(QStringLiteral("https://www.example.org"));
    const int after = positionOf(QStringLiteral("뒤"));
    click(pointOf(first + 3), pointOf(after));       // link, then plain text
    click(pointOf(after), pointOf(first + 3));       // plain text, then link
    click(pointOf(first + 3), pointOf(second + 3));  // one link, then another
    click(pointOf(after), pointOf(after));           // plain text only
    // The right button does not open links.
    mouse(QEvent::MouseButtonPress, pointOf(first + 3), Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, pointOf(first + 3), Qt::RightButton);
    EXPECT_TRUE(opener_.opened.isEmpty());
    // Press and release anywhere on the same link.
    click(pointOf(first + 1), pointOf(first + 20));
    ASSERT_EQ(opener_.opened.size(), 1);
    EXPECT_EQ(opener_.opened[0].toString(), QStringLiteral("https://www.example.com/"));
}

TEST_F(CReadOnlyRichEditCtrlTest, OnlyALinkTextThatIsAWebAddressIsOpened) {
    const struct {
        const char* text;
        bool opens;
    } cases[] = {
        {"http://www.example.com/", true},
        {"HTTPS://WWW.EXAMPLE.COM/a", true},
        {"https://www.example.com:8080/p?q=1#f", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"calc.exe", false},
        {"C:\\Windows\\system32\\calc.exe", false},
        {"/usr/bin/xterm", false},
        {"ftp://ftp.example.com/", false},
        {"https:///etc/passwd", false},
        {"https://www.example.com/ -e sh", false},
        {"www.example.com", false},
    };
    for (const auto& c : cases) {
        opener_.opened.clear();
        const QString text = QString::fromUtf8(c.text).toHtmlEscaped();
        // The target is a web address every time: only the shown text counts.
        view_.setHtml(QStringLiteral("<p>x <a href=\"https://www.example.com/\">") + text +
                      QStringLiteral("</a> y</p>"));
        clickAt(3);
        EXPECT_EQ(opener_.opened.size(), c.opens ? 1 : 0) << c.text;
        if (c.opens && !opener_.opened.isEmpty()) {
            EXPECT_EQ(opener_.opened[0], QUrl(QString::fromUtf8(c.text))) << c.text;
        }
    }
}

TEST_F(CReadOnlyRichEditCtrlTest, AutomaticUrlDetectionMakesWebAddressesLinks) {
    view_.setPlainText(
        QStringLiteral("홈페이지 https://www.example.com/path, 그리고 http://a.example.org/x?y=1. "
                       "ftp://files.example.com/ 와 https://example.net/a가나"));
    const int first = positionOf(QStringLiteral("https://www"));
    const int second = positionOf(QStringLiteral("http://a"));
    const int ftp = positionOf(QStringLiteral("ftp"));
    const int third = positionOf(QStringLiteral("https://example.net"));
    clickAt(first + 3);
    EXPECT_TRUE(opener_.opened.isEmpty()) << "no links before detection is on";

    view_.SetAutoUrlDetect(true);
    EXPECT_TRUE(view_.IsAutoUrlDetect());
    for (int position : {first + 3, second + 3, ftp + 3, third + 3})
        clickAt(position);
    ASSERT_EQ(opener_.opened.size(), 3);
    EXPECT_EQ(opener_.opened[0].toString(), QStringLiteral("https://www.example.com/path"));
    EXPECT_EQ(opener_.opened[1].toString(), QStringLiteral("http://a.example.org/x?y=1"));
    EXPECT_EQ(opener_.opened[2].toString(), QStringLiteral("https://example.net/a"));

    // Text shown later is detected too, once the change has finished.
    opener_.opened.clear();
    view_.setPlainText(QStringLiteral("새 주소 https://new.example.com/"));
    QApplication::processEvents();
    clickAt(positionOf(QStringLiteral("https")) + 2);
    ASSERT_EQ(opener_.opened.size(), 1);
    EXPECT_EQ(opener_.opened[0].toString(), QStringLiteral("https://new.example.com/"));
}

TEST_F(CReadOnlyRichEditCtrlTest, DetectionFollowsTextAddedAndChangedLater) {
    view_.setPlainText(QStringLiteral("a https://one.example/ b"));
    view_.SetAutoUrlDetect(true);
    // Several changes before the viewer looks again, the last one moving
    // what the first added.
    QTextCursor cursor(view_.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\nhttps://two.example/ 끝"));
    cursor.setPosition(0);
    cursor.insertText(QStringLiteral("앞에 붙인 글 "));
    // An address made longer in the middle of the text.
    cursor.setPosition(positionOf(QStringLiteral("one.example/")) + 12);
    cursor.insertText(QStringLiteral("path"));
    QApplication::processEvents();
    clickAt(positionOf(QStringLiteral("https://two")) + 3);
    clickAt(positionOf(QStringLiteral("https://one")) + 3);
    ASSERT_EQ(opener_.opened.size(), 2);
    EXPECT_EQ(opener_.opened[0].toString(), QStringLiteral("https://two.example/"));
    EXPECT_EQ(opener_.opened[1].toString(), QStringLiteral("https://one.example/path"));
    // Text that no longer is an address is no link.
    opener_.opened.clear();
    cursor.setPosition(positionOf(QStringLiteral("https://two")) + 5);
    cursor.deleteChar();  // "https//two.example/"
    QApplication::processEvents();
    clickAt(positionOf(QStringLiteral("https//two")) + 3);
    EXPECT_TRUE(opener_.opened.isEmpty());
}

TEST_F(CReadOnlyRichEditCtrlTest, TurningDetectionOffGivesTheTextItsOwnLookBack) {
    view_.setHtml(
        QStringLiteral("<p>a <span style=\"color:#00ff00\">https://www.example.com/</span>"
                       " b <a href=\"https://kept.example/\">https://kept.example/</a></p>"));
    const int address = positionOf(QStringLiteral("https://www"));
    const int kept = positionOf(QStringLiteral("https://kept"));
    const auto formatAt = [this](int position) {
        QTextCursor cursor(view_.document());
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    };
    view_.SetAutoUrlDetect(true);
    EXPECT_TRUE(formatAt(address + 2).isAnchor());
    EXPECT_TRUE(formatAt(address + 2).fontUnderline());
    view_.SetAutoUrlDetect(false);
    const QTextCharFormat restored = formatAt(address + 2);
    EXPECT_FALSE(restored.isAnchor());
    EXPECT_FALSE(restored.fontUnderline());
    EXPECT_EQ(restored.foreground().color(), QColor(0, 255, 0));
    // A link of the text itself stays one.
    EXPECT_TRUE(formatAt(kept + 2).isAnchor());
    EXPECT_EQ(formatAt(kept + 2).anchorHref(), QStringLiteral("https://kept.example/"));
    clickAt(address + 2);
    EXPECT_TRUE(opener_.opened.isEmpty());

    // Changes while detection is off make no links.
    view_.setPlainText(QStringLiteral("https://later.example/"));
    QApplication::processEvents();
    EXPECT_FALSE(formatAt(3).isAnchor());
}

TEST_F(CReadOnlyRichEditCtrlTest, APointingHandShowsOverLinksOnly) {
    view_.setHtml(QStringLiteral("<p>글 <a href=\"x\">https://www.example.com/</a> 글</p>"));
    const auto shapeAt = [this](int position) {
        QMouseEvent move(QEvent::MouseMove, QPointF(pointOf(position)),
                         view_.viewport()->mapToGlobal(QPointF(pointOf(position))), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view_.viewport(), &move);
        return view_.viewport()->cursor().shape();
    };
    EXPECT_EQ(shapeAt(5), Qt::PointingHandCursor);
    EXPECT_EQ(shapeAt(0), Qt::IBeamCursor);
    EXPECT_EQ(shapeAt(positionOf(QStringLiteral("/ 글")) + 2), Qt::IBeamCursor);
}

TEST_F(CReadOnlyRichEditCtrlTest, TheContextMenuHoldsCopyAndSelectAll) {
    const std::unique_ptr<QMenu> menu(view_.CreateContextMenu());
    EXPECT_EQ(menu->objectName(), QStringLiteral("RICH_EDIT_CONTROL_CONTEXT_MENU"));
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("복사(&C)\tCtrl+C"));
    EXPECT_EQ(actions[0]->data().toInt(), CReadOnlyRichEditCtrl::kCommandCopy);
    EXPECT_EQ(CReadOnlyRichEditCtrl::kCommandCopy, 32773);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("모두 선택(&S)\tCtrl+A"));
    EXPECT_EQ(actions[2]->data().toInt(), CReadOnlyRichEditCtrl::kCommandSelectAll);
    EXPECT_EQ(CReadOnlyRichEditCtrl::kCommandSelectAll, 32774);
    EXPECT_FALSE(view_.OnCommand(57637));
}

TEST_F(CReadOnlyRichEditCtrlTest, TheMenuShowsAnArrowAndRunsTheChosenCommand) {
    view_.setPlainText(QStringLiteral("모두 고를 글"));
    const Qt::CursorShape shapeBefore = view_.viewport()->cursor().shape();
    bool sawMenu = false;
    bool flagDuringMenu = false;
    Qt::CursorShape shapeDuringMenu = Qt::BlankCursor;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        sawMenu = true;
        flagDuringMenu = view_.IsShowingMenu();
        shapeDuringMenu = view_.viewport()->cursor().shape();
        menu->setActiveAction(menu->actions().at(2));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // Should the menu not open, the timer above finds no popup and the
    // test fails instead of waiting.
    const QPoint at = view_.viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view_.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view_.viewport(), &event);
    ASSERT_TRUE(sawMenu);
    EXPECT_TRUE(flagDuringMenu);
    EXPECT_EQ(shapeDuringMenu, Qt::ArrowCursor);
    EXPECT_FALSE(view_.IsShowingMenu());
    EXPECT_EQ(view_.viewport()->cursor().shape(), shapeBefore);
    EXPECT_EQ(view_.textCursor().selectedText(), QStringLiteral("모두 고를 글"));
}

TEST_F(CReadOnlyRichEditCtrlTest, CtrlAAndCtrlCWorkWhateverTheCapsLockCtrlVDoesNothing) {
    const struct {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        QString text;
    } variants[] = {
        {"plain", Qt::ControlModifier, QStringLiteral("\x01")},
        {"caps lock", Qt::ControlModifier, QStringLiteral("A")},
        {"shift", Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("A")},
    };
    for (const auto& v : variants) {
        view_.setPlainText(QStringLiteral("받은 쪽지의 본문"));
        QApplication::clipboard()->setText(QStringLiteral("이전"));
        key(Qt::Key_A, v.modifiers, v.text);
        EXPECT_EQ(view_.textCursor().selectedText(), QStringLiteral("받은 쪽지의 본문")) << v.what;
        key(Qt::Key_C, v.modifiers, v.text);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("받은 쪽지의 본문")) << v.what;
        key(Qt::Key_V, v.modifiers, v.text);
        EXPECT_EQ(view_.toPlainText(), QStringLiteral("받은 쪽지의 본문")) << v.what;
    }
    // Without Ctrl the letters neither select nor change anything.
    view_.setPlainText(QStringLiteral("본문"));
    key(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_FALSE(view_.textCursor().hasSelection());
    EXPECT_EQ(view_.toPlainText(), QStringLiteral("본문"));
}

TEST_F(CReadOnlyRichEditCtrlTest, AGrabShowsTheTextAndTheLinkInTheLinkColour) {
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPointSize(16);
    view_.document()->setDefaultFont(font);
    view_.setPlainText(QStringLiteral("받은 쪽지 https://www.example.com/"));
    const int link = positionOf(QStringLiteral("https"));
    const QColor linkColor = view_.palette().color(QPalette::Link);
    const auto linkInked = [&](const QImage& image) {
        int count = 0;
        for (int x = pointOf(link).x(); x < pointOf(link + 20).x(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                const QColor c = image.pixelColor(x, y);
                if (qAbs(c.red() - linkColor.red()) < 40 &&
                    qAbs(c.green() - linkColor.green()) < 40 &&
                    qAbs(c.blue() - linkColor.blue()) < 40 && c != QColor(Qt::white))
                    ++count;
            }
        }
        return count;
    };
    const QImage before = view_.viewport()->grab().toImage();
    EXPECT_EQ(linkInked(before), 0);
    view_.SetAutoUrlDetect(true);
    const QImage after = view_.viewport()->grab().toImage();
    EXPECT_GT(linkInked(after), 20);
    // The Korean text before it is drawn in dark ink.
    int dark = 0;
    for (int x = 0; x < pointOf(link).x(); ++x) {
        for (int y = 0; y < after.height(); ++y)
            dark += qGray(after.pixel(x, y)) < 100 ? 1 : 0;
    }
    EXPECT_GT(dark, 20);
}

// "굴림" and "받은 쪽지" in code page 949, as a Windows peer writes them.
QByteArray peerRtf(const QByteArray& body) {
    return QByteArray("{\\rtf1\\ansi\\ansicpg949\\deff0{\\fonttbl{\\f0\\fcharset129 ") +
           platform::Cp949Codec::encode(QStringLiteral("굴림")) +
           ";}}{\\colortbl ;\\red255\\green0\\blue0;}\\f0\\fs20 " + body + "}";
}

QByteArray pictureRtf() {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "{\\pict\\pngblip\\picw4\\pich3 " + png.toHex() + "}";
}

TEST_F(CReadOnlyRichEditCtrlTest, ShowsPeerRtfInPlaceOfWhatWasShown) {
    view_.setPlainText(QStringLiteral("이전 쪽지"));
    const QByteArray body = "\\b " + platform::Cp949Codec::encode(QStringLiteral("받은")) +
                            "\\b0  \\cf1 " + platform::Cp949Codec::encode(QStringLiteral("쪽지")) +
                            "\\cf0\\par https://www.example.com/";
    const platform::RtfReadResult result = view_.ShowRtf(peerRtf(body));
    ASSERT_TRUE(result.ok) << result.errorText.toStdString();
    EXPECT_EQ(view_.toPlainText(), QStringLiteral("받은 쪽지\nhttps://www.example.com/"));
    const auto formatAt = [this](int position) {
        QTextCursor cursor(view_.document());
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    };
    EXPECT_EQ(formatAt(0).fontWeight(), QFont::Bold);
    EXPECT_NE(formatAt(3).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(3).foreground().color(), QColor(255, 0, 0));
    EXPECT_FALSE(view_.textCursor().hasSelection());

    // With detection on, an address in the shown text opens.
    view_.SetAutoUrlDetect(true);
    view_.ShowRtf(peerRtf("https://www.example.com/"));
    QApplication::processEvents();
    clickAt(4);
    ASSERT_EQ(opener_.opened.size(), 1);
    EXPECT_EQ(opener_.opened[0].toString(), QStringLiteral("https://www.example.com/"));
}

TEST_F(CReadOnlyRichEditCtrlTest, AnEmbeddedObjectShowsOnlyItsPicture) {
    const QByteArray object = "{\\object\\objemb{\\*\\objclass Package}{\\*\\objdata " +
                              QByteArray("calc.exe /c start").toHex() + "}{\\result " +
                              pictureRtf() + "}}";
    const platform::RtfReadResult result = view_.ShowRtf(peerRtf("a" + object + "b"));
    ASSERT_TRUE(result.ok) << result.errorText.toStdString();
    EXPECT_EQ(view_.toPlainText(),
              QStringLiteral("a") + QChar::ObjectReplacementCharacter + QStringLiteral("b"));
    QTextCursor cursor(view_.document());
    cursor.setPosition(2);
    ASSERT_TRUE(cursor.charFormat().isImageFormat());
    const QImage shown = view_.document()
                             ->resource(QTextDocument::ImageResource,
                                        QUrl(cursor.charFormat().toImageFormat().name()))
                             .value<QImage>();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(0, 0, 255));
}

TEST_F(CReadOnlyRichEditCtrlTest, ARefusedRtfLeavesTheViewEmptyAndSaysWhy) {
    view_.setPlainText(QStringLiteral("이전 쪽지"));
    const QByteArray tooDeep = peerRtf(QByteArray(200, '{') + "x" + QByteArray(200, '}'));
    const platform::RtfReadResult result = view_.ShowRtf(tooDeep);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.errorText.isEmpty());
    EXPECT_TRUE(view_.toPlainText().isEmpty());
}

class CReadOnlyRichEditCtrlSkinTest : public SkinTestFolder {};

TEST_F(CReadOnlyRichEditCtrlSkinTest, IsMadeFromASkinLayout) {
    writeFile(QStringLiteral("01"), QStringLiteral("View.xml"),
              "<skin><custom name=\"body\">" + skintest::placement(5, 5, 5, 5, 0, 0) +
                  "</custom></skin>");
    CSkinManager manager;
    QString error;
    ASSERT_TRUE(manager.Open(QStringLiteral("01"), QStringLiteral("View.xml"), error))
        << error.toStdString();
    QWidget parent;
    parent.resize(200, 100);
    CSkinControlCustomT<CReadOnlyRichEditCtrl, CSkinControlCustomCreator2<CReadOnlyRichEditCtrl>>
        body;
    ASSERT_TRUE(body.SetSkin(manager, QStringLiteral("body"), 0, 21, &parent, &parent, error))
        << error.toStdString();
    body.OnParentResize(&parent, skinRectFromQRect(parent.rect()));
    EXPECT_EQ(body.parentWidget(), &parent);
    EXPECT_EQ(body.GetControlId(), 21);
    EXPECT_EQ(body.geometry(), QRect(5, 5, 190, 90));
    EXPECT_TRUE(body.isReadOnly());
}

}  // namespace
