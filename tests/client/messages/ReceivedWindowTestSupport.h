#pragma once
// What the received-note and received-file windows' tests share: a menu
// chooser, and a bed logged in, or not, at the
// local messenger server with the shipped skins, a message-data folder of
// its own, a scripted prompt and a recording desktop opener; the receipts
// the server has are read after a marker.

#include <memory>
#include <optional>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "client/mainwnd/LoginPageController.h"
#include "client/messages/ReceivedNoteHost.h"
#include "client/mainwnd/StoredWindowRect.h"
#include "client/messages/CFileListCtrl.h"
#include "core/CDBEmulator.h"
#include "core/CIniReader.h"
#include "tests/client/mainwnd/LocalServerLoginTest.h"
#include "tests/client/messages/ReceivedNoteTestSupport.h"

namespace messagestest {

inline constexpr int kReceivedWindowWaitMs = 20000;
inline const QString kReceiverId = QStringLiteral("kimmj");
// Online at login in the sample organisation.
inline const QString kOnlineSenderId = QStringLiteral("jungdh");

// Once the next popup menu is up: reads its entries (" (greyed)" after a
// disabled one) and chooses the entry of `command`, or closes it.
class MenuChooser {
public:
    explicit MenuChooser(int command) {
        QTimer::singleShot(0, [this, command] {
            QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                shown << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (greyed)"));
                if (action->data().toInt() == command)
                    chosen = action;
            }
            if (chosen == nullptr) {
                menu->close();
                return;
            }
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        });
    }
    QStringList shown;
};

class ReceivedWindowTest : public clienttest::LocalServerLoginTest {
protected:
    // `itemFolder`: the folder below the message-data folder that the
    // items are written to.
    void SetUpBed(const char* itemFolder) {
        ASSERT_TRUE(data.isValid());
        const QString shipped = platform::Folders::programFolder() + QStringLiteral("Skins");
        ASSERT_TRUE(QFile::link(shipped, data.filePath(QStringLiteral("Skins"))));
        ASSERT_NO_FATAL_FAILURE(SetUpLocalServer());
        previousConfig = CEnviromentInfo_::GetConfigFilePath();
        CEnviromentInfo_::SetConfigFilePath(configPath);
        itemFolderPath = data.filePath(QStringLiteral("md/") + QLatin1String(itemFolder)) + u'/';
        ASSERT_TRUE(QDir().mkpath(itemFolderPath));
        setting("MessengerAppInfo", "DEFAULT_MD_PATH", data.filePath(QStringLiteral("md")) + u'/');
        platform::setPrompt(&prompts);
        CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly"));
        ReceivedNoteHost::Install(&host);
        opener.emplace(data.path());
        controller = std::make_unique<LoginPageController>(page, passwords, configPath);
        windows.login = controller->handle();
    }
    void TearDown() override {
        for (const QPointer<QWidget>& window : opened)
            delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        opener.reset();
        ReceivedNoteHost::Install(nullptr);
        controller.reset();
        platform::setPrompt(nullptr);
        TearDownLocalServer();
        CEnviromentInfo_::SetConfigFilePath(previousConfig);
    }

    // The window, once shown; deleted at the end of the test.
    template <typename Window>
    Window* Shown(Window* window) {
        if (window == nullptr || !QTest::qWaitForWindowExposed(window))
            return nullptr;
        opened.push_back(window);
        return window;
    }
    // Lets the posted messages and closes run.
    static void Settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The save choosers of `list` answer with a folder of the test's, which
    // is returned with its slash.
    QString SaveInto(CFileListCtrl& list) {
        const QString folder = data.filePath(QStringLiteral("saved"));
        EXPECT_TRUE(QDir().mkpath(folder));
        CFileListCtrl::FileDialogs dialogs;
        dialogs.chooseSavePath = [folder](QWidget*, const QString& name) -> std::optional<QString> {
            return folder + u'/' + name;
        };
        dialogs.chooseFolder = [folder](QWidget*, const QString&) -> std::optional<QString> {
            return folder;
        };
        list.SetFileDialogs(dialogs);
        return folder + u'/';
    }

    // A window made by `open` opens at the place kept in `section` under
    // the keys of `prefix` ("LEFT", "TOP", "RIGHT", "BOTTOM"), writes its
    // place there when closed, and is centred when the kept place is out
    // of sight.
    template <typename Open>
    void ExpectPlaceKept(const char* section, const char* prefix, Open open) {
        const auto key = [prefix](const char* name) {
            return QString::fromLatin1(prefix) + QLatin1String(name);
        };
        const QString place = QString::fromLatin1(section);
        const auto keep = [&](const char* name, int value) {
            CIniWriter(configPath).WriteInt(place, key(name), value);
        };
        keep("LEFT", 100);
        keep("TOP", 120);
        keep("RIGHT", 560);
        keep("BOTTOM", 620);
        QPointer<QWidget> window = open();
        ASSERT_FALSE(window.isNull());
        EXPECT_EQ(window->normalGeometry(), QRect(100, 120, 460, 500));
        window->showNormal();
        window->setGeometry(QRect(40, 50, 470, 510));
        window->close();
        Settle();
        EXPECT_TRUE(window.isNull());
        const CIniReader settings(configPath);
        const auto kept = [&](const char* name) { return settings.GetInt(place, key(name), -1); };
        EXPECT_EQ(kept("LEFT"), 40);
        EXPECT_EQ(kept("TOP"), 50);
        EXPECT_EQ(kept("RIGHT"), 510);
        EXPECT_EQ(kept("BOTTOM"), 560);

        keep("LEFT", 4000);
        keep("RIGHT", 4400);
        QPointer<QWidget> centred = open();
        ASSERT_FALSE(centred.isNull());
        EXPECT_EQ(centred->normalGeometry().center(),
                  QRect(QPoint(0, 0), PrimaryScreenSize()).center());
    }

    // Logs kReceiverId in; true once the directory holds the online sender.
    bool LogIn() {
        controller->login(false);
        _tagTreeData sender;
        return QTest::qWaitFor(
                   [&] {
                       return server->sessionOfUser(kReceiverId) >= 0 &&
                              CDBEmulator::Instance().GetKnownUserInfo(kOnlineSenderId, sender) &&
                              sender.nState != 0;
                   },
                   kReceivedWindowWaitMs) &&
               (session = server->sessionOfUser(kReceiverId)) >= 0;
    }
    // The receipts the server has, read after a marker that follows the
    // step under test.
    QList<QByteArray> Receipts() {
        const QByteArray marker = "Marker\t" + QByteArray::number(++markers) + '\f';
        agent.SendCommand(QString::fromLatin1(marker.chopped(1)));
        if (!server->waitForReceived(session, marker, kReceivedWindowWaitMs))
            return {"no marker"};
        return server->packetsReceived(session, {"RCVCHK"});
    }

    QString previousConfig;
    QString itemFolderPath;
    platform::ScriptedPrompt prompts;
    RecordingNoteHost host;
    RecordingProgressPopup popup;
    std::optional<RecordingOpener> opener;
    clienttest::FixedLoginPage page;
    std::unique_ptr<LoginPageController> controller;
    std::vector<QPointer<QWidget>> opened;
    quint64 seconds = 1767225600;
    int session = -1;
    int markers = 0;
};

}  // namespace messagestest
