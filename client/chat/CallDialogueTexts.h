#pragma once
// The texts a chat writes around voice and video calls: why a new request is
// refused, the failures the call threads report, why the peer refused a
// request, and the pairs of texts that differ only by the medium. Pure
// tables, so that every text can be checked without a chat window.
//
// "%s" in a text stands for a user's display name (or an answer word);
// FillIn puts the values in from left to right.
//
// Any thread.

#include <QString>
#include <QStringList>

namespace calls {

enum class CallMedium { Video, Voice };

// The link kinds a chat holds; the refusal of some states depends on them.
struct HeldCallLinks {
    bool myVideo = false;        // kind 1
    bool myVoice = false;        // kind 2
    bool incomingVideo = false;  // kind 3
    bool incomingVoice = false;  // kind 4
};

// The refusal of a new request for `medium` while the manager is in `state`
// (1 to 6); `sameWindow` when the manager's chat is this chat. "" for any
// other state.
QString RequestRefusalText(int state, CallMedium medium, bool sameWindow,
                           const HeldCallLinks& links);

// The text of a failure code (1 to 17) of the call threads; "" for any other.
QString CallFailureText(long long code);

// The text when the peer refused my request with a non-empty reason (the
// peer's call state "1" to "6" or its device status "12"/"13"); a reason
// that is none of these gives the plain refusal of the medium.
QString PeerRefusalText(const QString& reason, CallMedium medium);

// Texts that differ only by the medium.
struct CallTexts {
    QString oneToOneOnly;
    QString devicesClosing;
    QString requesting;  // name, "취소"
    QString unavailable;
    QString requested;  // name, "수락", "거절"
    QString started;    // name
    QString iCancelled;
    QString iRefused;
    QString peerRefused;    // name
    QString peerCancelled;  // name
    QString peerEnded;      // name
    QString peerEndedNoName;
    QString requesterCancelled;  // no name
    QString requesteeRefused;    // no name
    QString iEnded;              // name
    QString iEndedNoName;
};
const CallTexts& TextsFor(CallMedium medium);

// `pattern` with each "%s" replaced, in order, by the next of `values`; a
// "%s" without a value is left out. Values are taken as they are (a name
// holding "%s" or "%1" stays text).
QString FillIn(const QString& pattern, const QStringList& values);

}  // namespace calls
