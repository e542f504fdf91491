#include "core/CDormantWrapper.h"

#include <cstdlib>
#include <dlfcn.h>
#include <utility>

#include <QFile>

#include "platform/Clock.h"

namespace {

constexpr std::uint64_t kMillisecondsPerSecond = 1000;
// "Initiate" answers this when the library has started.
constexpr int kInitiateStarted = 1;
// The library's dormant time counts only when it lies further than this from
// the current time in seconds since 1970.
constexpr std::int64_t kDormantTimeMinDistanceSeconds = 100;

template <typename Function>
Function Lookup(void* library, const char* name) {
    return reinterpret_cast<Function>(dlsym(library, name));
}

}  // namespace

CDormantWrapper& CDormantWrapper::Instance() {
    static CDormantWrapper instance(platform::makeSystemIdleTimeSource(),
                                    QString::fromLatin1(kFallbackLibraryName));
    return instance;
}

CDormantWrapper::CDormantWrapper(std::unique_ptr<platform::IdleTimeSource> systemSource,
                                 QString fallbackLibrary)
    : systemSource_(std::move(systemSource)), fallbackLibrary_(std::move(fallbackLibrary)) {}

CDormantWrapper::~CDormantWrapper() {
    Release();
}

bool CDormantWrapper::Initialize() {
    Release();
    if (StartSystemSource())
        return true;
    return StartFallback();
}

void CDormantWrapper::SetIdleSeconds(int seconds) {
    if (seconds < 0)
        return;
    thresholdSeconds_ = seconds;
}

bool CDormantWrapper::IsIdle() {
    if (systemSourceInUse_)
        return SystemSourceSaysIdle();
    if (fallbackStarted_)
        return FallbackSaysIdle();
    return false;
}

bool CDormantWrapper::Release() {
    if (fallbackStarted_) {
        endUp_();
        fallbackStarted_ = false;
    }
    UnloadFallback();
    systemSourceInUse_ = false;
    return true;
}

bool CDormantWrapper::StartSystemSource() {
    if (!systemSource_)
        return false;
    const std::optional<std::uint32_t> lastInput = systemSource_->lastInputTick();
    systemSourceInUse_ = lastInput.has_value() && *lastInput != 0;
    return systemSourceInUse_;
}

bool CDormantWrapper::StartFallback() {
    if (fallbackLibrary_.isEmpty())
        return false;
    fallbackHandle_ =
        dlopen(QFile::encodeName(fallbackLibrary_).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!fallbackHandle_)
        return false;
    initiate_ = Lookup<InitiateFunction>(fallbackHandle_, "Initiate");
    getDormantTime_ = Lookup<GetDormantTimeFunction>(fallbackHandle_, "GetDormantTime");
    endUp_ = Lookup<EndUpFunction>(fallbackHandle_, "EndUp");
    fallbackStarted_ = initiate_ && getDormantTime_ && endUp_ && initiate_() == kInitiateStarted;
    if (!fallbackStarted_)
        UnloadFallback();
    return fallbackStarted_;
}

void CDormantWrapper::UnloadFallback() {
    if (fallbackHandle_)
        dlclose(fallbackHandle_);
    fallbackHandle_ = nullptr;
    initiate_ = nullptr;
    getDormantTime_ = nullptr;
    endUp_ = nullptr;
}

bool CDormantWrapper::SystemSourceSaysIdle() {
    const std::optional<std::uint32_t> lastInput = systemSource_->lastInputTick();
    if (!lastInput)
        return false;
    // Unsigned 32-bit difference: right across the tick count's wrap.
    const std::uint32_t idleMilliseconds = platform::clock().tickCount() - *lastInput;
    return idleMilliseconds >
           static_cast<std::uint64_t>(thresholdSeconds_) * kMillisecondsPerSecond;
}

bool CDormantWrapper::FallbackSaysIdle() {
    const std::int64_t now = platform::clock().secondsSinceEpoch();
    const int dormant = getDormantTime_();
    return dormant > thresholdSeconds_ &&
           std::llabs(now - dormant) > kDormantTimeMinDistanceSeconds;
}
