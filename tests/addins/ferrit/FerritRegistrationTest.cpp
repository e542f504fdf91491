// The add-in's class registration through its exported entry points: the
// library is loaded by path, as the client loads it, writes its class record
// into a store of its own folder, and removes that record and nothing else.
#include <cstdint>
#include <dlfcn.h>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "addins/ferrit/FerritExports.h"
#include "platform/RegistryStore.h"

using platform::RegistryRoot;
using platform::RegistryStore;

namespace {

const QString kClasses = QStringLiteral("SOFTWARE\\Classes\\");
const QString kClassKey = QStringLiteral("CLSID\\{D06EADC8-C87A-4773-8ED6-2F2579393A8C}");

struct Expected {
    QString key;  // below the classes root
    QString name;
    QString value;  // "%PATH%" stands for the library's path
};

// What a container looks up, written out on its own so that a wrong id or
// name in the library shows.
const std::vector<Expected> kExpectedValues = {
    {"AppID\\{5D30F28D-AF2F-4029-825D-FF36BF59BF61}", "@", "Ferrit"},
    {"AppID\\Ferrit.DLL", "AppID", "{5D30F28D-AF2F-4029-825D-FF36BF59BF61}"},
    {"Ferrit.TFOWCtrl.1", "@", "TFOWCtrl Class"},
    {"Ferrit.TFOWCtrl.1\\CLSID", "@", "{D06EADC8-C87A-4773-8ED6-2F2579393A8C}"},
    {"Ferrit.TFOWCtrl", "@", "TFOWCtrl Class"},
    {"Ferrit.TFOWCtrl\\CLSID", "@", "{D06EADC8-C87A-4773-8ED6-2F2579393A8C}"},
    {"Ferrit.TFOWCtrl\\CurVer", "@", "Ferrit.TFOWCtrl.1"},
    {kClassKey, "@", "TFOWCtrl Class"},
    {kClassKey, "AppID", "{5D30F28D-AF2F-4029-825D-FF36BF59BF61}"},
    {kClassKey + "\\ProgID", "@", "Ferrit.TFOWCtrl.1"},
    {kClassKey + "\\VersionIndependentProgID", "@", "Ferrit.TFOWCtrl"},
    {kClassKey + "\\InprocServer32", "@", "%PATH%"},
    {kClassKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
    {kClassKey + "\\ToolboxBitmap32", "@", "%PATH%, 103"},
    {kClassKey + "\\MiscStatus", "@", "0"},
    {kClassKey + "\\MiscStatus\\1", "@", "131473"},
    {kClassKey + "\\TypeLib", "@", "{C5224FEE-3F95-4FB0-AC7E-A71D9567BDEE}"},
    {kClassKey + "\\Version", "@", "1.0"},
};

// Keys the registration makes without a value of their own.
const QStringList kFlagKeys = {"Programmable", "Control"};

class FerritRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        oldConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME")
                         ? std::optional(qgetenv("XDG_CONFIG_HOME"))
                         : std::nullopt;
        setConfigFolder(dir_.filePath(QStringLiteral("config")));

        library_ = ::dlopen(FERRIT_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << ::dlerror();
        registerServer_ =
            reinterpret_cast<DllRegisterServerFunction>(::dlsym(library_, "DllRegisterServer"));
        unregisterServer_ =
            reinterpret_cast<DllUnregisterServerFunction>(::dlsym(library_, "DllUnregisterServer"));
        ASSERT_NE(registerServer_, nullptr);
        ASSERT_NE(unregisterServer_, nullptr);
    }

    void TearDown() override {
        if (library_ != nullptr)
            ::dlclose(library_);
        if (oldConfig_) {
            qputenv("XDG_CONFIG_HOME", *oldConfig_);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }

    static void setConfigFolder(const QString& folder) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
    }

    static QString libraryPath() {
        return QFileInfo(QFile::decodeName(FERRIT_LIBRARY_PATH)).absoluteFilePath();
    }

    QString storePath() const {
        return dir_.filePath(QStringLiteral("config/tessaly/registry.ini"));
    }

    QByteArray stored() const {
        QFile file(storePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::optional<QString> machineValue(const QString& key, const QString& name) const {
        return store_.value(RegistryRoot::LocalMachine, kClasses + key, name);
    }

    QStringList machineSubKeys(const QString& key) const {
        return store_.subKeyNames(RegistryRoot::LocalMachine, kClasses + key);
    }

    void expectRegistered() const {
        for (const Expected& entry : kExpectedValues) {
            QString value = entry.value;
            value.replace(QStringLiteral("%PATH%"), libraryPath());
            EXPECT_EQ(machineValue(entry.key, entry.name), value)
                << entry.key.toStdString() << " " << entry.name.toStdString();
        }
        for (const QString& flag : kFlagKeys) {
            EXPECT_TRUE(machineSubKeys(kClassKey).contains(flag)) << flag.toStdString();
            EXPECT_TRUE(
                store_.valueNames(RegistryRoot::LocalMachine, kClasses + kClassKey + u'\\' + flag)
                    .isEmpty());
        }
    }

    QTemporaryDir dir_;
    RegistryStore store_{storePath()};
    std::optional<QByteArray> oldConfig_;
    void* library_ = nullptr;
    DllRegisterServerFunction registerServer_ = nullptr;
    DllUnregisterServerFunction unregisterServer_ = nullptr;
};

TEST_F(FerritRegistrationTest, RegistersTheClassWithTheLibrarysOwnPath) {
    ASSERT_EQ(registerServer_(), 0);
    expectRegistered();
    EXPECT_EQ(machineSubKeys(kClassKey),
              QStringList({"ProgID", "VersionIndependentProgID", "Programmable", "InprocServer32",
                           "Control", "ToolboxBitmap32", "MiscStatus", "TypeLib", "Version"}));
    EXPECT_EQ(store_.valueNames(RegistryRoot::LocalMachine, kClasses + kClassKey),
              QStringList({"@", "AppID"}));
    // Nothing of it lands in the user's own root.
    EXPECT_TRUE(
        store_.subKeyNames(RegistryRoot::CurrentUser, QStringLiteral("SOFTWARE")).isEmpty());
}

TEST_F(FerritRegistrationTest, RegisteringAgainKeepsOneRecord) {
    ASSERT_EQ(registerServer_(), 0);
    const QByteArray once = stored();
    ASSERT_EQ(registerServer_(), 0);
    EXPECT_EQ(stored(), once);
}

TEST_F(FerritRegistrationTest, UnregisteringRemovesTheRecordAndNothingElse) {
    const QString otherClass = QStringLiteral("CLSID\\{00000000-1111-2222-3333-444444444444}");
    const auto seed = [this](RegistryRoot root, const QString& key, const QString& name) {
        ASSERT_TRUE(store_.setValue(root, kClasses + key, name, QStringLiteral("kept")));
    };
    seed(RegistryRoot::LocalMachine, otherClass + "\\InprocServer32", "@");
    seed(RegistryRoot::LocalMachine, "Ferrit.TFOWCtrl", "Insertable");
    seed(RegistryRoot::LocalMachine, kClassKey + "\\Implemented Categories\\{0DE86A52}", "@");
    seed(RegistryRoot::CurrentUser, kClassKey + "\\InprocServer32", "@");
    ASSERT_EQ(registerServer_(), 0);

    ASSERT_EQ(unregisterServer_(), 0);
    for (const Expected& entry : kExpectedValues) {
        EXPECT_EQ(machineValue(entry.key, entry.name), std::nullopt)
            << entry.key.toStdString() << " " << entry.name.toStdString();
    }
    EXPECT_TRUE(machineSubKeys(QStringLiteral("AppID")).isEmpty());
    EXPECT_EQ(machineSubKeys(QString()), QStringList({"CLSID", "Ferrit.TFOWCtrl"}));
    EXPECT_TRUE(machineSubKeys(QStringLiteral("Ferrit.TFOWCtrl")).isEmpty());
    EXPECT_EQ(machineValue("Ferrit.TFOWCtrl", "Insertable"), QStringLiteral("kept"));
    EXPECT_EQ(machineSubKeys(kClassKey), QStringList{"Implemented Categories"});
    EXPECT_EQ(machineValue(kClassKey + "\\Implemented Categories\\{0DE86A52}", "@"),
              QStringLiteral("kept"));
    EXPECT_EQ(machineValue(otherClass + "\\InprocServer32", "@"), QStringLiteral("kept"));
    EXPECT_EQ(store_.value(RegistryRoot::CurrentUser, kClasses + kClassKey + "\\InprocServer32",
                           QStringLiteral("@")),
              QStringLiteral("kept"));
}

TEST_F(FerritRegistrationTest, UnregisteringAfterARegistrationLeavesNoTrace) {
    ASSERT_TRUE(store_.setValue(RegistryRoot::CurrentUser, QStringLiteral("SOFTWARE\\Tessaly"),
                                QStringLiteral("Day"), QStringLiteral("7")));
    const QByteArray before = stored();
    ASSERT_EQ(registerServer_(), 0);
    ASSERT_EQ(unregisterServer_(), 0);
    EXPECT_EQ(stored(), before);
    // Nothing registered: nothing to do, and no failure.
    EXPECT_EQ(unregisterServer_(), 0);
    EXPECT_EQ(stored(), before);
}

TEST_F(FerritRegistrationTest, AStoreThatCannotBeWrittenFailsTheRegistration) {
    // The store's folder cannot be made below a plain file.
    const QString blocker = dir_.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    setConfigFolder(blocker + QStringLiteral("/config"));
    EXPECT_EQ(registerServer_(), static_cast<std::int32_t>(0x80040201u));
    EXPECT_FALSE(QFileInfo::exists(blocker + QStringLiteral("/config/tessaly/registry.ini")));
}

}  // namespace
