#pragma once
// The progress control that shows the files of one in-chat offer inside the
// chat output: one entry per file, keyed by its sequence index. The control
// itself is an add-in; the chat view creates it and drives it, and every
// registry entry of the offer's files keeps a counted reference to it.
//
// Threads: the user-interface thread only.

#include <QString>

class ITFOWCtrl {
public:
    virtual ~ITFOWCtrl() = default;

    // `mode` 1 sending, 0 receiving; `description` lists the files as name,
    // size and sequence index joined by ":", the files joined by "::".
    virtual void Initialize(const QString& peerName, int mode, const QString& description) = 0;
    // The entry shows that it is transmitting, from 0 percent.
    virtual void StartTransmission(int sequenceIndex) = 0;
    virtual void UpdateTransmission(int sequenceIndex, int percent) = 0;
    // Done when `value` is 1, cancelled for any other value.
    virtual void TransmissionCompleted(int sequenceIndex, int value) = 0;
    virtual void Update(int sequenceIndex, const QString& newFileName) = 0;
};
