#pragma once
// The operating-system test the client's folder rules depend on.
// Stateless; thread-safe.

class COS {
public:
    virtual ~COS() = default;

    // True when the system keeps per-user data folders apart from the
    // program folder, so that a program installed where the user may not
    // write keeps its files in the user's own data folder. Every Linux
    // desktop has them (the XDG data folder), so this is always true here.
    static bool IsVistaOrLater();
};
