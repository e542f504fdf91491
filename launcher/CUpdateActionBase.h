#pragma once
// One line of the update list as something to do: download a file, download
// and unpack a zip archive, or set one key of an INI file. An action knows
// the relative path it is recorded under in the file-version registry and
// the version it brings, decides by itself whether it is still needed, and
// records its version after it ran successfully.
//
// Built and run on the update thread, one action after another; the registry
// it asks locks itself. Progress reaches the window only as posted messages.

#include <cstdint>

#include "launcher/UpdateEnvironment.h"
#include "platform/WindowHandle.h"

class CUpdateActionBase {
public:
    enum Kind : std::int32_t {
        kWebDownload = 0,
        kINI = 1,
        kExtractZip = 2,
    };

    CUpdateActionBase(const CUpdateActionBase&) = delete;
    CUpdateActionBase& operator=(const CUpdateActionBase&) = delete;
    virtual ~CUpdateActionBase() = default;

    // Carries the action out as action `index` (0-based) of `count`,
    // reporting progress to `window`. True on success, which marks the
    // action executed.
    virtual bool run(int count, int index, platform::WindowHandle window) = 0;
    // Whether the action may enter the update list (logs why not).
    virtual bool IsValidation() const = 0;
    // Whether the registry says the action's version is still to be brought.
    virtual bool IsNeedUpdate() const = 0;
    // Whether the action downloads "History.txt" into Launcher's folder.
    virtual bool IsHistoryFile() const = 0;

    Kind GetKind() const { return kind_; }
    bool IsExecuted() const { return executed_; }

protected:
    CUpdateActionBase(Kind kind, const UpdateEnvironment& environment)
        : environment_(environment), kind_(kind) {}

    void SetExecuted() { executed_ = true; }
    // Posts the bar's length to the progress window.
    void PostProgress(platform::WindowHandle window, int count, int index, std::uint32_t total,
                      std::uint32_t done) const;

    const UpdateEnvironment& environment_;

private:
    Kind kind_;
    bool executed_ = false;
};
