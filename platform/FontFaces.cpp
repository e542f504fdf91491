#include "platform/FontFaces.h"

namespace platform {

QStringList withKoreanFallbacks(const QString& face) {
    QStringList families{face};
    families << QStringLiteral("Noto Sans CJK KR") << QStringLiteral("NanumGothic");
    return families;
}

}  // namespace platform
