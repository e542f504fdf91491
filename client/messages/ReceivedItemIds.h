#pragma once
// The command and control numbers every received-item view (a note, a file,
// a group message) answers to and its skins name: the buttons and menu
// entries for the sender and the files, and the labels, body and file list.

struct ReceivedItemIds {
    // Commands.
    static constexpr int kCommandReply = 21011;
    static constexpr int kCommandSave = 21015;
    static constexpr int kCommandRun = 21016;
    static constexpr int kCommandDelete = 21070;
    static constexpr int kCommandChat = 21081;
    static constexpr int kCommandRunSelected = 32777;
    static constexpr int kCommandSelectAll = 32779;
    static constexpr int kCommandSaveSelected = 32780;
    // Controls.
    static constexpr int kSentTimeLabelId = 21012;
    static constexpr int kSenderLabelId = 21013;
    static constexpr int kBodyId = 21101;
    static constexpr int kFileListId = 21103;
};
