#include "platform/rtf/RtfTables.h"

#include <algorithm>
#include <utility>

#include "platform/FontFaces.h"
#include "platform/rtf/RtfCodePage.h"

namespace platform::rtf {
namespace {

constexpr qsizetype kMaxFaceNameLength = 256;

// Where the entry of a font number is or would go in a table by number.
template <typename Fonts>
auto firstFontFrom(Fonts& fonts, int index) {
    return std::lower_bound(fonts.begin(), fonts.end(), index,
                            [](const auto& font, int number) { return font.index < number; });
}

// The families of a face; texts of a conversation name the same face over
// and over, so the last one is kept for the thread.
QStringList familiesOf(const QString& face) {
    thread_local QString lastFace;
    thread_local QStringList lastFamilies;
    if (lastFamilies.isEmpty() || face != lastFace) {
        lastFamilies = withKoreanFallbacks(face);
        lastFace = face;
    }
    return lastFamilies;
}

}  // namespace

void RtfTables::setAnsiCodePage(int codePage) {
    ansiCodePage_ = supportedCodePage(codePage);
    ++generation_;
}

void RtfTables::setDefaultFont(int font) {
    defaultFont_ = font;
    ++generation_;
}

void RtfTables::beginFont(int index) {
    if (fontOpen())
        endFont();
    fontIndex_ = index;
    fontCharset_ = kCharsetDefault;
}

void RtfTables::setFontCharset(int charset) {
    fontCharset_ = charset;
}

void RtfTables::fontText(QByteArrayView bytes) {
    for (const char c : bytes) {
        if (c == ';') {
            endFont();
            continue;
        }
        if (fontBytes_.size() + fontFace_.size() < kMaxFaceNameLength)
            fontBytes_.append(c);
    }
}

void RtfTables::fontCharacter(QChar character) {
    decodeFontBytes();
    if (fontFace_.size() < kMaxFaceNameLength)
        fontFace_.append(character);
}

void RtfTables::decodeFontBytes() {
    fontFace_.append(decodeCodePage(fontBytes_, codePageForCharset(fontCharset_, ansiCodePage_)));
    fontBytes_.clear();
}

void RtfTables::endFont() {
    decodeFontBytes();
    const int index = fontIndex_;
    const QString face = fontFace_.trimmed();
    fontIndex_ = -1;
    fontFace_.clear();
    if (index < 0)
        return;
    const auto at = firstFontFrom(fonts_, index);
    const bool known = at != fonts_.end() && at->index == index;
    if (!known && qsizetype(fonts_.size()) >= limits_.maxFontEntries)
        return;
    Font font{index, face.isEmpty() ? QStringList() : familiesOf(face), fontCharset_};
    if (known)
        *at = std::move(font);
    else
        fonts_.insert(at, std::move(font));
    ++generation_;
}

void RtfTables::beginColors() {
    colors_.clear();
    red_ = green_ = blue_ = 0;
    colorGiven_ = false;
    ++generation_;
}

void RtfTables::setRed(int value) {
    red_ = std::clamp(value, 0, 255);
    colorGiven_ = true;
}

void RtfTables::setGreen(int value) {
    green_ = std::clamp(value, 0, 255);
    colorGiven_ = true;
}

void RtfTables::setBlue(int value) {
    blue_ = std::clamp(value, 0, 255);
    colorGiven_ = true;
}

void RtfTables::colorText(QByteArrayView bytes) {
    for (const char c : bytes) {
        if (c != ';')
            continue;
        if (colors_.size() < limits_.maxColorEntries) {
            colors_.append(colorGiven_ ? std::optional<QColor>(QColor(red_, green_, blue_))
                                       : std::nullopt);
            ++generation_;
        }
        red_ = green_ = blue_ = 0;
        colorGiven_ = false;
    }
}

const RtfTables::Font* RtfTables::fontEntry(int index) const {
    const auto at = firstFontFrom(fonts_, index);
    return at != fonts_.end() && at->index == index ? &*at : nullptr;
}

QStringList RtfTables::families(int font) const {
    const Font* entry = fontEntry(font);
    return entry == nullptr ? QStringList() : entry->families;
}

int RtfTables::codePage(int font) const {
    const Font* entry = fontEntry(font);
    return codePageForCharset(entry == nullptr ? kCharsetDefault : entry->charset, ansiCodePage_);
}

std::optional<QColor> RtfTables::color(int index) const {
    if (index <= 0 || index >= colors_.size())
        return std::nullopt;
    return colors_[index];
}

}  // namespace platform::rtf
