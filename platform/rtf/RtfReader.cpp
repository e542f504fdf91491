#include "platform/rtf/RtfReader.h"

#include "platform/rtf/RtfReadSession.h"
#include "platform/rtf/RtfTokenizer.h"

namespace platform {

RtfReader::RtfReader(RtfLimits limits) : limits_(limits) {}

bool RtfReader::looksLikeRtf(const QByteArray& bytes) {
    return bytes.startsWith("{\\rtf");
}

RtfReadResult RtfReader::insert(const QByteArray& rtf, QTextCursor& cursor) const {
    RtfReadResult result;
    if (rtf.size() > limits_.maxInputBytes) {
        result.errorText =
            QStringLiteral("The RTF text is larger than %1 bytes.").arg(limits_.maxInputBytes);
        return result;
    }
    if (!looksLikeRtf(rtf)) {
        result.errorText = QStringLiteral("The text is not RTF: it does not start with {\\rtf.");
        return result;
    }
    if (!rtf::RtfTokenizer::nestsWithin(rtf, limits_.maxGroupDepth)) {
        result.errorText = QStringLiteral("The RTF text nests its groups deeper than %1.")
                               .arg(limits_.maxGroupDepth);
        return result;
    }
    if (cursor.isNull() || !cursor.document()) {
        result.errorText = QStringLiteral("There is no document to read the RTF text into.");
        return result;
    }
    // Read whole before anything is written, so that a text past the limits
    // is refused with the document as it was, and costs no more than
    // reading up to them.
    rtf::RtfContent content;
    rtf::RtfReadSession session(limits_, content);
    const int picturesDropped = session.run(rtf);
    result.errorText = session.counted().refusal();
    if (!result.errorText.isEmpty())
        return result;
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    content.writeAt(cursor);
    cursor.endEditBlock();
    result.picturesDropped = picturesDropped;
    result.ok = true;
    return result;
}

}  // namespace platform
