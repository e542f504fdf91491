#pragma once
// Sets the menu dialog flags or the menu theme for its lifetime and puts the
// earlier flags and theme back when it ends. Beginning with dialog flags that
// hold CNewMenuHook::kDialogSystemBorderTheme also selects the variant of the
// current theme that leaves the border to the system (its id | 1).
//
// Threads: user-interface thread only.

class CMenuTheme;

class CNewMenuOptionScope {
public:
    struct DialogFlags {
        int value;
    };
    struct ThemeId {
        int value;
    };

    explicit CNewMenuOptionScope(DialogFlags flags);
    explicit CNewMenuOptionScope(ThemeId theme);
    ~CNewMenuOptionScope();
    CNewMenuOptionScope(const CNewMenuOptionScope&) = delete;
    CNewMenuOptionScope& operator=(const CNewMenuOptionScope&) = delete;

private:
    int savedDialogFlags_;
    CMenuTheme* savedTheme_;
};
