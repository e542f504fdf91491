#pragma once
// A main frame that records what the main view asks of it, with the
// top-level windows of other programs it pretends to have.

#include <vector>

#include <QPoint>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

#include "client/mainwnd/MainViewHost.h"

class RecordingMainViewHost : public MainViewHost {
public:
    void showSystemMenu() override { ++systemMenus; }
    void showStateMenu(const QPoint& screenPoint) override { stateMenus.push_back(screenPoint); }
    void openSkinSelectionWindow(const QRect& besideScreenRect) override {
        skinWindows.push_back(besideScreenRect);
    }
    void setTrayIconState(int state) override { trayStates.push_back(state); }
    void startIdleTimer() override { ++idleTimerStarts; }
    void setMyListFilter(bool onlineOnly) override { myListFilters.push_back(onlineOnly); }
    bool isWindowCaptionPresent(const QString& title) const override {
        return !title.isEmpty() && openCaptions.contains(title.toLower());
    }
    void closeWindowsByCaption(const QString& title) override {
        closedCaptions.append(title);
        openCaptions.remove(title.toLower());
    }
    void openMessageBox() override { siblingCalls.append(QStringLiteral("openMessageBox")); }
    void startMoothall() override { siblingCalls.append(QStringLiteral("startMoothall")); }
    void startVistrel() override { siblingCalls.append(QStringLiteral("startVistrel")); }
    void newStickleNote() override { siblingCalls.append(QStringLiteral("newStickleNote")); }
    void startDialwick() override { siblingCalls.append(QStringLiteral("startDialwick")); }
    void startStickle() override { siblingCalls.append(QStringLiteral("startStickle")); }
    void sendSmsIfAvailable(int smsType, const QStringList& userIds) override {
        smsRequests.push_back({smsType, userIds});
    }

    int systemMenus = 0;
    std::vector<QPoint> stateMenus;
    std::vector<QRect> skinWindows;
    std::vector<int> trayStates;
    int idleTimerStarts = 0;
    std::vector<bool> myListFilters;
    // Lower case, as the titles compare without case.
    QSet<QString> openCaptions;
    QStringList closedCaptions;
    // The sibling-program requests by name, in order.
    QStringList siblingCalls;
    struct SmsRequest {
        int type = 0;
        QStringList userIds;
    };
    std::vector<SmsRequest> smsRequests;
};
