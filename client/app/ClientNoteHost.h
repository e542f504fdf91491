#pragma once
// The main frame's side of the received-note and received-file windows: a
// reply opens a note composition window to the sender without the refusals
// of the main view's openers, a forward the frame's forwarding composition
// window or file sending window, a chat the frame's chat opener. For the
// alert windows' links, the main view's browser windows. For the progress
// popups, the received item's window. Nothing opens while no frame (or no
// main view) is given or after it has gone.
//
// User-interface thread only.

#include <QPointer>

#include "client/mainwnd/CMainFrame.h"
#include "client/messages/AlertLinkHost.h"
#include "client/messages/ReceivedNoteHost.h"
#include "client/popups/PopupKindActions.h"
#include "client/popups/ReceivedItemOpener.h"

class FavoritePage;

class ClientNoteHost final : public ReceivedNoteHost,
                             public AlertLinkHost,
                             public ReceivedItemOpener,
                             public PopupKindActions {
public:
    void SetFrame(CMainFrame* frame) { m_frame = frame; }
    // The bus and the web tab outlive this host; either may be null.
    void SetProgramBus(platform::ProgramBus* bus) { m_bus = bus; }
    void SetFavoritePage(FavoritePage* page) { m_page = page; }

    bool ReplyToNote(const QString& senderId) override;
    void ForwardNote(const QString& notePath, const QString& tabEndedFiles) override;
    void ForwardFiles(const QString& itemPath, const QString& tabEndedFiles) override;
    void StartChat(const QStringList& userIds) override;

    void OpenWebPage(const QString& url, int width, int height, bool refresh,
                     bool visible) override;
    void OpenHomePageCommand(const QString& url, const QString& postData, int width, int height,
                             bool refresh) override;

    // The received-note window for a note, the received-file window for a
    // file batch.
    bool HasWindowFor(int kindIndex) const override {
        return kindIndex == kNoteKind || kindIndex == kFileKind;
    }
    QWidget* OpenItemWindow(int kindIndex, const QString& dataFilePath,
                            platform::WindowHandle popup, QString& skinError) override;

    QWidget* MainWindow() const override { return m_frame.data(); }
    platform::WindowHandle MainWindowHandle() const override;
    platform::ProgramBus* Bus() const override { return m_bus; }
    bool CallPageScript(const QString& function, const QStringList& arguments) override;
    void OpenNoticePage(const QString& url, int width, int height) override;
    void OpenGroupMessageWindow(const QString& path, QObject* boxOwner) override;
    void ExitForUpgrade() override;

private:
    QPointer<CMainFrame> m_frame;
    platform::ProgramBus* m_bus = nullptr;
    FavoritePage* m_page = nullptr;
};
