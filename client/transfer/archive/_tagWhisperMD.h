#pragma once
// The parsed record of a saved chat: the common record only. Its kind is
// that of a whisper backup for both chat extensions; the item object tells
// the two apart.
// Not thread-safe: owned by the item object that loaded it.

#include "client/transfer/archive/_tagMessengerData.h"

struct _tagWhisperMD : _tagMessengerData {};
