#pragma once
// A password store for the tests that keeps nothing, so no test reaches the
// desktop's secret store.
//
// Threads: the user-interface thread only.

#include "client/mainwnd/LoginPagePasswordStore.h"

class UnsavedPasswordStore final : public LoginPagePasswordStore {
public:
    void load(const QString&, Loaded loaded) override { loaded(QString()); }
    void save(const QString&, const QString&, Saved saved) override { saved(false); }
    void forget(const QString&) override {}
};
