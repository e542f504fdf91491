#pragma once
// The favourites tab page of the main view: an embedded web page. Server
// notices and the popups they raise call script functions of that page;
// the server may name any function and pass any text, so a call goes
// ahead only for a function the loaded page's own scripts declare (never
// one of the browser's built-in functions such as eval or open), and its
// arguments reach the page only as string literals (PageScriptCall). The
// page implementation reads that list from the page once after each load.
//
// Threads: user-interface thread only.

#include <QString>
#include <QStringList>

class QWidget;

#include "client/mainwnd/PageScriptCall.h"

class FavoritePage {
public:
    virtual ~FavoritePage() = default;

    // The page's window, which the main view shows as its fourth tab page.
    virtual QWidget* PageWidget() = 0;
    // Loads the address; the functions of the page it held are no longer
    // declared from now on.
    virtual void NavigateUrl(const QString& address) = 0;

    // The functions the loaded page declares callable from outside; empty
    // while no page is loaded or the page declares none.
    virtual QStringList DeclaredScriptFunctions() const = 0;

    bool IsScriptDeclared(const QString& function) const {
        return DeclaredScriptFunctions().contains(function, Qt::CaseSensitive);
    }

    // Calls a script function of the loaded page with text arguments. False,
    // and nothing runs, when the page does not declare the function or the
    // name is not an identifier; else the page's answer to running it.
    bool CallScript(const QString& function, const QStringList& arguments) {
        if (!IsScriptDeclared(function))
            return false;
        const std::optional<QString> call = PageScriptCall::Build(function, arguments);
        return call && RunScript(*call);
    }

protected:
    // Runs a script made by PageScriptCall in the page; false when no page
    // is loaded.
    virtual bool RunScript(const QString& script) = 0;
};
