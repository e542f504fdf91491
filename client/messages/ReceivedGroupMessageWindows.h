#pragma once
// The reading windows of received group messages as the main frame opens
// them: each a CRecvGroupMessageFrameWnd on its message file. The program
// installs the one instance among the frame's collaborators.
//
// User-interface thread only.

#include "client/mainwnd/GroupMessageWindows.h"

class ReceivedGroupMessageWindows final : public GroupMessageWindows {
public:
    static ReceivedGroupMessageWindows& Instance();

    ReceivedGroupMessageWindow* CreateReceived(const QString& path) override;
};
