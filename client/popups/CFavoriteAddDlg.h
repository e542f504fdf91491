#pragma once
// Enters a new favourite or changes one: a title and an address, refused
// while either is empty, too long (500 and 1000 bytes of code page 949) or
// already taken by another favourite of the agent. After OK the caller reads
// the texts and makes the change itself.
//
// Threads: the user-interface thread only.

#include <QDialog>
#include <QString>

#include "client/popups/CFavoriteAgent.h"

class QLineEdit;
class QPushButton;

class CFavoriteAddDlg final : public QDialog {
public:
    // Window ids of the controls, also their object names.
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kIdTitle = 1044;
    static constexpr int kIdUrl = 1073;
    static constexpr int kMaxTitleBytes = 500;
    static constexpr int kMaxUrlBytes = 1000;

    explicit CFavoriteAddDlg(QWidget* parent = nullptr);

    // The agent the entries are checked against (not owned).
    void SetFavoriteAgent(CFavoriteAgent* agent) { m_agent = agent; }
    void SetAddMode();
    void SetModifyMode(const _tagFavoriteItem& oldItem);
    bool IsAddMode() const { return m_addMode; }

    QString GetTitle() const { return m_strTitle; }
    QString GetUrl() const { return m_strUrl; }
    QLineEdit& TitleEdit() const { return *m_titleEdit; }
    QLineEdit& UrlEdit() const { return *m_urlEdit; }

    // The checks of OK; the dialog closes only when all pass.
    void accept() override;
    void setVisible(bool visible) override;

private:
    void BuildControls();
    void OnInitDialog();
    // The first check that fails, shown, its edit focused; false when none does.
    bool RefuseEntry(const QString& title, const QString& url);
    void Refuse(const char* text, QLineEdit& edit, bool selectAll);

    CFavoriteAgent* m_agent = nullptr;
    bool m_addMode = true;
    bool m_initialised = false;
    _tagFavoriteItem m_oldItem;
    QString m_strTitle;
    QString m_strUrl;
    QLineEdit* m_titleEdit = nullptr;
    QLineEdit* m_urlEdit = nullptr;
};
