#include "core/CEnviromentInfo_.h"

#include <QMutex>

namespace {

struct ConfigPath {
    QMutex lock;
    QString path;
};

ConfigPath& configPath() {
    static ConfigPath holder;
    return holder;
}

}  // namespace

QString CEnviromentInfo_::GetConfigFilePath() {
    ConfigPath& holder = configPath();
    QMutexLocker locker(&holder.lock);
    return holder.path;
}

void CEnviromentInfo_::SetConfigFilePath(const QString& path) {
    ConfigPath& holder = configPath();
    QMutexLocker locker(&holder.lock);
    holder.path = path;
}
