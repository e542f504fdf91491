#pragma once
// Answers whether the user has been idle for longer than a threshold, for
// the automatic away state. The desktop's own last-input record is preferred;
// the outside idle-time library "libdormant.so" (exports "Initiate",
// "GetDormantTime" and "EndUp") is the fallback. With neither the user is
// never idle.
//
// Owned by the user-interface thread; not thread-safe.

#include <cstdint>
#include <memory>

#include <QString>

#include "platform/IdleTimeSource.h"

class CDormantWrapper {
public:
    // Found by the dynamic linker's usual search, never in the current folder.
    static constexpr const char* kFallbackLibraryName = "libdormant.so";

    // The process-wide object on the desktop's source and kFallbackLibraryName.
    static CDormantWrapper& Instance();

    // A wrapper on its own sources: `systemSource` may be null, and
    // `fallbackLibrary` is a library name or path (empty: no fallback).
    CDormantWrapper(std::unique_ptr<platform::IdleTimeSource> systemSource,
                    QString fallbackLibrary);
    CDormantWrapper(const CDormantWrapper&) = delete;
    CDormantWrapper& operator=(const CDormantWrapper&) = delete;
    // Releases the source in use.
    virtual ~CDormantWrapper();

    // Releases, then chooses the system source when it reports a last input,
    // else starts the fallback library. False when neither is available.
    bool Initialize();
    // Negative values are ignored.
    void SetIdleSeconds(int seconds);
    bool IsIdle();
    // Stops the fallback ("EndUp"), unloads it and stops using the system
    // source. Always true.
    bool Release();

private:
    using InitiateFunction = int (*)();
    using GetDormantTimeFunction = int (*)();
    using EndUpFunction = void (*)();

    bool StartSystemSource();
    bool StartFallback();
    void UnloadFallback();
    bool SystemSourceSaysIdle();
    bool FallbackSaysIdle();

    bool fallbackStarted_ = false;
    int thresholdSeconds_ = 0;
    std::unique_ptr<platform::IdleTimeSource> systemSource_;
    bool systemSourceInUse_ = false;
    QString fallbackLibrary_;
    void* fallbackHandle_ = nullptr;
    InitiateFunction initiate_ = nullptr;
    GetDormantTimeFunction getDormantTime_ = nullptr;
    EndUpFunction endUp_ = nullptr;
};
