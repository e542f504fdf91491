#pragma once
// What the general options page changes in the running main window when it
// saves: the idle check, the trees' sort, the login page's check boxes and
// the opacity of the chat windows. The main window installs itself at start;
// without it (no main window) the page only writes the settings file.
//
// User-interface thread only.

class GeneralOptionsTarget {
public:
    virtual ~GeneralOptionsTarget() = default;

    // Re-reads "HOOK_TIME" and restarts the idle check.
    virtual void StartIdleTimer() = 0;
    // Stores the sort method and re-sorts the trees when logged in.
    virtual void SetUserSortMethod(bool onlineFirst) = 0;
    // The login page's check boxes follow "AUTO_LOGIN".
    virtual void LoadLoginOptions() = 0;
    // Every open chat window gets opacity 255 - transparency.
    virtual void UpdateWindowStyle(int transparency) = 0;

    // Null removes the target.
    static void Install(GeneralOptionsTarget* target) { installed_() = target; }
    static GeneralOptionsTarget* Installed() { return installed_(); }

private:
    static GeneralOptionsTarget*& installed_() {
        static GeneralOptionsTarget* target = nullptr;
        return target;
    }
};
