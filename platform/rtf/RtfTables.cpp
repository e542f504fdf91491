#include "platform/rtf/RtfTables.h"

#include <algorithm>

#include "platform/FontFaces.h"
#include "platform/rtf/RtfCodePage.h"

namespace platform::rtf {
namespace {

constexpr qsizetype kMaxFaceNameLength = 256;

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
    if (!fonts_.contains(index) && fonts_.size() >= limits_.maxFontEntries)
        return;
    fonts_.insert(index,
                  Font{face.isEmpty() ? QStringList() : withKoreanFallbacks(face), fontCharset_});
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

QStringList RtfTables::families(int font) const {
    const auto entry = fonts_.constFind(font);
    return entry == fonts_.constEnd() ? QStringList() : entry->families;
}

int RtfTables::codePage(int font) const {
    const auto entry = fonts_.constFind(font);
    return codePageForCharset(entry == fonts_.constEnd() ? kCharsetDefault : entry->charset,
                              ansiCodePage_);
}

std::optional<QColor> RtfTables::color(int index) const {
    if (index <= 0 || index >= colors_.size())
        return std::nullopt;
    return colors_[index];
}

}  // namespace platform::rtf
