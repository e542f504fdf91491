#pragma once
// The search tab of the main view: a search key ("이름" or "부서"), a search
// word, a search button and the result list. A search runs in two steps:
// the tab sends "USEARCH" to the messenger server, whose rows land in the
// directory; when the server reports the end of the search, the tab hands
// kind and word to the search worker (CSearchUserDaemon), which fills the
// list and reports how many users it added. While the server searches, the
// key and word are locked and a centred text says so; the tab leaves that
// state at the end notice, at logout (ClearResults, also after a lost
// connection) and when no end notice came within kSearchEndTimeoutMs. An
// end notice that comes while the tab is not searching is ignored.
//
// From the results the user starts the commands of SearchUserCommands by
// the list's context menu (WM_COMMAND to this view), Ctrl shortcuts or a
// double-click.
//
// User-interface thread only. The packet worker reaches the view by sent
// messages (UM_SEARCH_USER_PROGRESS, UM_SEARCH_USER_DONE), the search
// worker by a posted UM_SEARCH_USER_RESULT.

#include <array>
#include <cstdint>
#include <vector>

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "client/contacts/CSearchUserListCtrl.h"
#include "client/contacts/SearchUserCommands.h"
#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"
#include "platform/WindowHandle.h"
#include "skin/CSkinBitmapButton.h"
#include "skin/CSkinControlCustomT.h"
#include "skin/CSkinManager.h"
#include "skin/CSkinPictureObj.h"
#include "skin/CSkinStatic.h"
#include "skin/CStaticTrans.h"

class CHeaderCtrlEx;
class CMyListTreeCtrl;
class CSearchUserDaemon;
class GroupDialogs;
class MainFrameActions;

class CSearchUserView : public QWidget, public platform::MessageTarget {
public:
    static constexpr std::uintptr_t kCommandSearch = 21034;
    static constexpr int kSearchKeyId = 21035;
    static constexpr int kResultListId = 21036;
    // Timer 1 gives the search word the focus after the tab is shown.
    static constexpr std::uintptr_t kFocusTimer = 1;
    static constexpr std::uint32_t kFocusDelayMs = 10;
    // How long the tab waits for the server's end of a search.
    static constexpr std::uintptr_t kSearchEndTimer = 2;
    static constexpr std::uint32_t kSearchEndTimeoutMs = 30000;

    // The settings file ("Messenger.Config") read for USER_DBLCLK_ACTION
    // and HIDE_USER_INFO.
    explicit CSearchUserView(QString configFilePath, QWidget* parent = nullptr);
    ~CSearchUserView() override;

    // Skin: the tab's node "//tab_page[@name='search_user_view']" and its
    // "suvt_" elements. Without a manager the skin is opened by name; with
    // checkOnly the elements are read and nothing is applied.
    bool InitializeSkin(const QString& skinName, QString& errorText, const CSkinManager* manager,
                        bool checkOnly);
    bool ReadSkinViewWndInfo(const SkinDocumentPtr& document, const QString& skinName,
                             QString& errorText);
    void OnSkinInitialUpdate();
    void SkinControlAdjustPosition();
    void AdjustLayout() { SkinControlAdjustPosition(); }
    bool IsSkinApplied() const { return m_skinApplied; }
    bool IsSkinInitialized() const { return m_skinInitialized; }

    // Where the commands go; null targets make their commands log and skip.
    void SetCommandTargets(const SearchUserCommands::Targets& targets);
    // The main frame, for the commands and the list's file drops.
    void SetMainFrameActions(MainFrameActions* actions);
    // What adding users to a buddy group needs.
    void SetBuddyGroupTargets(GroupDialogs* dialogs, CMyListTreeCtrl* myListTree);
    // The worker that fills the list; the process-wide one when null.
    void SetSearchDaemon(CSearchUserDaemon* daemon) { m_daemon = daemon; }
    // The main frame's state images for the list (presence 0-5, the second
    // set from 8, the third from 16).
    void SetStatusImageList(const std::vector<QImage>& images);

    // The main view's search box: selects the key by index (0 name, 1
    // department), puts the word in and starts the search.
    void SetSearchWord(int keyIndex, const QString& word);
    // At login completion: the search key anew, "이름" selected.
    void ResetColumns();
    // At logout: no key items, no rows, no word, and not searching.
    void ClearResults();
    QStringList GetSelectedUserIds() const { return m_resultList.GetSelectedUserIds(); }
    void UpdateUserStatus(const QString& userId, int state);
    void SetUserPhoneState(const QString& userId, int phoneState);

    // The search button, Enter in the word and SetSearchWord.
    void StartSearch();
    // The search button and the user commands; true when the command is
    // the tab's.
    bool HandleCommand(std::uintptr_t command);
    std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) override;

    platform::WindowHandle handle() const { return m_registration.handle(); }
    bool IsSearching() const { return m_searching; }
    int SearchKind() const { return m_searchKind; }
    QString KeptSearchWord() const { return m_keptWord; }

    // The searching label's place in a list whose client area is
    // `listClient` under a header of `headerHeight`.
    static QRect SearchingLabelRect(const QSize& listClient, int headerHeight);

    // The controls, for the main view and for checks.
    QLineEdit& SearchWordEdit() { return m_searchWord; }
    QComboBox& SearchKeyCombo() { return m_searchKey; }
    CSearchUserListCtrl& ResultList() { return m_resultList; }
    const CSearchUserListCtrl& ResultList() const { return m_resultList; }
    CSkinBitmapButton& SearchButton() { return m_searchButton; }
    const CStaticTrans& SearchingLabel() const { return *m_searchingLabel; }
    CSkinStatic& SearchItemLabel() { return m_searchItemLabel; }
    CSkinStatic& SearchWordLabel() { return m_searchWordLabel; }
    QColor BackgroundColor() const { return m_background; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // "Clear the list": every row goes; with `rebuildColumns` the four
    // columns get their captions and widths anew.
    void ClearList(bool rebuildColumns);
    void PlaceSearchingLabel();
    void OnShowWindow(bool show);
    void OnTimer(std::uintptr_t timerId);
    std::intptr_t OnSearchUserDone();
    std::intptr_t OnSearchUserResult(std::uintptr_t count);
    // Back to idle without a search for the worker.
    void EndSearching(const char* reason);
    void SetSearchingLook(bool searching);
    void OnDoubleClick();
    bool OnKeyPress(QObject* watched, int key, bool control);
    std::vector<SearchSelectedRow> SelectedRows() const;
    CSearchUserDaemon& Daemon() const;
    void Tell(const QString& text, platform::PromptIcon icon);
    QString AppSetting(const char* key, const QString& fallback) const;
    static bool UseSms();

    QString m_configFilePath;
    CSkinStatic m_searchItemLabel;
    CSkinStatic m_searchWordLabel;
    CSkinBitmapButton m_searchButton;
    CSkinControlCustomT<QLineEdit> m_searchWord;
    CSkinControlCustomT<QComboBox> m_searchKey;
    CSkinControlCustomT<CSearchUserListCtrl> m_resultList;
    CHeaderCtrlEx* m_listHeader = nullptr;  // owned by the list
    QFont m_font;
    QColor m_background{255, 255, 255};
    std::array<CSkinPictureObj, 3> m_titlePictures;  // left, right, middle
    std::vector<QImage> m_statusImages;
    int m_searchKind = 0;
    QString m_keptWord;
    bool m_searching = false;
    CStaticTrans* m_searchingLabel = nullptr;  // a child of the result list
    bool m_skinInitialized = false;
    bool m_skinApplied = false;

    SearchUserCommands m_commands{this};
    CSearchUserDaemon* m_daemon = nullptr;
    platform::WindowRegistration m_registration;
};
