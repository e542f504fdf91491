#pragma once
// The per-user store of the values the programs keep under registry keys
// ("SOFTWARE\\Tessaly" and kin). One profile file holds them: a section per
// key ("HKEY_CURRENT_USER\\SOFTWARE\\Tessaly"), a line per value name; key
// paths and value names compare without regard to letter case, as in the
// registry. Machine-wide values live in the same per-user file under their
// own section, since a user's program has no machine-wide writable store.
// Thread-safe (every call goes to the file).

#include <optional>

#include <QString>
#include <QStringList>

namespace platform {

enum class RegistryRoot { CurrentUser, LocalMachine };

// The name under which a key's unnamed (default) value is kept, as registry
// exports write it.
inline const QString kRegistryDefaultValueName = QStringLiteral("@");

class RegistryStore {
public:
    explicit RegistryStore(QString filePath);

    // The process-wide store: Folders::configFolder() + "tessaly/registry.ini"
    // unless setUserStorePath() named another file.
    static RegistryStore& user();
    // Tests and the local demo keep their values apart; an empty path
    // restores the standard file.
    static void setUserStorePath(const QString& path);

    QString filePath() const;

    std::optional<QString> value(RegistryRoot root, const QString& keyPath,
                                 const QString& name) const;
    [[nodiscard]] bool setValue(RegistryRoot root, const QString& keyPath, const QString& name,
                                const QString& value) const;
    // The names of the keys right below keyPath (a key exists while the file
    // holds its section or a section below it), each once, in file order.
    QStringList subKeyNames(RegistryRoot root, const QString& keyPath) const;
    // True also when there was no such value.
    [[nodiscard]] bool removeValue(RegistryRoot root, const QString& keyPath,
                                   const QString& name) const;
    // A key that holds no value yet (as flag keys are); true also when the
    // key was there.
    [[nodiscard]] bool createKey(RegistryRoot root, const QString& keyPath) const;
    // The names of the key's own values, in file order (the unnamed value as
    // kRegistryDefaultValueName).
    QStringList valueNames(RegistryRoot root, const QString& keyPath) const;
    // Removes the key with its own values; keys below it stay, and keep the
    // key's name in being. True also when there was no such key.
    [[nodiscard]] bool removeKey(RegistryRoot root, const QString& keyPath) const;

private:
    struct FollowsUserPath {};
    explicit RegistryStore(FollowsUserPath);

    bool followsUserPath_ = false;
    QString filePath_;
};

}  // namespace platform
