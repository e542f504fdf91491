#pragma once
// The scriptable behaviour of one connection of the relay double.
// A plain value.

#include <functional>

#include "tests/servers/messenger/WriteSplit.h"

namespace relayserver {

using messengerserver::WriteSplit;

inline constexpr int kDefaultQuietMs = 100;
inline constexpr int kDefaultPieceSize = 1024;

struct RelaySettings {
    WriteSplit split;
    // Records what comes and neither answers nor passes anything on.
    bool silent = false;
    // Whether openers must begin with the HTTP request line (clients send it
    // on ports 80 and 8080): one that lacks it, or carries it when it is not
    // expected, is refused.
    bool httpPrefixExpected = false;
    // "ok\t<text received>\f" instead of "ok\f" while a note or file batch
    // is being kept.
    bool okWithCount = false;
    // How long the client must be quiet before an opener without an end
    // mark, or an attachment upload that ends with "finish\f", is taken as
    // complete.
    int quietMs = kDefaultQuietMs;
    // The pieces of an attachment download, one per acknowledgement.
    int pieceSize = kDefaultPieceSize;
    // When not negative: the relay closes once it has sent this many bytes of
    // an item it hands out (an attachment or a kept item, after the header).
    qint64 dataCut = -1;
};

using SettingsEdit = std::function<void(RelaySettings&)>;

}  // namespace relayserver
