#include "client/messages/ReceivedNoteWindow.h"

#include "client/mainwnd/StoredWindowRect.h"
#include "client/messages/CRecvMessageFrameWnd.h"
#include "core/CLogFile.h"
#include "core/ClientSettings.h"
#include "skin/SkinErrorBox.h"

CRecvMessageFrameWnd* OpenReceivedNoteWindow(const QString& dataFilePath,
                                             platform::WindowHandle popup,
                                             QString* skinError) {
    auto* frame = new CRecvMessageFrameWnd(dataFilePath, popup);
    if (!frame->Create()) {
        CLogFile::Instance().WriteText(
            QStringLiteral("[ ERROR ] OpenReceivedNoteWindow() - the window was not made: %1")
                .arg(dataFilePath));
        delete frame;
        return nullptr;
    }
    QString errorText;
    if (!frame->InitializeSkin(SkinNameSetting(ClientSettingsReader()), errorText, nullptr,
                               false)) {
        if (skinError)
            *skinError = errorText;
        else
            ShowSkinErrorBox(nullptr, errorText);
        return nullptr;
    }
    const StoredWindowRect stored = ReadStoredWindowRect(
        ClientSettingsReader(), QStringLiteral("MessageInfo"), QStringLiteral("RECV_MESSAGE_LEFT"),
        QStringLiteral("RECV_MESSAGE_TOP"), QStringLiteral("RECV_MESSAGE_RIGHT"),
        QStringLiteral("RECV_MESSAGE_BOTTOM"));
    const QSize screen = PrimaryScreenSize();
    QRect place = stored.ToRect();
    if (IsStoredWindowRectOffScreen(stored, screen)) {
        place.setSize(frame->size());
        place.moveCenter(QRect(QPoint(0, 0), screen).center());
    }
    frame->setGeometry(place);
    frame->setAttribute(Qt::WA_ShowWithoutActivating);
    frame->showMinimized();
    return frame;
}
