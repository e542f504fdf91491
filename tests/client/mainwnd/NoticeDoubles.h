#pragma once
// Recording stand-ins for the families of the client that the main frame's
// server notices reach: the popups, the favourites page and the reading
// windows of received group messages. They keep what they were asked, and
// the page runs no script, it keeps the text it was given.

#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "client/mainwnd/FavoritePage.h"
#include "client/mainwnd/GroupMessageWindows.h"
#include "client/popups/PopupFactory.h"
#include "client/transfer/archive/CMDFile.h"
#include "client/transfer/archive/CReceiveGroupMessageMD.h"

namespace clienttest {

class RecordingPopups : public PopupFactory {
public:
    void Initialize() override { ++initializations; }
    void CloseAll() override { ++closeAlls; }
    platform::WindowHandle ShowMessagePopup(const ReceivingItem&) override { return {}; }
    platform::WindowHandle ShowFilePopup(const ReceivingItem&) override { return {}; }
    void BroadcastSkinChanged() override { ++skinBroadcasts; }
    platform::WindowHandle ShowWhisperPopup(const QString&, platform::WindowHandle) override {
        return {};
    }
    platform::WindowHandle ShowLoginPopup(const QString& text, const QString& userId) override {
        logins.append(userId + u'|' + text);
        return {};
    }
    platform::WindowHandle ShowSystemNotifyPopup(const SystemNotice& notice) override {
        notices.append(notice);
        return {};
    }
    platform::WindowHandle ShowNotifyEdPopup(const RelayedAlert& alert) override {
        alerts.append(alert);
        return {};
    }
    struct GroupMessagePopup {
        QString title;
        QString path;
        bool urgent = false;
    };
    platform::WindowHandle ShowGroupMessagePopup(const QString& title, const QString& path,
                                                 bool urgent) override {
        groupMessages.push_back({title, path, urgent});
        return {};
    }
    // Counts the upgrade popups asked for (one handle for all); one is open
    // from then on.
    platform::WindowHandle ShowUpgradePopup() override {
        ++upgrades;
        upgradeOpen = true;
        return platform::WindowHandle(0x01000077u);
    }
    bool IsUpgradePopupOpen() const override {
        ++upgradeQuestions;
        return upgradeOpen;
    }
    platform::WindowHandle ShowReadConfirmPopup(const QString& keptText,
                                                const QString& text) override {
        readConfirmations.append(keptText + u'|' + text);
        return {};
    }
    platform::WindowHandle ShowTextPopup(const QString& text) override {
        texts.append(text);
        return {};
    }
    void PlayEventSound(int kind) override { sounds.push_back(kind); }
    qsizetype shown() const {
        return notices.size() + alerts.size() + qsizetype(groupMessages.size());
    }

    int initializations = 0;
    int closeAlls = 0;
    int skinBroadcasts = 0;
    QList<SystemNotice> notices;
    QList<RelayedAlert> alerts;
    // "user id|text" per login popup.
    QStringList logins;
    std::vector<GroupMessagePopup> groupMessages;
    std::vector<int> sounds;
    int upgrades = 0;
    mutable int upgradeQuestions = 0;
    bool upgradeOpen = false;
    // "kept text|text" per read confirmation.
    QStringList readConfirmations;
    QStringList texts;
};

class RecordingFavoritePage : public FavoritePage {
public:
    QWidget* PageWidget() override { return &widget; }
    void NavigateUrl(const QString& address) override { navigated.append(address); }
    QStringList DeclaredScriptFunctions() const override { return declared; }
    QWidget widget;
    QStringList navigated;
    QStringList declared;
    QStringList scriptsRun;

protected:
    bool RunScript(const QString& script) override {
        scriptsRun.append(script);
        return true;
    }
};

// The file of a received group message from "kim" with that subject and
// body, urgent or not, as the client stores it.
inline QByteArray receivedGroupMessageImage(const QString& subject, const QString& body,
                                            bool urgent) {
    _tagReceiveGroupMessageMD record;
    record.m_lstPeer = {{QStringLiteral("kim"), QString::fromUtf8("김철수")}};
    record.m_strTime = QString::fromUtf8("2026년 03월 02일 10:30:15");
    record.m_strMessageKey = QStringLiteral("GM-0042");
    record.m_strSubject = subject;
    record.m_strBody = body;
    record.m_bUrgent = urgent;
    return CMDFile::BuildMDImage(CReceiveGroupMessageMD::BuildRecord(record), QByteArray());
}

// Keeps each group-message path handed on and what the file held then.
struct RecordedGroupMessageFiles {
    void record(const QString& path) {
        opened.append(path);
        QFile file(path);
        contents.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    QStringList opened;
    QList<QByteArray> contents;
};

class RecordingReceivedWindow;

// Reading windows that record, in the factory, every call made on them (so
// the record outlives the window), with the failures a test asks for.
class RecordingGroupMessageWindows : public GroupMessageWindows {
public:
    ~RecordingGroupMessageWindows() override;
    ReceivedGroupMessageWindow* CreateReceived(const QString& path) override;

    bool failCreate = false;
    QString skinError;  // non-empty: the skin fails with this text

    struct Made {
        QString skinName;
        // The calls in order: "skin", "place", "centre", "show", "close".
        QStringList calls;
        std::optional<QRect> placedAt;
        QPointer<RecordingReceivedWindow> window;
    };
    // One entry per CreateReceived, also for a failed one.
    std::vector<Made> made;
    RecordedGroupMessageFiles files;
};

class RecordingReceivedWindow final : public QWidget, public ReceivedGroupMessageWindow {
public:
    RecordingReceivedWindow(RecordingGroupMessageWindows& factory, std::size_t index,
                            platform::WindowHandle handle)
        : m_factory(factory), m_index(index), m_handle(handle) {
        setAttribute(Qt::WA_DeleteOnClose);
        resize(320, 240);
    }
    bool InitializeSkin(const QString& skinName, QString& errorText) override {
        record().calls.append(QStringLiteral("skin"));
        record().skinName = skinName;
        errorText = m_factory.skinError;
        return errorText.isEmpty();
    }
    void Place(const QRect& rect) override {
        record().calls.append(QStringLiteral("place"));
        record().placedAt = rect;
        setGeometry(rect);
    }
    void Centre() override { record().calls.append(QStringLiteral("centre")); }
    void Show() override {
        record().calls.append(QStringLiteral("show"));
        show();
    }
    void Close() override {
        record().calls.append(QStringLiteral("close"));
        close();
    }
    platform::WindowHandle Handle() const override { return m_handle; }

private:
    RecordingGroupMessageWindows::Made& record() const { return m_factory.made[m_index]; }

    RecordingGroupMessageWindows& m_factory;
    std::size_t m_index;
    platform::WindowHandle m_handle;
};

inline ReceivedGroupMessageWindow* RecordingGroupMessageWindows::CreateReceived(
    const QString& path) {
    files.record(path);
    made.emplace_back();
    if (failCreate)
        return nullptr;
    // A handle the animation player is told; any distinct number will do.
    const auto handle = platform::WindowHandle(static_cast<std::uint32_t>(70000 + made.size()));
    auto* window = new RecordingReceivedWindow(*this, made.size() - 1, handle);
    made.back().window = window;
    return window;
}

inline RecordingGroupMessageWindows::~RecordingGroupMessageWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const Made& entry : made)
        delete entry.window.data();
}

}  // namespace clienttest
