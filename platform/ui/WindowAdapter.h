#pragma once
// Ties a window to the message layer, so no window does it by hand: on
// creation the window's MessageTarget is registered with the dispatcher (the
// window gets its handle) and the window is listed on the program's bus
// under its class name and caption; the caption follows the window's title;
// on destruction both are undone, on the window's own thread.
//
// Make the adapter a member of the window class, declared after what the
// target uses, so it unregisters in the window's destructor before the
// window's parts are gone. When the window is destroyed first (the adapter
// lives elsewhere), it unregisters then. A base class that holds the
// adapter while derived classes handle the messages calls release() before
// the derived parts go (the skinned frame does so from its delete).
//
// Threads: created and destroyed on the window's thread (the UI thread).
// The bus, when given, outlives the adapter (a program's bus lives as long
// as its windows). A process-wide lock, a leaf, guards the list of adapted
// windows.

#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/MessageDispatcher.h"

class QWidget;
class QWindow;

namespace platform {

class ProgramBus;

class WindowAdapter final : public QObject {
public:
    struct AdaptedWindow {
        WindowHandle handle;
        QPointer<QObject> window;  // the QWidget or QWindow
        QString className;
    };

    WindowAdapter(QWidget& window, MessageTarget& target, QString className,
                  ProgramBus* bus = nullptr);
    WindowAdapter(QWindow& window, MessageTarget& target, QString className,
                  ProgramBus* bus = nullptr);
    ~WindowAdapter() override;
    WindowAdapter(const WindowAdapter&) = delete;
    WindowAdapter& operator=(const WindowAdapter&) = delete;

    // Null when the thread may not own targets, and after the window is gone.
    WindowHandle handle() const { return registration_.handle(); }

    // Unregisters the window now and takes it off the bus; the handle is
    // null from then on. Also done when the adapter or the window goes.
    void release();

    // The windows of this program that have a handle, first adapted first.
    // Call on the UI thread.
    static std::vector<AdaptedWindow> adaptedWindows();
    // The first adapted window of this program with that class name (the
    // case counts), with or without a bus; null when none lives. Call on
    // the UI thread.
    static WindowHandle findByClass(const QString& className);

private:
    void attach(QObject& window, MessageTarget& target, const QString& className,
                const QString& caption);
    void setCaption(const QString& caption);

    ProgramBus* bus_;
    QObject* window_ = nullptr;
    QString className_;
    WindowRegistration registration_;
};

}  // namespace platform
