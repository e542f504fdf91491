#pragma once
// What every transfer socket does with the text packets of its connection
// and how it ends.

#include <QStringList>

class IMDSocket {
public:
    virtual ~IMDSocket() = default;
    // Ends the transfer. Reasons: 0 an unexpected packet, a socket error or
    // a close before the end; 1 the other side answered "error" or a send
    // failed (a receiver: the sender closed or reset); 2 consent refused;
    // -1 cancelled, or a local failure already reported.
    virtual void Finish(bool bSuccess, int nReason) = 0;
    // One text packet, split at TABs.
    virtual void ProcessData(const QStringList& fields) = 0;
};
