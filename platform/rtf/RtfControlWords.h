#pragma once
// The control words the reader acts on, looked up once per word.
// The table is built once; thread-safe.

#include <optional>

#include "platform/rtf/RtfTokenizer.h"

namespace platform::rtf {

enum class Word {
    // Destinations.
    Fonttbl,
    Colortbl,
    SkippedDestination,
    Field,
    Fldinst,
    Fldrslt,
    Pict,
    Object,
    Result,
    Shppict,
    Pn,
    PnLevelBullet,
    PnLevelBody,
    PnDecimal,
    PnNumbering,
    // Document.
    Ansicpg,
    Deff,
    Uc,
    U,
    // Characters.
    Plain,
    Loch,
    Hich,
    Dbch,
    Af,
    Afs,
    Ab,
    Ai,
    F,
    Fs,
    B,
    I,
    Ul,
    UlStyle,
    Ulnone,
    Strike,
    Cf,
    Cb,
    Highlight,
    Super,
    Sub,
    Nosupersub,
    V,
    Fcharset,
    Red,
    Green,
    Blue,
    // Paragraphs.
    Par,
    Line,
    Tab,
    Pard,
    Ql,
    Qc,
    Qr,
    Qj,
    Li,
    Fi,
    Ri,
    Cell,
    Row,
    // Characters by name.
    Emdash,
    Endash,
    Bullet,
    Lquote,
    Rquote,
    Ldblquote,
    Rdblquote,
    Emspace,
    Enspace,
    Qmspace,
    // Pictures.
    Pngblip,
    Jpegblip,
    Dibitmap,
    Wbitmap,
    Wmetafile,
    Emfblip,
    OtherPicture,
    Picw,
    Pich,
    Picwgoal,
    Pichgoal,
    Picscalex,
    Picscaley,
    Wbmbitspixel,
    Wbmwidthbytes,
};

// The table's word of that name; null for a word the reader does not know.
const Word* findWord(QByteArrayView name);

// Inline, so that the optional stays in registers: returned from a call, it
// is written to memory a part at a time and read back whole, which stalls.
inline std::optional<Word> lookUpWord(const Token& token) {
    const Word* word = findWord(token.name);
    return word == nullptr ? std::nullopt : std::optional<Word>(*word);
}

}  // namespace platform::rtf
