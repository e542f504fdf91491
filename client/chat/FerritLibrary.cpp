#include "client/chat/FerritLibrary.h"

#include <map>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "addins/ferrit/FerritExports.h"

namespace {

QString& FolderOverride() {
    static QString folder;
    return folder;
}

// A library loaded for good, and its entry point.
struct LoadedLibrary {
    std::unique_ptr<QLibrary> library;
    DllGetClassObjectFunction factory = nullptr;
};

// Loaded libraries by path, never unloaded (see the header): the map keeps
// each QLibrary, whose end leaves its library loaded.
DllGetClassObjectFunction ResolveClassFactory(const QString& path) {
    static std::map<QString, LoadedLibrary> loaded;
    if (auto known = loaded.find(path); known != loaded.end())
        return known->second.factory;
    if (!QFileInfo(path).isFile())
        return nullptr;
    auto library = std::make_unique<QLibrary>(path);
    if (!library->load())
        return nullptr;
    auto factory =
        reinterpret_cast<DllGetClassObjectFunction>(library->resolve("DllGetClassObject"));
    if (factory == nullptr) {
        library->unload();
        return nullptr;
    }
    loaded.emplace(path, LoadedLibrary{std::move(library), factory});
    return factory;
}

}  // namespace

void FerritLibrary::SetFolder(const QString& folder) {
    FolderOverride() = folder;
}

QString FerritLibrary::Folder() {
    return FolderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : FolderOverride();
}

std::shared_ptr<ITFOWViewObject> FerritLibrary::CreateTfowControl() {
    const DllGetClassObjectFunction factory =
        ResolveClassFactory(QDir(Folder()).filePath(QString::fromLatin1(kFileName)));
    if (factory == nullptr)
        return nullptr;
    return std::shared_ptr<ITFOWViewObject>(factory(kTfowCtrlClassId));
}
