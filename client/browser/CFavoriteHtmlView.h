#pragma once
// The main view's favourites tab: the organisation's web page in a web
// engine view, without the engine's context menu. After each completed
// load it reads the functions the page's own scripts declare at its top
// level (never the browser's built-in ones); only those can be called, and
// only once that list is read: a call before, or during a later load,
// is refused without a word. A call that throws in the page is shown in an
// error box with the page's text for the error.
// Only web addresses are loaded; another one empties the page.
//
// Threads: user-interface thread only.

#include <memory>

#include <QStringList>
#include <QWebEngineView>

#include "client/mainwnd/FavoritePage.h"

class CFavoriteHtmlView final : public QWebEngineView, public FavoritePage {
    Q_OBJECT
public:
    explicit CFavoriteHtmlView(QWidget* parent = nullptr);
    ~CFavoriteHtmlView() override;

    QWidget* PageWidget() override { return this; }
    void NavigateUrl(const QString& address) override;
    QStringList DeclaredScriptFunctions() const override { return m_declared; }

    // True from the moment the declared functions of a completed load are
    // read until the next load starts.
    bool IsPageReady() const { return m_ready; }

signals:
    // A load ended: `ready` when it completed and its functions are read.
    void PageLoadEnded(bool ready);

protected:
    bool RunScript(const QString& script) override;

private:
    void OnLoadStarted();
    void OnLoadFinished(bool ok);
    void ReportFailedCall(const QString& error);

    QStringList m_declared;
    bool m_ready = false;
    // Counts loads, so that an answer of the page about an earlier load is
    // not taken for the current one.
    quint64 m_load = 0;
    // Answers of the page that arrive while or after the view goes find it
    // expired.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
