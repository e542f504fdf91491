#include "platform/rtf/RtfControlWords.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace platform::rtf {
namespace {

struct Entry {
    std::string_view name;
    Word word;
};

// A word is read for nearly every control of a text, so the table is
// looked up by the word's first letter, then its length, then its letters.
constexpr Entry kWords[] = {
    {"fonttbl", Word::Fonttbl},
    {"colortbl", Word::Colortbl},
    {"stylesheet", Word::SkippedDestination},
    {"info", Word::SkippedDestination},
    {"header", Word::SkippedDestination},
    {"headerl", Word::SkippedDestination},
    {"headerr", Word::SkippedDestination},
    {"headerf", Word::SkippedDestination},
    {"footer", Word::SkippedDestination},
    {"footerl", Word::SkippedDestination},
    {"footerr", Word::SkippedDestination},
    {"footerf", Word::SkippedDestination},
    {"listtable", Word::SkippedDestination},
    {"listoverridetable", Word::SkippedDestination},
    {"pntext", Word::SkippedDestination},
    {"listtext", Word::SkippedDestination},
    {"pntxta", Word::SkippedDestination},
    {"pntxtb", Word::SkippedDestination},
    {"pnseclvl", Word::SkippedDestination},
    {"footnote", Word::SkippedDestination},
    {"annotation", Word::SkippedDestination},
    {"nonshppict", Word::SkippedDestination},
    {"objdata", Word::SkippedDestination},
    {"objclass", Word::SkippedDestination},
    {"objname", Word::SkippedDestination},
    {"txe", Word::SkippedDestination},
    {"xe", Word::SkippedDestination},
    {"tc", Word::SkippedDestination},
    {"ftnsep", Word::SkippedDestination},
    {"ftnsepc", Word::SkippedDestination},
    {"ftncn", Word::SkippedDestination},
    {"aftnsep", Word::SkippedDestination},
    {"aftnsepc", Word::SkippedDestination},
    {"aftncn", Word::SkippedDestination},
    {"revtbl", Word::SkippedDestination},
    {"rsidtbl", Word::SkippedDestination},
    {"do", Word::SkippedDestination},
    {"generator", Word::SkippedDestination},
    {"field", Word::Field},
    {"fldinst", Word::Fldinst},
    {"fldrslt", Word::Fldrslt},
    {"pict", Word::Pict},
    {"object", Word::Object},
    {"result", Word::Result},
    {"shppict", Word::Shppict},
    {"pn", Word::Pn},
    {"pnlvlblt", Word::PnLevelBullet},
    {"pnlvlbody", Word::PnLevelBody},
    {"pndec", Word::PnDecimal},
    {"pnucltr", Word::PnNumbering},
    {"pnlcltr", Word::PnNumbering},
    {"pnucrm", Word::PnNumbering},
    {"pnlcrm", Word::PnNumbering},
    {"ansicpg", Word::Ansicpg},
    {"deff", Word::Deff},
    {"uc", Word::Uc},
    {"u", Word::U},
    {"plain", Word::Plain},
    {"loch", Word::Loch},
    {"hich", Word::Hich},
    {"rtlch", Word::Loch},
    {"ltrch", Word::Loch},
    {"dbch", Word::Dbch},
    {"af", Word::Af},
    {"afs", Word::Afs},
    {"ab", Word::Ab},
    {"ai", Word::Ai},
    {"f", Word::F},
    {"fs", Word::Fs},
    {"b", Word::B},
    {"i", Word::I},
    {"ul", Word::Ul},
    {"uld", Word::UlStyle},
    {"uldash", Word::UlStyle},
    {"uldashd", Word::UlStyle},
    {"uldashdd", Word::UlStyle},
    {"uldb", Word::UlStyle},
    {"ulth", Word::UlStyle},
    {"ulw", Word::UlStyle},
    {"ulwave", Word::UlStyle},
    {"ulhwave", Word::UlStyle},
    {"ululdbwave", Word::UlStyle},
    {"ulthd", Word::UlStyle},
    {"ulthdash", Word::UlStyle},
    {"ulldash", Word::UlStyle},
    {"ulnone", Word::Ulnone},
    {"strike", Word::Strike},
    {"striked", Word::Strike},
    {"cf", Word::Cf},
    {"cb", Word::Cb},
    {"highlight", Word::Highlight},
    {"super", Word::Super},
    {"sub", Word::Sub},
    {"nosupersub", Word::Nosupersub},
    {"v", Word::V},
    {"fcharset", Word::Fcharset},
    {"red", Word::Red},
    {"green", Word::Green},
    {"blue", Word::Blue},
    {"par", Word::Par},
    {"line", Word::Line},
    {"tab", Word::Tab},
    {"pard", Word::Pard},
    {"ql", Word::Ql},
    {"qc", Word::Qc},
    {"qr", Word::Qr},
    {"qj", Word::Qj},
    {"li", Word::Li},
    {"lin", Word::Li},
    {"fi", Word::Fi},
    {"ri", Word::Ri},
    {"rin", Word::Ri},
    {"cell", Word::Cell},
    {"row", Word::Row},
    {"emdash", Word::Emdash},
    {"endash", Word::Endash},
    {"bullet", Word::Bullet},
    {"lquote", Word::Lquote},
    {"rquote", Word::Rquote},
    {"ldblquote", Word::Ldblquote},
    {"rdblquote", Word::Rdblquote},
    {"emspace", Word::Emspace},
    {"enspace", Word::Enspace},
    {"qmspace", Word::Qmspace},
    {"pngblip", Word::Pngblip},
    {"jpegblip", Word::Jpegblip},
    {"dibitmap", Word::Dibitmap},
    {"wbitmap", Word::Wbitmap},
    {"wmetafile", Word::Wmetafile},
    {"emfblip", Word::Emfblip},
    {"macpict", Word::OtherPicture},
    {"pmmetafile", Word::OtherPicture},
    {"picw", Word::Picw},
    {"pich", Word::Pich},
    {"picwgoal", Word::Picwgoal},
    {"pichgoal", Word::Pichgoal},
    {"picscalex", Word::Picscalex},
    {"picscaley", Word::Picscaley},
    {"wbmbitspixel", Word::Wbmbitspixel},
    {"wbmwidthbytes", Word::Wbmwidthbytes},
};

constexpr bool lowercaseLetters(std::string_view name) {
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}
static_assert(std::all_of(std::begin(kWords), std::end(kWords),
                          [](const Entry& entry) { return lowercaseLetters(entry.name); }));

// The table's words ordered by first letter, then length, then letters;
// `from[l]` is where the words that start with letter l begin.
struct Index {
    std::array<Entry, std::size(kWords)> ordered{};
    std::array<unsigned char, 27> from{};
};

constexpr bool before(const Entry& a, const Entry& b) {
    if (a.name[0] != b.name[0])
        return a.name[0] < b.name[0];
    if (a.name.size() != b.name.size())
        return a.name.size() < b.name.size();
    return a.name < b.name;
}

constexpr Index kIndex = [] {
    Index index;
    std::copy(std::begin(kWords), std::end(kWords), index.ordered.begin());
    std::sort(index.ordered.begin(), index.ordered.end(), before);
    std::size_t at = 0;
    for (int letter = 0; letter < 26; ++letter) {
        index.from[std::size_t(letter)] = static_cast<unsigned char>(at);
        while (at < index.ordered.size() && index.ordered[at].name[0] == 'a' + letter)
            ++at;
    }
    index.from[26] = static_cast<unsigned char>(at);
    return index;
}();
static_assert(std::size(kWords) < 256);
static_assert(std::adjacent_find(kIndex.ordered.begin(), kIndex.ordered.end(),
                                 [](const Entry& a, const Entry& b) { return a.name == b.name; }) ==
                  kIndex.ordered.end(),
              "a word is in the table once");

}  // namespace

std::optional<Word> lookUpWord(const Token& token) {
    const std::string_view name(token.name.data(), size_t(token.name.size()));
    if (name.empty() || name[0] < 'a' || name[0] > 'z')
        return std::nullopt;
    const auto letter = std::size_t(name[0] - 'a');
    const Entry* const first = kIndex.ordered.data() + kIndex.from[letter];
    const Entry* const last = kIndex.ordered.data() + kIndex.from[letter + 1];
    const Entry probe{name, Word::Fonttbl};
    const Entry* const found = std::lower_bound(first, last, probe, before);
    if (found == last || found->name != name)
        return std::nullopt;
    return found->word;
}

}  // namespace platform::rtf
