#pragma once
// Recording stand-ins for the families of the client that the main frame's
// server notices reach: the popups, the favourites page and the reading
// windows of received group messages. They keep what they were asked, and
// the page runs no script, it keeps the text it was given.

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include "client/mainwnd/FavoritePage.h"
#include "client/mainwnd/GroupMessageWindows.h"
#include "client/popups/PopupFactory.h"

namespace clienttest {

class RecordingPopups : public PopupFactory {
public:
    void Initialize() override { ++initializations; }
    void BroadcastSkinChanged() override { ++skinBroadcasts; }
    platform::WindowHandle ShowWhisperPopup(const QString&, platform::WindowHandle) override {
        return {};
    }
    platform::WindowHandle ShowLoginPopup(const QString&, const QString&) override { return {}; }
    platform::WindowHandle ShowSystemNotifyPopup(const SystemNotice& notice) override {
        notices.append(notice);
        return {};
    }
    platform::WindowHandle ShowNotifyEdPopup(const RelayedAlert& alert) override {
        alerts.append(alert);
        return {};
    }
    qsizetype shown() const { return notices.size() + alerts.size(); }

    int initializations = 0;
    int skinBroadcasts = 0;
    QList<SystemNotice> notices;
    QList<RelayedAlert> alerts;
};

class RecordingFavoritePage : public FavoritePage {
public:
    QStringList DeclaredScriptFunctions() const override { return declared; }
    QStringList declared;
    QStringList scriptsRun;

protected:
    bool RunScript(const QString& script) override {
        scriptsRun.append(script);
        return true;
    }
};

// Keeps each path it is asked to open and what the file held then.
class RecordingGroupMessageWindows : public GroupMessageWindows {
public:
    void OpenReceived(const QString& path) override {
        opened.append(path);
        QFile file(path);
        contents.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    QStringList opened;
    QList<QByteArray> contents;
};

}  // namespace clienttest
