#include "client/chat/FerritLibrary.h"

#include <map>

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

// Loaded libraries by path, never unloaded (see the header).
DllGetClassObjectFunction ResolveClassFactory(const QString& path) {
    static std::map<QString, DllGetClassObjectFunction> factories;
    if (auto known = factories.find(path); known != factories.end())
        return known->second;
    if (!QFileInfo(path).isFile())
        return nullptr;
    auto* library = new QLibrary(path);
    if (!library->load()) {
        delete library;
        return nullptr;
    }
    auto factory =
        reinterpret_cast<DllGetClassObjectFunction>(library->resolve("DllGetClassObject"));
    if (factory == nullptr) {
        library->unload();
        delete library;
        return nullptr;
    }
    factories.emplace(path, factory);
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
