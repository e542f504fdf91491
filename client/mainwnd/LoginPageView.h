#pragma once
// What the login page's window shows and holds, as its controller sees it:
// the two status lines, message boxes, the id and password fields, the
// check boxes, the list of recent ids and the reconnect cancel link.
//
// Threads: called on the user-interface thread only.

#include <QString>
#include <QStringList>

class LoginPageView {
public:
    enum class MessageIcon { Information, Error };

    virtual ~LoginPageView() = default;

    virtual void setStatusText(const QString& first, const QString& second) = 0;
    virtual void showMessageBox(const QString& text, MessageIcon icon) = 0;

    virtual QString userId() const = 0;
    virtual void setUserId(const QString& userId) = 0;
    virtual QString password() const = 0;
    virtual void setPassword(const QString& password) = 0;
    virtual void focusUserId() = 0;
    // Focuses the password field with its whole text selected.
    virtual void focusPassword() = 0;
    virtual void enableInputs(bool enable) = 0;

    virtual bool isAutoLoginChecked() const = 0;
    virtual bool isSavePasswordChecked() const = 0;
    virtual void setAutoLoginChecked(bool checked) = 0;
    virtual void setSavePasswordChecked(bool checked) = 0;
    virtual void setSavePasswordEnabled(bool enabled) = 0;

    virtual QStringList recentUserIds() const = 0;
    virtual void addRecentUserId(const QString& userId) = 0;

    virtual void showReconnectCancelLink(bool show) = 0;
    // Whether the main frame has finished creating its window.
    virtual bool isMainFrameCreated() const = 0;
};
