#include "core/CDuplicationProcess.h"

#include "platform/Folders.h"
#include "platform/SingleInstance.h"

CDuplicationProcess::CDuplicationProcess()
    : CDuplicationProcess(platform::Folders::runtimeFolder()) {}

CDuplicationProcess::CDuplicationProcess(QString folder) : folder_(std::move(folder)) {}

CDuplicationProcess::~CDuplicationProcess() = default;

bool CDuplicationProcess::IsDuplicated(const QString& name) {
    guard_ = std::make_unique<platform::SingleInstance>(folder_);
    return guard_->isDuplicated(name);
}
