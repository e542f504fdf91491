#pragma once
// The client's application object: the process-wide state that every window
// and service of the client reads while it runs. The login state and what
// changing it does, the three presentation settings with their live effects,
// the values of the "/arg:" command line, APP_NAME, the daily counter and the
// per-user folders (message data, received files).
//
// What it calls of the windows goes through ClientServices (view switch,
// open chats, tree relabelling) and the platform dispatcher (timers); the
// server link is reached through the installed ServerLinkControl.
//
// Threads: the setters, SetLoginState and the folder functions run on the
// user-interface thread. Every getter may be called from any thread (the
// socket thread and the daemon's worker read the login state); the numbers
// are atomic and the texts are copied under the lock of `texts_`, a leaf
// (the restart arguments too; the update-pending flag is atomic).
// NextSequence and NextNumberText may be called from any thread:
// `counterLock_` guards the counter and is held while NextNumberText writes
// "Number" (the registry store's lock comes after it), so the stored number
// never goes back. GetMDFolder keeps the settings it read under
// `mdFolderSettingsLock_`, a leaf. No lock is held while SetLoginState calls
// out.

#include <atomic>
#include <cstdint>
#include <mutex>

#include <QString>
#include <QStringList>

#include "core/LockedValues.h"
#include "platform/IniFile.h"

class ServerLinkControl;

// What the client hands Launcher when it restarts it for an update: the
// arguments, where a real password stands as a hand-over placeholder, and
// the secrets those placeholders stand for (platform/SecretHandOver.h).
struct RestartArguments {
    QStringList arguments;
    QStringList secrets;
};

class CQuarrowMessengerApp {
public:
    // Login states.
    static constexpr int kLoggedOut = 0;
    static constexpr int kConnecting = 1;
    static constexpr int kLoggedIn = 2;

    // The process-wide object, created on first use.
    static CQuarrowMessengerApp& Instance();

    CQuarrowMessengerApp(const CQuarrowMessengerApp&) = delete;
    CQuarrowMessengerApp& operator=(const CQuarrowMessengerApp&) = delete;

    int GetLoginState() const;
    // Stores the state and applies what it means: at 0 the options of the
    // logged-in user are saved, the connection timers stopped, the link
    // closed and the user's own values forgotten; at 1 a running link is
    // closed; at 2 the connection watchdog stops. In every case the main
    // frame shows the view of the new state.
    void SetLoginState(int state);

    // How users are labelled in the contact trees (0 to 3). With write the
    // value goes to the settings; while logged in both trees relabel.
    int GetUserPresentationMethod() const;
    void SetUserPresentationMethod(int value, bool write);
    // How chat participants are labelled (0 to 6). With write the value goes
    // to the settings; while logged in every open chat window is told.
    int GetWhisperInviteUserPresentationMethod() const;
    void SetWhisperInviteUserPresentationMethod(int value, bool write);
    // 1 shows the time of each chat line.
    int GetTimeMethod() const;
    void SetTimeMethod(int value, bool write);

    // The login values that Launcher passed with "/arg:", each stored
    // trimmed of surrounding blanks, and the URL, stored as given.
    QString GetArgUserId() const;
    QString GetArgPassword() const;
    void SetArgLogin(const QString& userId, const QString& password);
    QString GetArgUrl() const;
    void SetArgUrl(const QString& url);
    // Whether a text handed over as that URL is taken: it begins with
    // "http" exactly, blanks and case as given. The updater reads the URL,
    // so the command line and other programs' requests check it alike.
    static bool IsArgUrl(const QString& text);

    // APP_NAME as start-up read it.
    QString GetAppName() const;
    void SetAppName(const QString& appName);

    // The password position of the restart arguments when no password was
    // saved; it is no secret.
    static constexpr const char* kNoPasswordPlaceholder = "{3F6A1C92-7B04-4E58-9D2C-0A71E5B3F846}";

    // Called by the upgrade prompts just before they close the client: with
    // true the client restarts Launcher on its way out, logging in as the
    // current user ("/arg:<id>" "/arg:<password>", the password handed over
    // out of sight, or kNoPasswordPlaceholder when it is empty); with false
    // it does not. Either way the arguments built before are dropped.
    void BuildRestartArgs(bool updatePending);
    bool IsUpdatePending() const;
    RestartArguments GetRestartArgs() const;

    // The daily counter: start-up restores it, each call adds one.
    void SetDailyCounter(std::uint32_t value);
    // The counter modulo 100 after adding one; nothing is stored.
    int NextSequence();
    // The counter after adding one, as decimal text, also stored as the
    // registry value "Number".
    QString NextNumberText();

    // The message-data folder, ending with "/": the base (DEFAULT_MD_PATH, or
    // the data folder when that is empty or no folder), then the kind folder
    // when kind is given, then the user's folder when user is given; the
    // folders below the base are created. The user's folder name is the id
    // as a plain name, or the scrambled id when FOLDER_ENCRYPT is "E1".
    QString GetMDFolder(const QString& kind, const QString& user);
    // TFOW_FILE_PATH as stored when it names a folder; otherwise the folder
    // "<APP_NAME> 받은 파일/" in the user's documents, made with the
    // documents folder when that is missing (MakeReceiveFolder).
    QString GetReceivedFilesFolder();
    // Makes a folder that received files go into, with every folder above
    // it that is missing. True when a folder stands there afterwards; false
    // when it cannot be made (a file in its place, a parent that may not be
    // written).
    static bool MakeReceiveFolder(const QString& folder);

    // The scrambled folder name of a user id (FOLDER_ENCRYPT "E1").
    static QString ScrambleFolderName(const QString& user);

    // nullptr uninstalls. The installer keeps the link alive while it is
    // installed; install and uninstall on the user-interface thread.
    void SetServerLinkControl(ServerLinkControl* link);

private:
    CQuarrowMessengerApp() = default;

    struct Texts {
        QString argUserId;
        QString argPassword;
        QString argUrl;
        QString appName;
        RestartArguments restart;
    };

    // The settings that GetMDFolder reads, as the settings file held them
    // when `stamp` and `changes` were taken.
    struct MDFolderSettings {
        QString configPath;
        platform::IniFile::Stamp stamp;
        quint64 changes = 0;
        bool read = false;
        QString base;
        bool scrambled = false;
    };
    // The archive lists every kind in turn: the file is read again only
    // when it is another one or has changed since.
    MDFolderSettings CurrentMDFolderSettings();

    void ApplyLoggedOut();
    void CloseServerLink();
    void ShowViewForState();
    std::uint32_t AdvanceCounter();

    std::atomic<int> loginState_{kLoggedOut};
    std::atomic<int> userPresentationMethod_{0};
    std::atomic<int> whisperInviteUserPresentationMethod_{1};
    std::atomic<int> timeMethod_{0};
    std::atomic<bool> updatePending_{false};
    mutable LockedValues<Texts> texts_;
    std::mutex counterLock_;
    std::uint32_t dailyCounter_ = 0;  // guarded by counterLock_
    std::atomic<ServerLinkControl*> serverLink_{nullptr};
    std::mutex mdFolderSettingsLock_;    // a leaf
    MDFolderSettings mdFolderSettings_;  // guarded by mdFolderSettingsLock_
};
