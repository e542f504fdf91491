#include "core/CRegistry.h"

#include "platform/RegistryStore.h"

namespace {

const QString kClientKey = QStringLiteral("SOFTWARE\\Tessaly");
constexpr auto kClientRoot = platform::RegistryRoot::CurrentUser;

}  // namespace

QString CRegistry::GetValue(const QString& name) {
    return platform::RegistryStore::user().value(kClientRoot, kClientKey, name).value_or(QString());
}

bool CRegistry::SetValue(const QString& name, const QString& text) {
    return platform::RegistryStore::user().setValue(kClientRoot, kClientKey, name, text);
}
