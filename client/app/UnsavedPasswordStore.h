#pragma once
// The password store of a desktop without a secret store: nothing is saved,
// so no password ever lands in a plain file.
//
// Threads: the user-interface thread only.

#include "client/mainwnd/LoginPagePasswordStore.h"

class UnsavedPasswordStore final : public LoginPagePasswordStore {
public:
    QString load(const QString&) override { return {}; }
    void save(const QString&, const QString&) override {}
    void forget(const QString&) override {}
};
