#pragma once
// Where the login page keeps a password the user asked it to save: the
// desktop's secret store, never the settings file. The page holds the
// password of the current attempt itself (for reconnecting) in memory only.
//
// A store may be slow or hang; none of these calls waits for it, and none
// runs other events of the caller's in the middle of the call.
//
// Threads: used on the user-interface thread only; answers arrive there.

#include <functional>

#include <QString>

class LoginPagePasswordStore {
public:
    // The saved password, empty when there is none or the store did not
    // answer in time.
    using Loaded = std::function<void(const QString& password)>;
    // Whether the store kept the password: false when it refused it, did
    // not answer in time, or there is no store.
    using Saved = std::function<void(bool kept)>;

    virtual ~LoginPagePasswordStore() = default;
    // Asks for the saved password of `userId`; `loaded` runs once with the
    // answer, later or (when the answer is known at once) before load
    // returns.
    virtual void load(const QString& userId, Loaded loaded) = 0;
    // `saved` runs once with the answer, later or before save returns.
    virtual void save(const QString& userId, const QString& password, Saved saved) = 0;
    virtual void forget(const QString& userId) = 0;
};
