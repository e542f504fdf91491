#pragma once
// The nesting of an RTF text as the tokenizer itself sees it, token by token:
// what the reader's quick nesting check must agree with.

#include <algorithm>

#include <QByteArrayView>

#include "platform/rtf/RtfTokenizer.h"

namespace rtftest {

inline int tokenDepth(QByteArrayView input) {
    platform::rtf::RtfTokenizer tokenizer(input);
    int depth = 0;
    int deepest = 0;
    for (platform::rtf::Token token = tokenizer.next(); token.kind != platform::rtf::TokenKind::End;
         token = tokenizer.next()) {
        if (token.kind == platform::rtf::TokenKind::GroupOpen)
            deepest = std::max(deepest, ++depth);
        else if (token.kind == platform::rtf::TokenKind::GroupClose && --depth == 0)
            break;
    }
    return deepest;
}

}  // namespace rtftest
