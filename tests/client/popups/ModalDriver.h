#pragma once
// Drives a modal dialog that code under test opens with exec(): a timer
// waits (bounded) for the dialog of the given class to be the active modal
// window and runs a step on it, which must close it. Should the dialog never
// come, the step never runs and the test's own checks fail. One test thread.

#include <functional>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>

template <class Dialog>
class ModalDriver {
public:
    static constexpr int kBoundMs = 20000;

    explicit ModalDriver(std::function<void(Dialog&)> step) : m_step(std::move(step)) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    bool ran() const { return m_ran; }

private:
    void poll() {
        if (auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget())) {
            m_timer.stop();
            m_ran = true;
            m_step(*dialog);
            return;
        }
        if (m_deadline.hasExpired())
            m_timer.stop();
    }

    std::function<void(Dialog&)> m_step;
    QTimer m_timer;
    QDeadlineTimer m_deadline{kBoundMs};
    bool m_ran = false;
};
