#pragma once
// The reading windows of received group messages, which belong to the
// note and group-message family of the client. The main frame hands them
// a group message the server delivered once it is stored whole in its file.
//
// Threads: user-interface thread only.

#include <QString>

class GroupMessageWindows {
public:
    virtual ~GroupMessageWindows() = default;

    // Opens the reading window on a received group-message file; a missing
    // or unreadable file opens nothing.
    virtual void OpenReceived(const QString& path) = 0;
};
