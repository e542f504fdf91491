#pragma once
// The process-wide queue of group-message attachment downloads from the
// relay server. (Declared here in full by its implementation; the transfer
// manager needs only CancelAllDownloads at login.)

class CGroupMessageManager {
public:
    static CGroupMessageManager& Instance();
    // Forgets the waiting downloads and cancels the running ones.
    void CancelAllDownloads();
};
