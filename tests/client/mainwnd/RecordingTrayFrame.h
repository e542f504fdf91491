#pragma once
// A main frame that records what the tray, the menus and the idle presence
// ask of it: the packets as the server would receive them, the tray icons
// and own presences shown, the settings written.

#include <map>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

#include "client/mainwnd/TrayFrame.h"
#include "client/mainwnd/TrayIconState.h"
#include "core/OutgoingPacket.h"

class RecordingTrayFrame : public TrayFrame {
public:
    struct ShownIcon {
        qint64 iconKey;
        QString tip;
    };

    bool desktopHasTray() const override { return hasTray; }
    void showTrayIcon(const QIcon& icon, const QString& tip) override {
        shownIcons.push_back({icon.cacheKey(), tip});
    }
    // The frame shows the own presence in its tray among the rest.
    void showOwnState(int value) override {
        ownStatesShown.push_back(value);
        showTrayState(*this, value);
    }
    void showMainWindow() override { ++mainWindowShown; }
    void openTrayMenu() override { ++trayMenuOpened; }

    int loginState() const override { return login; }
    bool isConnected() const override { return connected; }
    bool isStickleRunning() const override { return stickleRunning; }
    int myState() const override { return state; }
    void setMyState(int value) override { state = value; }
    int previousState() const override { return previous; }
    void setPreviousState(int value) override { previous = value; }
    bool sendPacket(const OutgoingPacket& packet) override {
        if (!connected || !packet.isValid())
            return false;
        sent.push_back(packet.bytes());
        return true;
    }

    QString appName() const override { return name; }
    QIcon trayIconForState(int value) const override { return iconFor(value); }
    QImage stateMenuBitmap(int value) const override {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(QColor(0, 40 * value, 255 - 40 * value));
        return image;
    }
    QString appSetting(const QString& key, const QString& fallback) const override {
        const auto found = appSettings.find(key);
        return found == appSettings.end() ? fallback : found->second;
    }
    void writeAppSetting(const QString& key, const QString& value) override {
        appSettings[key] = value;
    }
    QString serverValue(const QString& key) const override {
        const auto found = serverValues.find(key);
        return found == serverValues.end() ? QString() : found->second;
    }

    // One distinct icon per state, kept so its cache key stays the same.
    const QIcon& iconFor(int value) const {
        auto found = icons_.find(value);
        if (found == icons_.end()) {
            QPixmap pixmap(32, 32);
            pixmap.fill(QColor(value * 40, 0, 0));
            found = icons_.emplace(value, QIcon(pixmap)).first;
        }
        return found->second;
    }

    bool hasTray = true;
    int login = 2;
    bool connected = true;
    bool stickleRunning = false;
    int state = 1;
    int previous = 0;
    QString name = QStringLiteral("Tessaly");
    std::map<QString, QString> appSettings;
    std::map<QString, QString> serverValues;
    std::vector<QByteArray> sent;
    std::vector<ShownIcon> shownIcons;
    std::vector<int> ownStatesShown;
    int mainWindowShown = 0;
    int trayMenuOpened = 0;

private:
    mutable std::map<int, QIcon> icons_;
};
