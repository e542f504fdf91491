#pragma once
// Where the login page keeps a password the user asked it to save: the
// desktop's secret store, never the settings file. The page holds the
// password of the current attempt itself (for reconnecting) in memory only.
//
// Threads: used on the user-interface thread only.

#include <QString>

class LoginPagePasswordStore {
public:
    virtual ~LoginPagePasswordStore() = default;
    // The saved password of `userId`, empty when there is none.
    virtual QString load(const QString& userId) = 0;
    virtual void save(const QString& userId, const QString& password) = 0;
    virtual void forget(const QString& userId) = 0;
};
