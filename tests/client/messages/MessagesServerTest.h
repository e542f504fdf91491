#pragma once
// The bed of the send engine's tests against the local messenger server:
// the chat tests' bed (a program folder in a temporary one with its
// settings file and message-data folder, the sample organisation served on
// loopback, a main view, a scripted prompt, the manual clock, and kimmj
// logged in through the login page's controller), with the packets the
// engine sent read back whole.

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include "tests/client/chat/ChatTestSupport.h"

namespace messagestest {

using chattest::kWaitMs;
using chattest::text;

// Users of the sample: jungdh online, leesy offline.
inline const QString kOnlineId = chattest::kOnlinePeerId;
inline const QString kOfflineId = chattest::kPeerId;

class MessagesServerTest : public chattest::ChatServerTest {
protected:
    // The whole packets of the commands the client sent since its login,
    // read once a marker sent now has arrived, so that "none" is seen as
    // none rather than as "not yet".
    QByteArrayList PacketsUpToNow(const QByteArrayList& commands) {
        if (SentBeforeMarker(0) == "no marker")
            return {"no marker"};
        return server->packetsReceived(session, commands);
    }
};

}  // namespace messagestest
