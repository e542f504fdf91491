#include "platform/rtf/RtfReader.h"

#include "platform/rtf/RtfReadSession.h"
#include "platform/rtf/RtfTokenizer.h"

namespace platform {
namespace {

// The deepest nesting of the text's groups, stopping early once it passes
// `limit`. \bin data and escaped braces do not count.
int groupDepth(QByteArrayView input, int limit) {
    rtf::RtfTokenizer tokenizer(input);
    int depth = 0;
    int deepest = 0;
    for (rtf::Token token = tokenizer.next(); token.kind != rtf::TokenKind::End;
         token = tokenizer.next()) {
        if (token.kind == rtf::TokenKind::GroupOpen) {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit)
                break;
        } else if (token.kind == rtf::TokenKind::GroupClose) {
            if (--depth == 0)
                break;
        }
    }
    return deepest;
}

}  // namespace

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
    if (groupDepth(rtf, limits_.maxGroupDepth) > limits_.maxGroupDepth) {
        result.errorText = QStringLiteral("The RTF text nests its groups deeper than %1.")
                               .arg(limits_.maxGroupDepth);
        return result;
    }
    if (cursor.isNull() || !cursor.document()) {
        result.errorText = QStringLiteral("There is no document to read the RTF text into.");
        return result;
    }
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    rtf::RtfReadSession session(limits_, cursor);
    result.picturesDropped = session.run(rtf);
    cursor.endEditBlock();
    result.ok = true;
    return result;
}

}  // namespace platform
