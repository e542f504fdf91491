#pragma once
// The windows and managers of other families of the client that the main
// frame and the main view call: chat frames, toast popups, the call and
// remote-control managers, the favourites page and the received
// group-message window, the compose windows, the group dialogs and the
// outside browser windows. The application creates them and hands their
// addresses to the frame, which passes them on to the view. A null member
// means that family is not available in this program: the action that needs
// it is logged and skipped, never faked.
//
// Threads: user-interface thread only. The pointed-to objects outlive the
// frame and the view.

class WhisperFrameFactory;
class PopupFactory;
class VoiceVideoCalls;
class RemoteControl;
class FavoritePage;
class GroupMessageWindows;
class ComposeWindowFactory;
class GroupDialogs;
class BrowserWindows;

struct ClientCollaborators {
    WhisperFrameFactory* whisperFrames = nullptr;
    PopupFactory* popups = nullptr;
    VoiceVideoCalls* calls = nullptr;
    RemoteControl* remoteControl = nullptr;
    FavoritePage* favoritePage = nullptr;
    GroupMessageWindows* groupMessageWindows = nullptr;
    ComposeWindowFactory* composeWindows = nullptr;
    GroupDialogs* groupDialogs = nullptr;
    BrowserWindows* browserWindows = nullptr;
};
