#pragma once
// An update thread for the progress window's tests: a worker of its own that
// plays a script of messages to the window, as the real thread would, and
// runs checks of the test on the window's thread between them (through a
// probe target of that thread), so a test sees the window at each step.
// Every message but the last kind (posted) is sent, so each step has been
// handled before the next begins.
//
// Threads: made, started, asked to quit and destroyed on the window's
// thread; the script plays on the worker.

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "launcher/UpdateThread.h"
#include "platform/MessageDispatcher.h"
#include "platform/MessageTarget.h"
#include "platform/WindowMessages.h"
#include "tests/platform/TestThreads.h"

namespace launchertest {

class ScriptedUpdateThread final : public UpdateThread {
public:
    struct Step {
        enum class Kind { Send, Post, Check };
        Kind kind = Kind::Send;
        std::uint32_t message = 0;
        std::intptr_t lParam = 0;
        // Kind::Check: runs on the window's thread.
        std::function<void()> check;
    };
    static Step Send(std::uint32_t message, std::intptr_t lParam = 0) {
        return {Step::Kind::Send, message, lParam, {}};
    }
    static Step Post(std::uint32_t message, std::intptr_t lParam = 0) {
        return {Step::Kind::Post, message, lParam, {}};
    }
    static Step Check(std::function<void()> check) {
        return {Step::Kind::Check, 0, 0, std::move(check)};
    }

    // What the window did with its thread, kept after the thread object is gone.
    struct Record {
        int starts = 0;
        platform::WindowHandle window;
        QString overrideUrl;
        int quits = 0;
        int waits = 0;
    };

    ScriptedUpdateThread(std::vector<Step> steps, Record& record)
        : steps_(std::move(steps)), record_(record), registration_(registerProbe()) {}
    ~ScriptedUpdateThread() override {
        if (worker_.joinable())
            platform::test::joinFinished(
                worker_, platform::test::pollUntil([this] { return finished_.load(); }));
    }

    bool Start(platform::WindowHandle window, const QString& overrideUrl) override {
        ++record_.starts;
        record_.window = window;
        record_.overrideUrl = overrideUrl;
        worker_ = std::thread([this, window] { play(window); });
        return true;
    }
    void PostQuit() override { ++record_.quits; }
    bool WaitForEnd(std::chrono::milliseconds /*timeout*/) override {
        ++record_.waits;
        const bool ended = platform::test::pollUntil([this] { return finished_.load(); });
        if (ended)
            worker_.join();
        return ended;
    }

private:
    static constexpr std::uint32_t kRunCheck = platform::WM_APP + 77;

    class Probe final : public platform::MessageTarget {
    public:
        explicit Probe(std::vector<Step>& steps) : steps_(steps) {}
        std::intptr_t handleMessage(std::uint32_t message, std::uintptr_t index,
                                    std::intptr_t) override {
            if (message == kRunCheck && index < steps_.size())
                steps_[index].check();
            return 0;
        }

    private:
        std::vector<Step>& steps_;
    };

    platform::WindowRegistration registerProbe() {
        return platform::MessageDispatcher::instance().registerTarget(probe_);
    }

    void play(platform::WindowHandle window) {
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            const Step& step = steps_[i];
            switch (step.kind) {
                case Step::Kind::Send:
                    platform::sendMessage(window, step.message, 0, step.lParam);
                    break;
                case Step::Kind::Post:
                    platform::postMessage(window, step.message, 0, step.lParam);
                    break;
                case Step::Kind::Check:
                    platform::sendMessage(registration_.handle(), kRunCheck, i, 0);
                    break;
            }
        }
        finished_ = true;
    }

    std::vector<Step> steps_;
    Record& record_;
    Probe probe_{steps_};
    platform::WindowRegistration registration_;
    std::atomic<bool> finished_{false};
    std::thread worker_;
};

}  // namespace launchertest
