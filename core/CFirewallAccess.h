#pragma once
// Registers programs and ports as exceptions of the system firewall's current
// profile. Start-up uses it on the systems whose firewall blocks the client's
// listening sockets; every operation answers with an FW_ERROR_CODE and none
// throws or shows anything.
//
// The firewall itself is reached through a Profile opened by Initialize.
// Linux has no such firewall to automate, so the system opener reports that
// the firewall manager cannot be created (FW_ERR_CREATE_MANAGER), no profile
// is ever held and every later operation answers FW_ERR_NOT_INITIALIZED;
// start-up then skips the registration.
//
// Owned by the thread that created it (start-up, user-interface thread).

#include <functional>
#include <memory>

#include <QString>

enum FW_ERROR_CODE {
    FW_OK = 0,
    // No profile held, or Initialize while one is held.
    FW_ERR_NOT_INITIALIZED = 1,
    FW_ERR_CREATE_MANAGER = 2,
    FW_ERR_LOCAL_POLICY = 3,
    FW_ERR_CURRENT_PROFILE = 4,
    FW_ERR_READ_FIREWALL_ENABLED = 5,
    FW_ERR_SET_FIREWALL_ENABLED = 6,
    FW_ERR_MISSING_ARGUMENT = 7,
    FW_ERR_AUTHORIZED_APPLICATIONS = 8,
    FW_ERR_READ_APP_ENABLED = 9,
    FW_ERR_CREATE_APP = 10,
    // Converting a text for the firewall gave an empty text.
    FW_ERR_EMPTY_TEXT = 11,
    FW_ERR_SET_IMAGE_PATH = 12,
    FW_ERR_SET_NAME = 13,
    FW_ERR_ADD_TO_COLLECTION = 14,
    FW_ERR_REMOVE_FROM_COLLECTION = 15,
    FW_ERR_OPEN_PORTS = 16,
    FW_ERR_READ_PORT_ENABLED = 17,
    // 18 is not used.
    FW_ERR_CREATE_PORT = 19,
    FW_ERR_SET_PORT_NUMBER = 20,
    FW_ERR_SET_PROTOCOL = 21,
    FW_ERR_EXCEPTIONS_NOT_ALLOWED = 22,
    FW_ERR_NOTIFICATIONS_DISABLED = 23,
    FW_ERR_UNICAST_RESPONSES_DISABLED = 24,
};

class CFirewallAccess {
public:
    // IP protocol numbers of an open port.
    enum class Protocol { Tcp = 6, Udp = 17 };

    // The profile-wide switches besides the firewall itself.
    enum class Setting {
        ExceptionsNotAllowed,                          // failures: FW_ERR_EXCEPTIONS_NOT_ALLOWED
        NotificationsDisabled,                         // FW_ERR_NOTIFICATIONS_DISABLED
        UnicastResponsesToMulticastBroadcastDisabled,  // FW_ERR_UNICAST_RESPONSES_DISABLED
    };

    // The firewall's current profile. Each call answers FW_OK or the code of
    // the step that failed; arguments are checked by CFirewallAccess first.
    class Profile {
    public:
        virtual ~Profile() = default;
        virtual FW_ERROR_CODE ReadFirewallEnabled(bool& enabled) = 0;
        virtual FW_ERROR_CODE WriteFirewallEnabled(bool enabled) = 0;
        // enabled is false when the path is not among the authorised applications.
        virtual FW_ERROR_CODE IsAppEnabled(const QString& imagePath, bool& enabled) = 0;
        // A new entry, enabled and with the default scope; it replaces an
        // entry of the same path.
        virtual FW_ERROR_CODE AddApp(const QString& imagePath, const QString& name) = 0;
        virtual FW_ERROR_CODE RemoveApp(const QString& imagePath) = 0;
        // enabled is false when no such port is open.
        virtual FW_ERROR_CODE IsPortEnabled(long port, Protocol protocol, bool& enabled) = 0;
        virtual FW_ERROR_CODE AddPort(long port, Protocol protocol, const QString& name) = 0;
        virtual FW_ERROR_CODE RemovePort(long port, Protocol protocol) = 0;
        virtual FW_ERROR_CODE ReadSetting(Setting setting, bool& on) = 0;
        virtual FW_ERROR_CODE WriteSetting(Setting setting, bool on) = 0;
    };

    // Opens the current profile: FW_OK with the profile, or the code of the
    // step that failed (FW_ERR_CREATE_MANAGER, FW_ERR_LOCAL_POLICY,
    // FW_ERR_CURRENT_PROFILE) with none. Whatever it obtained on the way it
    // releases itself.
    using ProfileOpener = std::function<FW_ERROR_CODE(std::unique_ptr<Profile>& profile)>;

    // Works on this system's firewall.
    CFirewallAccess();
    // Works on the profiles that `opener` gives.
    explicit CFirewallAccess(ProfileOpener opener);
    CFirewallAccess(const CFirewallAccess&) = delete;
    CFirewallAccess& operator=(const CFirewallAccess&) = delete;
    virtual ~CFirewallAccess();

    // FW_ERR_NOT_INITIALIZED when a profile is held already (it is kept).
    FW_ERROR_CODE Initialize();
    // Releases the profile; always FW_OK.
    FW_ERROR_CODE Uninitialize();

    FW_ERROR_CODE IsFirewallOn(bool& on);
    FW_ERROR_CODE TurnOn();
    FW_ERROR_CODE TurnOff();

    FW_ERROR_CODE IsAppEnabled(const QString& imagePath, bool& enabled);
    // Adds the program unless it is present and enabled.
    FW_ERROR_CODE AddApp(const QString& imagePath, const QString& name);
    // Removes the program when it is present and enabled.
    FW_ERROR_CODE RemoveApp(const QString& imagePath);

    FW_ERROR_CODE IsPortEnabled(long port, Protocol protocol, bool& enabled);
    // Opens the port unless it is open and enabled.
    FW_ERROR_CODE AddPort(long port, Protocol protocol, const QString& name);
    // Closes the port when it is open and enabled.
    FW_ERROR_CODE RemovePort(long port, Protocol protocol);

    FW_ERROR_CODE IsExceptionNotAllowed(bool& notAllowed);
    FW_ERROR_CODE SetExceptionNotAllowed(bool notAllowed);
    FW_ERROR_CODE IsNotificationDisabled(bool& disabled);
    FW_ERROR_CODE SetNotificationDisabled(bool disabled);
    FW_ERROR_CODE IsUnicastResponsesToMulticastBroadcastDisabled(bool& disabled);
    FW_ERROR_CODE SetUnicastResponsesToMulticastBroadcastDisabled(bool disabled);

private:
    FW_ERROR_CODE ReadSetting(Setting setting, bool& on);
    FW_ERROR_CODE WriteSetting(Setting setting, bool on);

    ProfileOpener opener_;
    std::unique_ptr<Profile> profile_;
};
