#include "platform/rtf/RtfControlWords.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::rtf {
namespace {

struct Entry {
    std::string_view name;
    Word word;
};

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

// The table's words in open addressing by a hash of their letters: a word
// is read for nearly every control of a text, and mostly found at the
// first slot it hashes to. Slot s holds a word's place in kWords plus one;
// 0 is an empty slot, which ends the search.
constexpr std::size_t kSlots = 512;  // a power of two, some three times the words
static_assert(std::size(kWords) * 3 <= kSlots);
static_assert(std::size(kWords) < 65535);

constexpr std::size_t slotOf(std::string_view name) {
    std::size_t hash = name.size();
    for (const char c : name)
        hash = hash * 31 + static_cast<unsigned char>(c);
    return hash & (kSlots - 1);
}

constexpr std::size_t nextSlot(std::size_t slot) {
    return (slot + 1) & (kSlots - 1);
}

constexpr std::array<std::uint16_t, kSlots> kSlotsOfWords = [] {
    std::array<std::uint16_t, kSlots> table{};
    for (std::size_t at = 0; at < std::size(kWords); ++at) {
        std::size_t slot = slotOf(kWords[at].name);
        while (table[slot] != 0)
            slot = nextSlot(slot);
        table[slot] = static_cast<std::uint16_t>(at + 1);
    }
    return table;
}();

constexpr bool inTableOnce(const Entry& entry) {
    return std::count_if(std::begin(kWords), std::end(kWords),
                         [&entry](const Entry& other) { return other.name == entry.name; }) == 1;
}
static_assert(std::all_of(std::begin(kWords), std::end(kWords), inTableOnce),
              "a word is in the table once");

// Words are a few letters long: compared in place, where a call to compare
// memory would cost more than the comparing.
bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

}  // namespace

const Word* findWord(QByteArrayView letters) {
    const std::string_view name(letters.data(), size_t(letters.size()));
    for (std::size_t slot = slotOf(name);; slot = nextSlot(slot)) {
        const std::uint16_t at = kSlotsOfWords[slot];
        if (at == 0)
            return nullptr;
        if (sameLetters(kWords[at - 1].name, name))
            return &kWords[at - 1].word;
    }
}

}  // namespace platform::rtf
