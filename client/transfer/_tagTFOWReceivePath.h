#pragma once
// The record of UM_WHISPER_DATA, valid during the call: the receiving
// socket of a file offered in a chat fills the first five fields; the chat
// that accepted the offer fills its view window, where the file goes, the
// size it offered and whether the user agreed to replace a file of that
// name.
//
// Threads: a plain value on the stack of the transfer socket thread, read
// and filled by the user-interface thread while that thread waits.

#include <cstdint>

#include <QString>

#include "platform/WindowHandle.h"

struct _tagTFOWReceivePath {
    std::uint32_t nTransferId = 0;
    QString strSenderId;
    QString strChatKey;
    int nFileNumber = -1;
    int nSequenceIndex = -1;
    platform::WindowHandle hWhisperWnd;
    QString strFolder;
    QString strFileName;
    // The size the offer announced: the sender may not send more.
    std::uint64_t nFileSize = 0;
    // The user was asked and agreed to replace what the name holds; else a
    // name taken while the file arrived is kept and the file takes a free one.
    bool bReplaceExisting = false;
};
