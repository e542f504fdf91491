// The control words the reader knows, found by their letters exactly: a
// word's prefix, a longer word, other letter cases and words it does not
// know are none of them.
#include <optional>

#include <gtest/gtest.h>

#include "platform/rtf/RtfControlWords.h"
#include "platform/rtf/RtfTokenizer.h"

namespace platform::rtf {
namespace {

std::optional<Word> lookUp(const char* name) {
    Token token;
    token.kind = TokenKind::ControlWord;
    token.name = QByteArrayView(name);
    return lookUpWord(token);
}

TEST(RtfControlWordsTest, WordsAreFoundByTheirLettersOnly) {
    struct Case {
        const char* name;
        std::optional<Word> word;
    } const cases[] = {
        {"par", Word::Par},
        {"pard", Word::Pard},
        {"li", Word::Li},
        {"f", Word::F},
        {"fs", Word::Fs},
        {"b", Word::B},
        {"u", Word::U},
        {"uc", Word::Uc},
        {"ul", Word::Ul},
        {"ululdbwave", Word::UlStyle},
        {"do", Word::SkippedDestination},
        {"stylesheet", Word::SkippedDestination},
        {"fonttbl", Word::Fonttbl},
        {"pict", Word::Pict},
        {"wbmwidthbytes", Word::Wbmwidthbytes},
        // None of the table's.
        {"", std::nullopt},
        {"pa", std::nullopt},
        {"pardx", std::nullopt},
        {"PARD", std::nullopt},
        {"Par", std::nullopt},
        {"ululdbwav", std::nullopt},
        {"lang", std::nullopt},
        {"viewkind", std::nullopt},
        {"zz", std::nullopt},
        {"abcdefghijklmnopqrstuvwxyzabcdef", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lookUp(c.name), c.word);
    }
}

}  // namespace
}  // namespace platform::rtf
