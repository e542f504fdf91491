#pragma once
// The windows that receive server events, as the link recorded them when it
// started: the main frame and the views it owns. A plain value.

#include "platform/WindowHandle.h"

struct LinkWindows {
    platform::WindowHandle mainFrame;
    platform::WindowHandle mainView;
    platform::WindowHandle loginView;
    platform::WindowHandle myListTree;
    platform::WindowHandle groupListTree;
    platform::WindowHandle searchUserView;
};
