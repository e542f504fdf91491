#pragma once
// The user commands of the search tab on the rows selected in its result
// list: chats, compose windows, calls, SMS, user information, past
// conversations and adding the users to a buddy group. Each command checks
// the selection it needs and refuses with a message box or does nothing;
// what it starts goes to the main frame (MainFrameActions) or the buddy
// tree. A row counts as offline when the user's presence is 0, whatever
// picture set the row shows.
//
// User-interface thread only.

#include <cstdint>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "platform/Prompt.h"

class CMyListTreeCtrl;
class GroupDialogs;
class MainFrameActions;

// One selected row of the result list.
struct SearchSelectedRow {
    QString id;    // column 1, the key of the row
    QString name;  // column 0, the shown name
    int presence = 0;
};

class SearchUserCommands {
public:
    // What the commands reach; a null one makes the commands that need it
    // log a line and do nothing.
    struct Targets {
        MainFrameActions* actions = nullptr;
        GroupDialogs* groupDialogs = nullptr;
        CMyListTreeCtrl* myListTree = nullptr;
    };

    // The prompts' owner window (may be null).
    explicit SearchUserCommands(QObject* promptOwner = nullptr);

    void SetTargets(const Targets& targets) { m_targets = targets; }
    const Targets& GetTargets() const { return m_targets; }

    // True for the commands of this table (32902-32906, 32990, 32991,
    // 33015, 33028, 33043, 33046-33049).
    static bool IsUserCommand(std::uintptr_t command);
    // The command a double-click runs for the setting USER_DBLCLK_ACTION
    // ("M" note, "F" file, "S" SMS when `useSms`, "P" office call, anything
    // else chat); 0 for none.
    static std::uintptr_t DoubleClickCommand(const QString& action, bool useSms);

    // Carries out the command on the selection (rows in list order); true
    // when the command is one of this table, whether or not it acted.
    bool Run(std::uintptr_t command, const std::vector<SearchSelectedRow>& rows);

private:
    void RunChat(const std::vector<SearchSelectedRow>& rows, const QStringList& ids);
    void RunWhisperCommand(const std::vector<SearchSelectedRow>& rows, const QStringList& ids,
                           int whisperCommand);
    void RunCall(std::uintptr_t command, const QStringList& ids);
    void RunAddToMyList(const std::vector<SearchSelectedRow>& rows, const QStringList& ids);
    MainFrameActions* Actions(const char* command) const;
    platform::PromptAnswer Ask(const QString& text, platform::PromptIcon icon,
                               platform::PromptButtons buttons = platform::PromptButtons::Ok) const;

    QPointer<QObject> m_promptOwner;
    Targets m_targets;
};
