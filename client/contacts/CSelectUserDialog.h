#pragma once
// The user picker: a modeless dialog in which the user browses the
// organisation chart ("조직도") or the own buddy groups ("내목록"), or searches
// by name or department, and hands the selected users to the window that
// opened it, as often as he likes; closing only hides it. The window that
// opens a picker keeps it and shows it again when needed, and destroys it.
//
// Two answers, chosen at construction:
// - in-process: UM_DROP_USERS sent to the target window, wParam a
//   QStringList* of the picked ids, lParam the answer flag;
// - for another program: WM_COPYDATA CD_PICKED_USERS to the target window
//   (a window of that program, reached through the program bus).
//
// Threads: user-interface thread only. The packet worker reaches the picker
// by sendMessage (department answers, search end); the main view posts
// UM_USER_STATUS_CHANGED to it. The process-wide count of live pickers is
// atomic because the main view reads it.

#include <cstdint>

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "platform/MessageTarget.h"
#include "platform/WindowHandle.h"

class CSkinManager;

class CSelectUserDialog : public QDialog, public platform::MessageTarget {
    Q_OBJECT

public:
    // Every picker's title begins with this ("사용자 선택 >> <suffix>" when
    // shown, "사용자 선택_HIDE" when hidden).
    static constexpr const char* kTitle = "사용자 선택";
    static constexpr const char* kSkinFileName = "SelectUserDlg.xml";
    static constexpr const char* kSkinErrorCaption = "스킨 초기화 오류";
    static constexpr const char* kSkinErrorText = "스킨을 초기화할 수 없습니다.\r\n\r\n%1";

    // `target` receives the answers; `answerFlag` is UM_DROP_USERS' lParam
    // (1 for the buddy tree, 0 for the others). A picker for another program
    // answers with CD_PICKED_USERS instead.
    CSelectUserDialog(platform::WindowHandle target, QString titleSuffix, int answerFlag,
                      bool forOtherProgram, QWidget* parent = nullptr);
    ~CSelectUserDialog() override;

    // How many pickers exist in this process.
    static int LivePickerCount();

    platform::WindowHandle handle() const;
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    // Later answers go to this window.
    void SetOwnerWindow(platform::WindowHandle target);
    platform::WindowHandle OwnerWindow() const;
    // With `rebuild`, both trees are built again from the directory and the
    // list emptied; in every case the list then shows the users of the
    // current tab's selection.
    void ReloadTrees(bool rebuild);
    // Opens the skin file (unless `manager` is given) and, the first time,
    // sets up the controls; false with the skin library's error text.
    virtual bool InitializeSkin(const QString& skinName, QString& errorText,
                                const CSkinManager* manager = nullptr, bool skipLayout = false);
};

// What an opener gives to open its picker.
struct SelectUserDialogRequest {
    platform::WindowHandle target;
    QString titleSuffix;
    int answerFlag = 0;
    bool forOtherProgram = false;
    QWidget* parent = nullptr;
    // Where SKIN_NAME is read; the client's settings file when empty.
    QString configFilePath;
};

// The openers' sequence: a new picker when `picker` holds none (made,
// skinned with MessengerAppInfo/SKIN_NAME, "01" when absent or empty), then
// its trees rebuilt and the picker shown. A skin failure shows the skin
// error box, deletes the new picker and leaves `picker` empty. An existing
// picker is only reloaded and shown (its target stays: callers that
// redirect it call SetOwnerWindow first). Returns the picker shown, or null.
CSelectUserDialog* OpenSelectUserDialog(QPointer<CSelectUserDialog>& picker,
                                        const SelectUserDialogRequest& request);
