#pragma once
// Opens the window of a received file item as the file popup does when the
// files have arrived: made, skinned with the configured skin, placed where
// it last closed (centred when that place is out of sight), shown minimised
// without taking the focus, and flashing until the user's first touch.
// `popup` is told to close at that touch (null for none).
//
// User-interface thread only.

#include <QString>

#include "platform/WindowHandle.h"

class CRecvFileFrameWnd;

// The window, or null when it could not be made or skinned (the half-made
// window closes itself). A skin that fails is told in the skin box, or,
// when `skinError` is given, in it instead.
CRecvFileFrameWnd* OpenReceivedFileWindow(const QString& dataFilePath,
                                          platform::WindowHandle popup,
                                          QString* skinError = nullptr);
