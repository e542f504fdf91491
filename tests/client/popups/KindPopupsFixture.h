#pragma once
// The popup factory on the shipped popup skin with a recording program side
// and a picture agent of its own, on a manual clock: the ground of the
// tests of the popups of server events. The popups left open are deleted
// at the end; every download is stopped.

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "client/popups/CPopupWndFactory.h"
#include "client/popups/CUserPictureAgent.h"
#include "platform/Clock.h"
#include "platform/MessageDispatcher.h"
#include "platform/ScriptedPrompt.h"
#include "platform/TimerSource.h"
#include "tests/client/popups/FavoriteFolder.h"
#include "tests/client/popups/RecordingKindActions.h"

namespace popuptest {

class KindPopupsFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        platform::setClock(&clock);
        platform::MessageDispatcher::instance().setTimerSource(&timers);
        platform::setPrompt(&prompts);
        factory.SetKindActions(&actions);
        factory.SetPictureAgent(&pictures);
        factory.Initialize();
    }
    void TearDown() override {
        // Only this factory's popups: another test's may still stand, with
        // a host of its own.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* popup = dynamic_cast<CPopupWnd*>(window);
            if (popup && factory.KindOf(popup->handle()) >= 0)
                delete popup;
        }
        pictures.StopAll();
        platform::setPrompt(nullptr);
        platform::MessageDispatcher::instance().setTimerSource(nullptr);
        platform::setClock(nullptr);
    }

    // The open popup of that kind with the handle; null when there is none.
    template <typename Kind = CPopupWnd>
    Kind* popupOf(platform::WindowHandle handle) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* popup = dynamic_cast<Kind*>(window);
            if (popup && popup->handle() == handle)
                return popup;
        }
        return nullptr;
    }
    void advance(int milliseconds) {
        timers.advance(milliseconds);
        QApplication::processEvents();
    }
    // Until the popups shown have arrived in their slots, fully shown.
    void slideIn() {
        for (int tick = 0; tick <= factory.GetSkin().height / CPopupWnd::kSlideStep; ++tick)
            advance(CPopupWnd::kSlideIntervalMs);
    }
    void click(QWidget* popup, QPoint point) {
        QTest::mouseClick(popup, Qt::LeftButton, {}, point);
        QApplication::processEvents();
    }

    FavoriteFolder folder;
    platform::ManualClock clock{QDateTime(QDate(2026, 12, 29), QTime(9, 30, 0))};
    platform::ManualTimerSource timers{clock};
    platform::ScriptedPrompt prompts;
    CPopupWndFactory::ScreenGeometry screen{{0, 0, 1024, 768}, {0, 0, 1024, 738}};
    CPopupWndFactory factory{[this] { return screen; }};
    RecordingKindActions actions;
    CUserPictureAgent pictures;
};

}  // namespace popuptest
