#pragma once
// A stand-in for the server link of the directory, and a fixture that gives
// each test an empty directory, no subscriptions and a hand-moved clock, and
// lets the blocking fetch wait without time passing.

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "core/CDBEmulator.h"
#include "core/CUserStatusNotifyAgent.h"
#include "platform/Clock.h"

namespace directorytest {

class FakeServerLink : public DirectoryServerLink {
public:
    bool isConnected() override { return connected; }
    bool sendUDT(const QString& userId) override {
        {
            std::lock_guard guard(lock);
            requests.append(userId);
        }
        if (onSend)
            onSend(userId);
        return sendSucceeds;
    }
    bool isAnswerThread() override { return answerThread; }
    QStringList sentRequests() {
        std::lock_guard guard(lock);
        return requests;
    }

    std::atomic<bool> connected{true};
    std::atomic<bool> sendSucceeds{true};
    std::atomic<bool> answerThread{false};
    std::function<void(const QString&)> onSend;

private:
    std::mutex lock;
    QStringList requests;
};

class DirectoryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setClock(&clock);
        directory.Clear();
        CUserStatusNotifyAgent::Instance().RemoveAll();
        directory.SetServerLink(&link);
        directory.SetFetchPause([this](std::chrono::milliseconds interval) {
            pauses.push_back(interval);
            clock.advance(interval.count());
            if (duringPause)
                duringPause(static_cast<int>(pauses.size()));
        });
    }
    void TearDown() override {
        directory.SetServerLink(nullptr);
        directory.SetFetchPause(nullptr);
        directory.Clear();
        CUserStatusNotifyAgent::Instance().RemoveAll();
        platform::setClock(nullptr);
    }

    // A user row as the login download brings it.
    void addUser(const QString& id, const QString& parent, const QString& name,
                 const QString& state = QStringLiteral("1")) {
        directory.AddOrganization(id, parent, QStringLiteral("10.0.0.1"), state, name,
                                  QStringLiteral("5"), QStringLiteral("01"), QString());
    }
    void addDepartment(const QString& id, const QString& parent, const QString& name) {
        directory.AddOrganization(id, parent, QString(), QStringLiteral("6"), name,
                                  QStringLiteral("1"));
    }

    CDBEmulator& directory = CDBEmulator::Instance();
    FakeServerLink link;
    platform::ManualClock clock;
    // Runs on the fetching thread at each pause, with the number of pauses so far.
    std::function<void(int)> duringPause;
    std::vector<std::chrono::milliseconds> pauses;
};

}  // namespace directorytest
