#include <memory>
#include <vector>

#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/MessageTarget.h"
#include "skin/CSkinManager.h"
#include "skin/CSkinTabButton.h"
#include "skin/CSkinTabManager.h"
#include "skin/SkinTabMessages.h"
#include "tests/skin/SkinWindowTestSkin.h"

using skintest::placement;
using skintest::solidPng;

namespace {

const QString kSkin = QStringLiteral("01");
const QColor kNormal(100, 100, 100);
const QColor kOver(0, 200, 0);
const QColor kSelected(0, 0, 200);
const QColor kPrevNormal(200, 0, 0);
const QColor kPrevOver(200, 100, 0);
const QColor kNextNormal(200, 0, 200);
const QColor kNextOver(100, 0, 200);

QByteArray tabElement(const char* name, int tabIndex, int order, int x,
                      bool withSelectedFace = true) {
    QByteArray xml = QByteArray("<t_button name=\"") + name + "\">" +
                     placement(x, 0, 0, 0, 40, 20) +
                     "<property name=\"text\" value=\"\"/>"
                     "<property name=\"tooltip\" value=\"\"/>"
                     "<property name=\"nr_file\" value=\"nr.png\"/>"
                     "<property name=\"ov_file\" value=\"ov.png\"/>";
    if (withSelectedFace)
        xml += "<property name=\"sl_file\" value=\"sl.png\"/>";
    xml += "<property name=\"tab_index\" value=\"" + QByteArray::number(tabIndex) +
           "\"/><property name=\"tab_button_order\" value=\"" + QByteArray::number(order) +
           "\"/><property name=\"prev_selected_nr_file\" value=\"prev_nr.png\"/>"
           "<property name=\"prev_selected_ov_file\" value=\"prev_ov.png\"/>"
           "<property name=\"next_selected_nr_file\" value=\"next_nr.png\"/>"
           "<property name=\"next_selected_ov_file\" value=\"next_ov.png\"/></t_button>";
    return xml;
}

struct Notice {
    std::uint32_t message;
    std::uintptr_t tabIndex;
    std::intptr_t order;
    friend bool operator==(const Notice&, const Notice&) = default;
};

// A window that records what its tabs tell it.
class TabParent : public QWidget, public platform::MessageTarget {
public:
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override {
        notices.push_back({message, wParam, lParam});
        if (onNotice)
            onNotice();
        return 0;
    }
    std::vector<Notice> notices;
    std::function<void()> onNotice;
};

class CSkinTabButtonTest : public SkinTestFolder {
protected:
    void SetUp() override {
        SkinTestFolder::SetUp();
        writeFile(kSkin, "nr.png", solidPng({4, 4}, kNormal));
        writeFile(kSkin, "ov.png", solidPng({4, 4}, kOver));
        writeFile(kSkin, "sl.png", solidPng({4, 4}, kSelected));
        writeFile(kSkin, "prev_nr.png", solidPng({4, 4}, kPrevNormal));
        writeFile(kSkin, "prev_ov.png", solidPng({4, 4}, kPrevOver));
        writeFile(kSkin, "next_nr.png", solidPng({4, 4}, kNextNormal));
        writeFile(kSkin, "next_ov.png", solidPng({4, 4}, kNextOver));
        writeFile(kSkin, "Tabs.xml",
                  "<skin>" + tabElement("one", 71, 1, 0) + tabElement("two", 71, 2, 50) +
                      tabElement("three", 71, 3, 100) + tabElement("plain", 0, 0, 150) +
                      tabElement("negative_a", 72, -5, 0) + tabElement("negative_b", 72, -2, 50) +
                      tabElement("lonely", 73, 4, 0) + tabElement("faceless", 74, 1, 0, false) +
                      "</skin>");
        ASSERT_TRUE(manager_.Open(kSkin, "Tabs.xml", error_)) << error_.toStdString();
        parent_.resize(300, 100);
        parent_.show();
        parent_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&parent_));
    }

    // Three tabs of one group, each with a page.
    void makeStrip() {
        const char* names[] = {"one", "two", "three"};
        for (int i = 0; i < 3; ++i) {
            tabs_[i] = std::make_unique<CSkinTabButton>();
            ASSERT_TRUE(
                tabs_[i]->SetSkin(manager_, names[i], 0, 100 + i, &parent_, &parent_, error_))
                << error_.toStdString();
            tabs_[i]->OnParentResize(&parent_, skinRectFromQRect(parent_.rect()));
            pages_[i] = std::make_unique<QWidget>(&parent_);
            pages_[i]->setGeometry(0, 40, 300, 60);
            pages_[i]->hide();
            tabs_[i]->SetTabPageWnd(pages_[i].get());
        }
    }

    static QColor face(CSkinTabButton& tab) { return QColor(tab.grab().toImage().pixel(20, 10)); }
    static void enter(QWidget& widget) {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&widget, &event);
    }
    static void leave(QWidget& widget) {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(&widget, &event);
    }

    CSkinManager manager_;
    TabParent parent_;
    QString error_;
    std::unique_ptr<CSkinTabButton> tabs_[3];
    std::unique_ptr<QWidget> pages_[3];
};

TEST_F(CSkinTabButtonTest, AClickSelectsTheTabShowsItsPageAndTellsTheParent) {
    makeStrip();
    ASSERT_FALSE(tabs_[0]->GetWindowHandle().isNull());
    QSignalSpy clicks(tabs_[1].get(), &QAbstractButton::clicked);
    QTest::mouseClick(tabs_[1].get(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(tabs_[0]->IsSelected());
    EXPECT_TRUE(tabs_[1]->IsSelected());
    EXPECT_FALSE(tabs_[2]->IsSelected());
    EXPECT_TRUE(pages_[1]->isVisible());
    EXPECT_FALSE(pages_[0]->isVisible());
    EXPECT_FALSE(pages_[2]->isVisible());
    EXPECT_TRUE(pages_[1]->hasFocus());
    // In the order the tabs registered.
    const std::vector<Notice> expected = {
        {skin::kMessageTabUnselected, 71, 1},
        {skin::kMessageTabSelected, 71, 2},
        {skin::kMessageTabUnselected, 71, 3},
    };
    EXPECT_EQ(parent_.notices, expected);
    EXPECT_EQ(face(*tabs_[1]), kSelected);

    parent_.notices.clear();
    QTest::mouseClick(tabs_[1].get(), Qt::LeftButton);
    EXPECT_TRUE(parent_.notices.empty());
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(CSkinTabButtonTest, NeighboursOfTheSelectedTabShowTheirNeighbourFaces) {
    makeStrip();
    QTest::mouseClick(tabs_[1].get(), Qt::LeftButton);
    EXPECT_EQ(tabs_[0]->GetNeighbourState(), 1);
    EXPECT_EQ(tabs_[2]->GetNeighbourState(), -1);
    EXPECT_EQ(face(*tabs_[0]), kNextNormal);
    EXPECT_EQ(face(*tabs_[2]), kPrevNormal);
    enter(*tabs_[0]);
    EXPECT_EQ(face(*tabs_[0]), kNextOver);
    leave(*tabs_[0]);
    enter(*tabs_[2]);
    EXPECT_EQ(face(*tabs_[2]), kPrevOver);
    leave(*tabs_[2]);

    QTest::mouseClick(tabs_[0].get(), Qt::LeftButton);
    EXPECT_EQ(tabs_[1]->GetNeighbourState(), -1);
    EXPECT_EQ(tabs_[2]->GetNeighbourState(), 0);
    EXPECT_EQ(face(*tabs_[2]), kNormal);
    enter(*tabs_[2]);
    EXPECT_EQ(face(*tabs_[2]), kOver);
}

TEST_F(CSkinTabButtonTest, TheKeyboardFocusSwitchesTabs) {
    makeStrip();
    tabs_[0]->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(tabs_[0]->IsSelected());
    EXPECT_TRUE(pages_[0]->isVisible());
    tabs_[2]->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(tabs_[2]->IsSelected());
    EXPECT_FALSE(tabs_[0]->IsSelected());
    EXPECT_TRUE(pages_[2]->isVisible());
    EXPECT_FALSE(pages_[0]->isVisible());
    ASSERT_FALSE(parent_.notices.empty());
    EXPECT_EQ(parent_.notices.back(), (Notice{skin::kMessageTabSelected, 71, 3}));
}

// The manager keeps its lock while it sends; a handler that asks it again
// must not wait on itself.
TEST_F(CSkinTabButtonTest, AHandlerMayAskTheManagerWhileItSends) {
    makeStrip();
    std::vector<long> largest;
    parent_.onNotice = [&] { largest.push_back(tabs_[0]->GetMaxTabButtonOrder()); };
    QTest::mouseClick(tabs_[2].get(), Qt::LeftButton);
    EXPECT_EQ(largest, (std::vector<long>{3, 3, 3}));
}

TEST_F(CSkinTabButtonTest, TheSelectMessagesReachTabsThroughTheirHandles) {
    makeStrip();
    platform::sendMessage(tabs_[2]->GetWindowHandle(), skin::kMessageSelectTab, 0, 71);
    EXPECT_TRUE(tabs_[2]->IsSelected());
    platform::sendMessage(tabs_[0]->GetWindowHandle(), skin::kMessageUnselectTab, 2, 71);
    EXPECT_EQ(tabs_[0]->GetNeighbourState(), 1);
    EXPECT_EQ(parent_.notices.back(), (Notice{skin::kMessageTabUnselected, 71, 1}));
}

TEST_F(CSkinTabButtonTest, TabIndexZeroIsAPlainBitmapButton) {
    CSkinTabButton plain;
    ASSERT_TRUE(plain.SetSkin(manager_, "plain", 0, 1, &parent_, &parent_, error_));
    plain.OnParentResize(&parent_, skinRectFromQRect(parent_.rect()));
    EXPECT_FALSE(CSkinTabManager::instance().HasGroup(0));
    EXPECT_EQ(face(plain), kNormal);
    enter(plain);
    EXPECT_EQ(face(plain), kOver);
    QTest::mouseClick(&plain, Qt::LeftButton);
    EXPECT_FALSE(plain.IsSelected());
    EXPECT_TRUE(parent_.notices.empty());
}

TEST_F(CSkinTabButtonTest, TheLargestOrderOfNegativeOrdersIsZero) {
    CSkinTabButton a, b;
    ASSERT_TRUE(a.SetSkin(manager_, "negative_a", 0, 1, &parent_, &parent_, error_));
    ASSERT_TRUE(b.SetSkin(manager_, "negative_b", 0, 2, &parent_, &parent_, error_));
    EXPECT_EQ(a.GetMaxTabButtonOrder(), 0);
}

TEST_F(CSkinTabButtonTest, TheLastTabGoneRemovesItsGroup) {
    {
        CSkinTabButton lonely;
        ASSERT_TRUE(lonely.SetSkin(manager_, "lonely", 0, 1, &parent_, &parent_, error_));
        EXPECT_TRUE(CSkinTabManager::instance().HasGroup(73));
        EXPECT_EQ(lonely.GetMaxTabButtonOrder(), 4);
    }
    EXPECT_FALSE(CSkinTabManager::instance().HasGroup(73));
    CSkinTabButton fresh;
    ASSERT_TRUE(fresh.SetSkin(manager_, "lonely", 0, 1, &parent_, &parent_, error_));
    EXPECT_EQ(fresh.GetMaxTabButtonOrder(), 4);
}

TEST_F(CSkinTabButtonTest, ReskinningRegistersTheTabOnce) {
    makeStrip();
    ASSERT_TRUE(tabs_[0]->SetSkin(manager_, "one", 0, 100, &parent_, &parent_, error_));
    QTest::mouseClick(tabs_[1].get(), Qt::LeftButton);
    // Re-registered at the end of the group: its message comes last, once.
    const std::vector<Notice> expected = {
        {skin::kMessageTabSelected, 71, 2},
        {skin::kMessageTabUnselected, 71, 3},
        {skin::kMessageTabUnselected, 71, 1},
    };
    EXPECT_EQ(parent_.notices, expected);
}

TEST_F(CSkinTabButtonTest, ATabWithoutItsSelectedFaceIsRefused) {
    CSkinTabButton tab;
    EXPECT_FALSE(tab.SetSkin(manager_, "faceless", 0, 1, &parent_, &parent_, error_));
    EXPECT_EQ(error_, QStringLiteral("스킨 파일을 읽을 수 없습니다. 탭 이미지가 지정되지 "
                                     "않았습니다.(분석 오류[TabButton(faceless)])."));
    EXPECT_EQ(tab.parentWidget(), nullptr);
    EXPECT_FALSE(CSkinTabManager::instance().HasGroup(74));
}

}  // namespace
