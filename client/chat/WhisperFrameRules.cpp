#include "client/chat/WhisperFrameRules.h"

#include "core/CIniWriter.h"

namespace whisperframe {

QString MakeWhisperTitle(const QStringList& participantIds, const QString& ownId,
                         const std::function<QString(const QString&)>& labelOf,
                         const QString& currentTitle, int maxNames) {
    QString title;
    bool first = true;
    for (qsizetype index = 0; index < participantIds.size(); ++index) {
        if (index >= maxNames) {
            title += QString::fromLatin1(kMoreNames);
            break;
        }
        const QString& id = participantIds.at(index);
        if (id == ownId)
            continue;
        if (!first)
            title += QStringLiteral(", ");
        first = false;
        title += labelOf(id);
    }
    if (title.isEmpty())
        return currentTitle.isEmpty() ? QString::fromUtf8(kDefaultTitle) : currentTitle;
    const char* suffix = title.contains(u',') ? kManyOthersSuffix : kOneOtherSuffix;
    return title + QString::fromUtf8(suffix);
}

void WriteWhisperPlacement(const CIniWriter& settings, const QRect& windowOnScreen,
                           bool maximized) {
    const QString section = QString::fromLatin1(kPlacementSection);
    settings.WriteBool(section, QString::fromLatin1(kMaximizedKey), maximized);
    if (maximized)
        return;
    settings.WriteInt(section, QString::fromLatin1(kLeftKey), windowOnScreen.left());
    settings.WriteInt(section, QString::fromLatin1(kTopKey), windowOnScreen.top());
    settings.WriteInt(section, QString::fromLatin1(kRightKey),
                      windowOnScreen.left() + windowOnScreen.width());
    settings.WriteInt(section, QString::fromLatin1(kBottomKey),
                      windowOnScreen.top() + windowOnScreen.height());
}

QPoint EmoticonPickerTopLeft(const QRect& clientOnScreen, const QSize& pickerSize) {
    const int clientBottom = clientOnScreen.top() + clientOnScreen.height();
    return QPoint(clientOnScreen.left() - pickerSize.width(), clientBottom - pickerSize.height());
}

}  // namespace whisperframe
