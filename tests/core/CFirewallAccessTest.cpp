#include <functional>
#include <map>
#include <optional>
#include <utility>

#include <QMap>

#include <gtest/gtest.h>

#include "core/CFirewallAccess.h"

namespace {

using Protocol = CFirewallAccess::Protocol;
using Setting = CFirewallAccess::Setting;

// A profile in memory that records what was asked of it.
struct FakeFirewall {
    bool firewallOn = false;
    QMap<QString, bool> apps;  // image path -> enabled
    std::map<std::pair<long, Protocol>, bool> ports;
    std::map<Setting, bool> settings;
    int writes = 0;
    int profilesOpened = 0;
    bool profileAlive = false;
    FW_ERROR_CODE lookupFailure = FW_OK;
};

class FakeProfile final : public CFirewallAccess::Profile {
public:
    explicit FakeProfile(FakeFirewall& firewall) : fw_(firewall) { fw_.profileAlive = true; }
    ~FakeProfile() override { fw_.profileAlive = false; }

    FW_ERROR_CODE ReadFirewallEnabled(bool& enabled) override {
        if (fw_.lookupFailure)
            return FW_ERR_READ_FIREWALL_ENABLED;
        enabled = fw_.firewallOn;
        return FW_OK;
    }
    FW_ERROR_CODE WriteFirewallEnabled(bool enabled) override {
        ++fw_.writes;
        fw_.firewallOn = enabled;
        return FW_OK;
    }
    FW_ERROR_CODE IsAppEnabled(const QString& path, bool& enabled) override {
        if (fw_.lookupFailure)
            return fw_.lookupFailure;
        enabled = fw_.apps.value(path, false);
        return FW_OK;
    }
    FW_ERROR_CODE AddApp(const QString& path, const QString&) override {
        ++fw_.writes;
        fw_.apps[path] = true;
        return FW_OK;
    }
    FW_ERROR_CODE RemoveApp(const QString& path) override {
        ++fw_.writes;
        fw_.apps.remove(path);
        return FW_OK;
    }
    FW_ERROR_CODE IsPortEnabled(long port, Protocol protocol, bool& enabled) override {
        if (fw_.lookupFailure)
            return FW_ERR_READ_PORT_ENABLED;
        const auto found = fw_.ports.find({port, protocol});
        enabled = found != fw_.ports.end() && found->second;
        return FW_OK;
    }
    FW_ERROR_CODE AddPort(long port, Protocol protocol, const QString&) override {
        ++fw_.writes;
        fw_.ports[{port, protocol}] = true;
        return FW_OK;
    }
    FW_ERROR_CODE RemovePort(long port, Protocol protocol) override {
        ++fw_.writes;
        fw_.ports.erase({port, protocol});
        return FW_OK;
    }
    FW_ERROR_CODE ReadSetting(Setting setting, bool& on) override {
        on = fw_.settings[setting];
        return FW_OK;
    }
    FW_ERROR_CODE WriteSetting(Setting setting, bool on) override {
        ++fw_.writes;
        fw_.settings[setting] = on;
        return FW_OK;
    }

private:
    FakeFirewall& fw_;
};

CFirewallAccess::ProfileOpener OpenerOf(FakeFirewall& firewall) {
    return [&firewall](std::unique_ptr<CFirewallAccess::Profile>& profile) {
        ++firewall.profilesOpened;
        profile = std::make_unique<FakeProfile>(firewall);
        return FW_OK;
    };
}

const QString kPath = QStringLiteral("/opt/tessaly/Tessaly");
const QString kName = QStringLiteral("메신저");

// Every operation but Initialize, with a code it answered.
using Operation = std::function<FW_ERROR_CODE(CFirewallAccess&)>;
const std::pair<const char*, Operation> kOperations[] = {
    {"IsFirewallOn",
     [](CFirewallAccess& f) {
         bool on = true;
         const FW_ERROR_CODE code = f.IsFirewallOn(on);
         return on ? FW_OK : code;
     }},
    {"TurnOn", [](CFirewallAccess& f) { return f.TurnOn(); }},
    {"TurnOff", [](CFirewallAccess& f) { return f.TurnOff(); }},
    {"IsAppEnabled",
     [](CFirewallAccess& f) {
         bool enabled = true;
         const FW_ERROR_CODE code = f.IsAppEnabled(kPath, enabled);
         return enabled ? FW_OK : code;
     }},
    {"IsAppEnabled without path",
     [](CFirewallAccess& f) {
         bool enabled = false;
         return f.IsAppEnabled(QString(), enabled);
     }},
    {"AddApp", [](CFirewallAccess& f) { return f.AddApp(kPath, kName); }},
    {"AddApp without arguments", [](CFirewallAccess& f) { return f.AddApp({}, {}); }},
    {"RemoveApp", [](CFirewallAccess& f) { return f.RemoveApp(kPath); }},
    {"RemoveApp without path", [](CFirewallAccess& f) { return f.RemoveApp({}); }},
    {"IsPortEnabled",
     [](CFirewallAccess& f) {
         bool enabled = true;
         const FW_ERROR_CODE code = f.IsPortEnabled(15001, Protocol::Tcp, enabled);
         return enabled ? FW_OK : code;
     }},
    {"AddPort", [](CFirewallAccess& f) { return f.AddPort(15001, Protocol::Tcp, kName); }},
    {"RemovePort", [](CFirewallAccess& f) { return f.RemovePort(15001, Protocol::Udp); }},
    {"IsExceptionNotAllowed",
     [](CFirewallAccess& f) {
         bool on = false;
         return f.IsExceptionNotAllowed(on);
     }},
    {"SetExceptionNotAllowed", [](CFirewallAccess& f) { return f.SetExceptionNotAllowed(false); }},
    {"IsNotificationDisabled",
     [](CFirewallAccess& f) {
         bool on = false;
         return f.IsNotificationDisabled(on);
     }},
    {"SetNotificationDisabled", [](CFirewallAccess& f) { return f.SetNotificationDisabled(true); }},
    {"IsUnicastResponsesToMulticastBroadcastDisabled",
     [](CFirewallAccess& f) {
         bool on = false;
         return f.IsUnicastResponsesToMulticastBroadcastDisabled(on);
     }},
    {"SetUnicastResponsesToMulticastBroadcastDisabled",
     [](CFirewallAccess& f) { return f.SetUnicastResponsesToMulticastBroadcastDisabled(true); }},
};

TEST(CFirewallAccess, ThisSystemHasNoFirewallManagerSoNothingIsRegistered) {
    CFirewallAccess firewall;
    EXPECT_EQ(firewall.Initialize(), FW_ERR_CREATE_MANAGER);
    EXPECT_EQ(firewall.Initialize(), FW_ERR_CREATE_MANAGER);
    for (const auto& [name, operation] : kOperations) {
        EXPECT_EQ(operation(firewall), FW_ERR_NOT_INITIALIZED) << name;
    }
    EXPECT_EQ(firewall.Uninitialize(), FW_OK);
}

TEST(CFirewallAccess, FailedOpeningHoldsNoProfile) {
    for (FW_ERROR_CODE failure : {FW_ERR_LOCAL_POLICY, FW_ERR_CURRENT_PROFILE}) {
        CFirewallAccess firewall(
            [failure](std::unique_ptr<CFirewallAccess::Profile>&) { return failure; });
        EXPECT_EQ(firewall.Initialize(), failure);
        EXPECT_EQ(firewall.SetExceptionNotAllowed(false), FW_ERR_NOT_INITIALIZED);
        EXPECT_EQ(firewall.AddApp(kPath, kName), FW_ERR_NOT_INITIALIZED);
    }
}

TEST(CFirewallAccess, InitializingTwiceKeepsTheFirstProfile) {
    FakeFirewall fake;
    CFirewallAccess firewall(OpenerOf(fake));
    EXPECT_EQ(firewall.Initialize(), FW_OK);
    EXPECT_EQ(firewall.Initialize(), FW_ERR_NOT_INITIALIZED);
    EXPECT_EQ(fake.profilesOpened, 1);
    EXPECT_EQ(firewall.AddApp(kPath, kName), FW_OK);
}

TEST(CFirewallAccess, EveryOperationAfterUninitializeIsNotInitialized) {
    FakeFirewall fake;
    CFirewallAccess firewall(OpenerOf(fake));
    ASSERT_EQ(firewall.Initialize(), FW_OK);
    EXPECT_EQ(firewall.Uninitialize(), FW_OK);
    EXPECT_FALSE(fake.profileAlive);
    for (const auto& [name, operation] : kOperations) {
        EXPECT_EQ(operation(firewall), FW_ERR_NOT_INITIALIZED) << name;
    }
    EXPECT_EQ(fake.writes, 0);
}

TEST(CFirewallAccess, DestructionReleasesTheProfile) {
    FakeFirewall fake;
    {
        CFirewallAccess firewall(OpenerOf(fake));
        ASSERT_EQ(firewall.Initialize(), FW_OK);
        EXPECT_TRUE(fake.profileAlive);
    }
    EXPECT_FALSE(fake.profileAlive);
}

TEST(CFirewallAccess, MissingArgumentsAreRefusedOnceInitialized) {
    FakeFirewall fake;
    CFirewallAccess firewall(OpenerOf(fake));
    ASSERT_EQ(firewall.Initialize(), FW_OK);
    bool enabled = true;
    EXPECT_EQ(firewall.IsAppEnabled({}, enabled), FW_ERR_MISSING_ARGUMENT);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(firewall.AddApp({}, kName), FW_ERR_MISSING_ARGUMENT);
    EXPECT_EQ(firewall.AddApp(kPath, {}), FW_ERR_MISSING_ARGUMENT);
    EXPECT_EQ(firewall.RemoveApp({}), FW_ERR_MISSING_ARGUMENT);
    EXPECT_EQ(fake.writes, 0);
}

TEST(CFirewallAccess, AddsAProgramUnlessItIsPresentAndEnabled) {
    struct Case {
        const char* name;
        std::optional<bool> present;  // none: absent; else its enabled state
        int expectedWrites;
    };
    for (const Case& c :
         {Case{"absent", std::nullopt, 1}, Case{"disabled", false, 1}, Case{"enabled", true, 0}}) {
        FakeFirewall fake;
        if (c.present)
            fake.apps[kPath] = *c.present;
        CFirewallAccess firewall(OpenerOf(fake));
        ASSERT_EQ(firewall.Initialize(), FW_OK);
        EXPECT_EQ(firewall.AddApp(kPath, kName), FW_OK) << c.name;
        EXPECT_EQ(fake.writes, c.expectedWrites) << c.name;
        bool enabled = false;
        EXPECT_EQ(firewall.IsAppEnabled(kPath, enabled), FW_OK);
        EXPECT_TRUE(enabled) << c.name;
    }
}

TEST(CFirewallAccess, RemovesAProgramOnlyWhenPresentAndEnabled) {
    FakeFirewall fake;
    fake.apps[kPath] = false;
    CFirewallAccess firewall(OpenerOf(fake));
    ASSERT_EQ(firewall.Initialize(), FW_OK);
    EXPECT_EQ(firewall.RemoveApp(kPath), FW_OK);
    EXPECT_EQ(fake.writes, 0);
    fake.apps[kPath] = true;
    EXPECT_EQ(firewall.RemoveApp(kPath), FW_OK);
    EXPECT_EQ(fake.writes, 1);
    EXPECT_FALSE(fake.apps.contains(kPath));
}

TEST(CFirewallAccess, FailedLookupIsReturnedAndNothingIsWritten) {
    FakeFirewall fake;
    fake.lookupFailure = FW_ERR_AUTHORIZED_APPLICATIONS;
    CFirewallAccess firewall(OpenerOf(fake));
    ASSERT_EQ(firewall.Initialize(), FW_OK);
    bool enabled = true;
    EXPECT_EQ(firewall.IsAppEnabled(kPath, enabled), FW_ERR_AUTHORIZED_APPLICATIONS);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(firewall.AddApp(kPath, kName), FW_ERR_AUTHORIZED_APPLICATIONS);
    EXPECT_EQ(firewall.RemoveApp(kPath), FW_ERR_AUTHORIZED_APPLICATIONS);
    EXPECT_EQ(firewall.TurnOn(), FW_ERR_READ_FIREWALL_ENABLED);
    EXPECT_EQ(firewall.TurnOff(), FW_ERR_READ_FIREWALL_ENABLED);
    EXPECT_EQ(firewall.AddPort(15001, Protocol::Tcp, kName), FW_ERR_READ_PORT_ENABLED);
    EXPECT_EQ(firewall.RemovePort(15001, Protocol::Tcp), FW_ERR_READ_PORT_ENABLED);
    EXPECT_EQ(fake.writes, 0);
}

TEST(CFirewallAccess, SwitchesTheFirewallOnlyWhenItIsOtherwise) {
    FakeFirewall fake;
    CFirewallAccess firewall(OpenerOf(fake));
    ASSERT_EQ(firewall.Initialize(), FW_OK);
    EXPECT_EQ(firewall.TurnOff(), FW_OK);
    EXPECT_EQ(fake.writes, 0);
    EXPECT_EQ(firewall.TurnOn(), FW_OK);
    EXPECT_EQ(firewall.TurnOn(), FW_OK);
    EXPECT_EQ(fake.writes, 1);
    bool on = false;
    EXPECT_EQ(firewall.IsFirewallOn(on), FW_OK);
    EXPECT_TRUE(on);
    EXPECT_EQ(firewall.TurnOff(), FW_OK);
    EXPECT_FALSE(fake.firewallOn);
    EXPECT_EQ(fake.writes, 2);
}

TEST(CFirewallAccess, OpensAndClosesPortsOnlyWhenNeeded) {
    FakeFirewall fake;
    CFirewallAccess firewall(OpenerOf(fake));
    ASSERT_EQ(firewall.Initialize(), FW_OK);
    EXPECT_EQ(firewall.RemovePort(15001, Protocol::Tcp), FW_OK);
    EXPECT_EQ(fake.writes, 0);
    EXPECT_EQ(firewall.AddPort(15001, Protocol::Tcp, kName), FW_OK);
    EXPECT_EQ(firewall.AddPort(15001, Protocol::Tcp, kName), FW_OK);
    EXPECT_EQ(fake.writes, 1);
    bool enabled = false;
    EXPECT_EQ(firewall.IsPortEnabled(15001, Protocol::Udp, enabled), FW_OK);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(firewall.RemovePort(15001, Protocol::Tcp), FW_OK);
    EXPECT_TRUE(fake.ports.empty());
}

TEST(CFirewallAccess, EachProfileSwitchReachesItsOwnSetting) {
    FakeFirewall fake;
    CFirewallAccess firewall(OpenerOf(fake));
    ASSERT_EQ(firewall.Initialize(), FW_OK);
    EXPECT_EQ(firewall.SetExceptionNotAllowed(true), FW_OK);
    EXPECT_EQ(firewall.SetNotificationDisabled(false), FW_OK);
    EXPECT_EQ(firewall.SetUnicastResponsesToMulticastBroadcastDisabled(true), FW_OK);
    EXPECT_TRUE(fake.settings[Setting::ExceptionsNotAllowed]);
    EXPECT_FALSE(fake.settings[Setting::NotificationsDisabled]);
    EXPECT_TRUE(fake.settings[Setting::UnicastResponsesToMulticastBroadcastDisabled]);

    fake.settings[Setting::NotificationsDisabled] = true;
    fake.settings[Setting::ExceptionsNotAllowed] = false;
    bool value = false;
    EXPECT_EQ(firewall.IsNotificationDisabled(value), FW_OK);
    EXPECT_TRUE(value);
    EXPECT_EQ(firewall.IsExceptionNotAllowed(value), FW_OK);
    EXPECT_FALSE(value);
    EXPECT_EQ(firewall.IsUnicastResponsesToMulticastBroadcastDisabled(value), FW_OK);
    EXPECT_TRUE(value);
}

}  // namespace
