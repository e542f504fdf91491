#pragma once
// Where a test keeps a grabbed picture for a look: beside the test program
// when its build folder may be written; otherwise in the temporary folder
// (the unprivileged run only reads the build, and gives its user a
// temporary folder of its own that it removes afterwards).

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace test {

inline QString PicturePath(const QString& buildFolder, const QString& name) {
    const QString folder = QFileInfo(buildFolder).isWritable() ? buildFolder : QDir::tempPath();
    return QDir(folder).filePath(name);
}

}  // namespace test
