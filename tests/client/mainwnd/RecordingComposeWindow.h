#pragma once
// A compose window for tests of the main view and the frame: a real
// top-level window that records, in its factory's log, every call made on it
// (so the record outlives the window) and closes and deletes itself as a
// compose window does; and the factory that makes such windows, with the
// failures a test asks for.

#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "client/compose/ComposeWindow.h"

class RecordingComposeWindow;

class RecordingComposeWindowFactory : public ComposeWindowFactory {
public:
    // Windows that closed are deleted, those still open too: none outlives
    // the factory it reports to.
    ~RecordingComposeWindowFactory() override;

    ComposeWindow* Create(ComposeWindow::Kind kind, const QStringList& recipients,
                          const QString& text, int number) override;

    // What the next windows do.
    bool failCreate = false;
    QString skinError;  // non-empty: the skin fails with this text

    // One entry per Create, also for a failed one (then window stays null);
    // the windows of entries a test clears away are still looked after.
    struct Made {
        ComposeWindow::Kind kind = ComposeWindow::Kind::Note;
        QStringList recipients;
        QString text;
        int number = 0;
        QString skinName;
        // The calls in order: "skin", "place", "centre", "forward", "files",
        // "show", "close".
        QStringList calls;
        QString forwardPath;
        std::optional<QRect> placedAt;
        std::vector<QStringList> files;
        QPointer<RecordingComposeWindow> window;
    };
    std::vector<Made> made;
    int alive = 0;
    std::vector<QPointer<RecordingComposeWindow>> everMade;
};

class RecordingComposeWindow final : public QWidget, public ComposeWindow {
public:
    RecordingComposeWindow(RecordingComposeWindowFactory& factory, std::size_t index)
        : m_factory(factory), m_index(index) {
        setAttribute(Qt::WA_DeleteOnClose);
        resize(300, 200);
        ++m_factory.alive;
    }
    ~RecordingComposeWindow() override { --m_factory.alive; }

    Kind kind() const override { return record().kind; }
    bool InitializeSkin(const QString& skinName, QString& errorText) override {
        record().calls.append(QStringLiteral("skin"));
        record().skinName = skinName;
        errorText = m_factory.skinError;
        return errorText.isEmpty();
    }
    void Place(const QRect& rect) override {
        record().calls.append(QStringLiteral("place"));
        record().placedAt = rect;
        setGeometry(rect);
    }
    void Centre() override { record().calls.append(QStringLiteral("centre")); }
    void Show() override {
        record().calls.append(QStringLiteral("show"));
        show();
    }
    void Close() override {
        record().calls.append(QStringLiteral("close"));
        close();
    }
    void AddFiles(const QStringList& paths) override {
        record().calls.append(QStringLiteral("files"));
        record().files.push_back(paths);
    }
    void SetForward(const QString& path) override {
        record().calls.append(QStringLiteral("forward"));
        record().forwardPath = path;
    }
    QString Title() const override { return windowTitle(); }

private:
    // A window whose entry the test cleared away records into its own.
    RecordingComposeWindowFactory::Made& record() const {
        return m_index < m_factory.made.size() && m_factory.made[m_index].window.data() == this
                   ? m_factory.made[m_index]
                   : m_orphan;
    }

    RecordingComposeWindowFactory& m_factory;
    std::size_t m_index;
    mutable RecordingComposeWindowFactory::Made m_orphan;
};

inline ComposeWindow* RecordingComposeWindowFactory::Create(ComposeWindow::Kind kind,
                                                            const QStringList& recipients,
                                                            const QString& text, int number) {
    Made entry;
    entry.kind = kind;
    entry.recipients = recipients;
    entry.text = text;
    entry.number = number;
    made.push_back(entry);
    if (failCreate)
        return nullptr;
    auto* window = new RecordingComposeWindow(*this, made.size() - 1);
    made.back().window = window;
    everMade.emplace_back(window);
    return window;
}

inline RecordingComposeWindowFactory::~RecordingComposeWindowFactory() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<RecordingComposeWindow>& window : everMade)
        delete window.data();
}
