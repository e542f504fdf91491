#pragma once
// The class registration of the transfer-progress control: the keys and
// values that tell a container which library serves the control's class, as
// they stand under the machine's classes root, and writing or removing them
// in a registry store. The library's registration entry points call these
// with their own file path.

#include <optional>
#include <vector>

#include <QString>

namespace platform {
class RegistryStore;
}

// Where class registrations live in the machine root.
inline constexpr const char* kClassesRootKey = "SOFTWARE\\Classes";

inline constexpr const char* kFerritAppId = "{5D30F28D-AF2F-4029-825D-FF36BF59BF61}";
inline constexpr const char* kFerritTypeLibId = "{C5224FEE-3F95-4FB0-AC7E-A71D9567BDEE}";
inline constexpr const char* kTfowCtrlProgId = "Ferrit.TFOWCtrl.1";
inline constexpr const char* kTfowCtrlIndependentProgId = "Ferrit.TFOWCtrl";

// One value of the registration (or, with no name, a key that holds no value
// of its own), its key given below the classes root.
struct FerritRegistryEntry {
    QString keyPath;
    std::optional<QString> name;  // the unnamed value as kRegistryDefaultValueName
    QString value;
};

// Every entry, parents before the keys below them; libraryPath is the file
// that serves the class.
std::vector<FerritRegistryEntry> TfowCtrlRegistryEntries(const QString& libraryPath);

// Writes every entry; false when the store refused one (the entries written
// before it stay).
bool RegisterTfowCtrl(const platform::RegistryStore& store, const QString& libraryPath);

// Removes the values the registration writes, then each of its keys that is
// left with neither a value nor a key below it; values and keys that others
// put there stay. False when the store refused a change.
bool UnregisterTfowCtrl(const platform::RegistryStore& store);
