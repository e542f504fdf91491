#pragma once
// Windows face names ("굴림", "돋움") stay as the files and peers name them;
// they are shown through the Korean faces installed here.

#include <QString>
#include <QStringList>

namespace platform {

// The face first, then the installed Korean faces as fallbacks.
QStringList withKoreanFallbacks(const QString& face);

}  // namespace platform
