#include "client/chat/WhisperIdList.h"

QStringList ReadWhisperIdList(QStringView text) {
    QStringList ids;
    QString id;
    const auto endId = [&] {
        if (!id.isEmpty())
            ids.append(id);
        id.clear();
    };
    for (const QChar c : text) {
        if (c == u' ')
            endId();
        else if (c != u'\t' && c != u'\f')
            id.append(c);
    }
    endId();
    return ids;
}
