#pragma once
// Reads the RTF that the editors of the suite and the Windows peers write
// into a rich-text document: plain and Korean text (code page 949 by the
// fonts' character sets and \ansicpg, and \uN), fonts, sizes, bold, italic,
// underline, strikeout, colours, alignment, paragraphs and pictures. Groups
// it does not know are skipped; an embedded object contributes only the
// picture of its result, never its data.
// Stateless between calls; one call runs on the thread that owns the
// document.

#include <QByteArray>
#include <QString>
#include <QTextCursor>

#include "platform/rtf/RtfLimits.h"

namespace platform {

struct RtfReadResult {
    bool ok = false;
    QString errorText;        // why the text was refused; empty when ok
    int picturesDropped = 0;  // pictures left out for their size or count
};

class RtfReader {
public:
    explicit RtfReader(RtfLimits limits = {});

    // Inserts the content at the cursor, replacing its selection. A text
    // larger, nested deeper or holding more paragraphs, runs or character
    // formats than the limits allow is refused and inserts nothing.
    RtfReadResult insert(const QByteArray& rtf, QTextCursor& cursor) const;

    // True when the bytes start like an RTF text ("{\rtf").
    static bool looksLikeRtf(const QByteArray& bytes);

private:
    RtfLimits limits_;
};

}  // namespace platform
