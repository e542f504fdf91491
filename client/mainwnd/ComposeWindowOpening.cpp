#include "client/mainwnd/ComposeWindowOpening.h"

#include "core/CIniReader.h"
#include "core/CLogFile.h"
#include "core/ClientSettings.h"
#include "platform/Prompt.h"
#include "skin/SkinErrorBox.h"

namespace {

using Kind = ComposeWindow::Kind;

struct PlacementKeys {
    const char* section;
    const char* left;
    const char* top;
    const char* right;
    const char* bottom;
};

PlacementKeys PlacementKeysOf(Kind kind) {
    switch (kind) {
        case Kind::Note:
            return {"MessageInfo", "SEND_MESSAGE_LEFT", "SEND_MESSAGE_TOP", "SEND_MESSAGE_RIGHT",
                    "SEND_MESSAGE_BOTTOM"};
        case Kind::File:
            return {"FileInfo", "SEND_FILE_LEFT", "SEND_FILE_TOP", "SEND_FILE_RIGHT",
                    "SEND_FILE_BOTTOM"};
        case Kind::GroupMessage:
            break;
    }
    return {"GroupMessageInfo", "SEND_GROUP_MESSAGE_LEFT", "SEND_GROUP_MESSAGE_TOP",
            "SEND_GROUP_MESSAGE_RIGHT", "SEND_GROUP_MESSAGE_BOTTOM"};
}

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

StoredWindowRect ReadComposeWindowRect(const QString& configFilePath, Kind kind) {
    const PlacementKeys keys = PlacementKeysOf(kind);
    return ReadStoredWindowRect(CIniReader(configFilePath), Utf8(keys.section), Utf8(keys.left),
                                Utf8(keys.top), Utf8(keys.right), Utf8(keys.bottom));
}

QString ConfiguredSkinName(const QString& configFilePath) {
    return SkinNameSetting(CIniReader(configFilePath));
}

ComposeWindow* OpenComposeWindow(ComposeWindowFactory* factory, const QString& configFilePath,
                                 QObject* promptOwner, const ComposeWindowRequest& request) {
    if (factory == nullptr) {
        CLogFile::Instance().Write("[ ERROR ] no compose windows in this program.");
        return nullptr;
    }
    const QSize screen = PrimaryScreenSize();
    const StoredWindowRect stored = ReadComposeWindowRect(configFilePath, request.kind);

    ComposeWindow* window =
        factory->Create(request.kind, request.recipients, request.text, request.number);
    if (window == nullptr) {
        CLogFile::Instance().Write("[ ERROR ] the compose window was not made.");
        return nullptr;
    }
    QString errorText;
    if (!window->InitializeSkin(ConfiguredSkinName(configFilePath), errorText)) {
        ShowSkinErrorBox(promptOwner, errorText);
        // A half-made window takes no files and is nobody's to use.
        window->Close();
        return nullptr;
    }
    PlaceByStoredRect(*window, stored, screen);
    if (!request.forwardPath.isEmpty())
        window->SetForward(request.forwardPath);
    if (!request.files.isEmpty())
        window->AddFiles(request.files);
    window->Show();
    return window;
}
