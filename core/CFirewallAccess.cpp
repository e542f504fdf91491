#include "core/CFirewallAccess.h"

#include <utility>

namespace {

// Linux has no firewall with an automation interface for authorised
// programs, so its manager can never be created.
FW_ERROR_CODE OpenSystemProfile(std::unique_ptr<CFirewallAccess::Profile>& profile) {
    profile.reset();
    return FW_ERR_CREATE_MANAGER;
}

}  // namespace

CFirewallAccess::CFirewallAccess() : CFirewallAccess(OpenSystemProfile) {}

CFirewallAccess::CFirewallAccess(ProfileOpener opener) : opener_(std::move(opener)) {}

CFirewallAccess::~CFirewallAccess() = default;

FW_ERROR_CODE CFirewallAccess::Initialize() {
    if (profile_)
        return FW_ERR_NOT_INITIALIZED;
    std::unique_ptr<Profile> opened;
    const FW_ERROR_CODE code = opener_ ? opener_(opened) : FW_ERR_CREATE_MANAGER;
    if (code != FW_OK)
        return code;
    if (!opened)
        return FW_ERR_CURRENT_PROFILE;
    profile_ = std::move(opened);
    return FW_OK;
}

FW_ERROR_CODE CFirewallAccess::Uninitialize() {
    profile_.reset();
    return FW_OK;
}

FW_ERROR_CODE CFirewallAccess::IsFirewallOn(bool& on) {
    on = false;
    if (!profile_)
        return FW_ERR_NOT_INITIALIZED;
    return profile_->ReadFirewallEnabled(on);
}

FW_ERROR_CODE CFirewallAccess::TurnOn() {
    bool on = false;
    const FW_ERROR_CODE code = IsFirewallOn(on);
    if (code != FW_OK || on)
        return code;
    return profile_->WriteFirewallEnabled(true);
}

FW_ERROR_CODE CFirewallAccess::TurnOff() {
    bool on = false;
    const FW_ERROR_CODE code = IsFirewallOn(on);
    if (code != FW_OK || !on)
        return code;
    return profile_->WriteFirewallEnabled(false);
}

FW_ERROR_CODE CFirewallAccess::IsAppEnabled(const QString& imagePath, bool& enabled) {
    enabled = false;
    if (!profile_)
        return FW_ERR_NOT_INITIALIZED;
    if (imagePath.isEmpty())
        return FW_ERR_MISSING_ARGUMENT;
    return profile_->IsAppEnabled(imagePath, enabled);
}

FW_ERROR_CODE CFirewallAccess::AddApp(const QString& imagePath, const QString& name) {
    if (!profile_)
        return FW_ERR_NOT_INITIALIZED;
    if (imagePath.isEmpty() || name.isEmpty())
        return FW_ERR_MISSING_ARGUMENT;
    bool enabled = false;
    const FW_ERROR_CODE code = IsAppEnabled(imagePath, enabled);
    if (code != FW_OK || enabled)
        return code;
    return profile_->AddApp(imagePath, name);
}

FW_ERROR_CODE CFirewallAccess::RemoveApp(const QString& imagePath) {
    if (!profile_)
        return FW_ERR_NOT_INITIALIZED;
    if (imagePath.isEmpty())
        return FW_ERR_MISSING_ARGUMENT;
    bool enabled = false;
    const FW_ERROR_CODE code = IsAppEnabled(imagePath, enabled);
    if (code != FW_OK || !enabled)
        return code;
    return profile_->RemoveApp(imagePath);
}

FW_ERROR_CODE CFirewallAccess::IsPortEnabled(long port, Protocol protocol, bool& enabled) {
    enabled = false;
    if (!profile_)
        return FW_ERR_NOT_INITIALIZED;
    return profile_->IsPortEnabled(port, protocol, enabled);
}

FW_ERROR_CODE CFirewallAccess::AddPort(long port, Protocol protocol, const QString& name) {
    bool enabled = false;
    const FW_ERROR_CODE code = IsPortEnabled(port, protocol, enabled);
    if (code != FW_OK || enabled)
        return code;
    return profile_->AddPort(port, protocol, name);
}

FW_ERROR_CODE CFirewallAccess::RemovePort(long port, Protocol protocol) {
    bool enabled = false;
    const FW_ERROR_CODE code = IsPortEnabled(port, protocol, enabled);
    if (code != FW_OK || !enabled)
        return code;
    return profile_->RemovePort(port, protocol);
}

FW_ERROR_CODE CFirewallAccess::ReadSetting(Setting setting, bool& on) {
    on = false;
    if (!profile_)
        return FW_ERR_NOT_INITIALIZED;
    return profile_->ReadSetting(setting, on);
}

FW_ERROR_CODE CFirewallAccess::WriteSetting(Setting setting, bool on) {
    if (!profile_)
        return FW_ERR_NOT_INITIALIZED;
    return profile_->WriteSetting(setting, on);
}

FW_ERROR_CODE CFirewallAccess::IsExceptionNotAllowed(bool& notAllowed) {
    return ReadSetting(Setting::ExceptionsNotAllowed, notAllowed);
}

FW_ERROR_CODE CFirewallAccess::SetExceptionNotAllowed(bool notAllowed) {
    return WriteSetting(Setting::ExceptionsNotAllowed, notAllowed);
}

FW_ERROR_CODE CFirewallAccess::IsNotificationDisabled(bool& disabled) {
    return ReadSetting(Setting::NotificationsDisabled, disabled);
}

FW_ERROR_CODE CFirewallAccess::SetNotificationDisabled(bool disabled) {
    return WriteSetting(Setting::NotificationsDisabled, disabled);
}

FW_ERROR_CODE CFirewallAccess::IsUnicastResponsesToMulticastBroadcastDisabled(bool& disabled) {
    return ReadSetting(Setting::UnicastResponsesToMulticastBroadcastDisabled, disabled);
}

FW_ERROR_CODE CFirewallAccess::SetUnicastResponsesToMulticastBroadcastDisabled(bool disabled) {
    return WriteSetting(Setting::UnicastResponsesToMulticastBroadcastDisabled, disabled);
}
