#include "controls/RichEditFormatCommands.h"

#include <algorithm>

#include <QColorDialog>
#include <QFont>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

#include "platform/FontFaces.h"
#include "platform/FontUnits.h"

namespace {

using Commands = RichEditFormatCommands;

// The effect commands and their bits in the toolbar's format record.
constexpr struct {
    int command;
    quint32 bit;
} kToolbarEffects[] = {
    {Commands::kBold, ToolbarCharFormat::kEffectBold},
    {Commands::kItalic, ToolbarCharFormat::kEffectItalic},
    {Commands::kUnderline, ToolbarCharFormat::kEffectUnderline},
    {Commands::kStrikeout, ToolbarCharFormat::kEffectStrikeout},
};

// Paragraph alignments as the commands number them.
constexpr int kAlignmentLeft = 1;
constexpr int kAlignmentRight = 2;
constexpr int kAlignmentCenter = 3;
constexpr int kAlignmentOther = 4;

// Paragraph numbering: none, bullets, numbers; other numbering styles
// (letters, roman numbers) are neither of the two lists.
constexpr int kNumberingNone = 0;
constexpr int kNumberingBullet = 1;
constexpr int kNumberingNumber = 2;
constexpr int kNumberingOther = 3;

// The format of every run of characters in the selection, pictures left
// out when there is text beside them; the format at the caret when the
// selection holds no characters.
QList<QTextCharFormat> selectedFormats(const QTextEdit& edit) {
    const QTextCursor cursor = edit.textCursor();
    QList<QTextCharFormat> text;
    QList<QTextCharFormat> pictures;
    if (cursor.hasSelection()) {
        const int start = cursor.selectionStart();
        const int end = cursor.selectionEnd();
        for (QTextBlock block = edit.document()->findBlock(start);
             block.isValid() && block.position() < end; block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.position() + fragment.length() <= start || fragment.position() >= end)
                    continue;
                const QTextCharFormat format = fragment.charFormat();
                (format.isImageFormat() ? pictures : text).append(format);
            }
        }
    }
    if (!text.isEmpty())
        return text;
    if (!pictures.isEmpty())
        return pictures;
    return {cursor.charFormat()};
}

QList<QTextBlock> selectedBlocks(const QTextEdit& edit) {
    const QTextCursor cursor = edit.textCursor();
    const QTextDocument& document = *edit.document();
    const QTextBlock last = document.findBlock(cursor.selectionEnd());
    QList<QTextBlock> blocks;
    for (QTextBlock block = document.findBlock(cursor.selectionStart()); block.isValid();
         block = block.next()) {
        blocks.append(block);
        if (block == last)
            break;
    }
    return blocks;
}

template <class Value, class Item, class Read>
std::optional<Value> uniformValue(const QList<Item>& items, Read read) {
    const Value first = read(items.first());
    for (const Item& item : items) {
        if (read(item) != first)
            return std::nullopt;
    }
    return first;
}

// The font that the format shows: what it does not set comes from the
// document.
QFont shownFont(const QTextEdit& edit, const QTextCharFormat& format) {
    return format.font().resolve(edit.document()->defaultFont());
}

bool hasEffect(const QTextEdit& edit, const QTextCharFormat& format, int id) {
    switch (id) {
        case Commands::kBold:
            return shownFont(edit, format).bold();
        case Commands::kItalic:
            return shownFont(edit, format).italic();
        case Commands::kUnderline:
            return shownFont(edit, format).underline();
        case Commands::kStrikeout:
            return shownFont(edit, format).strikeOut();
        case Commands::kSuperscript:
            return format.verticalAlignment() == QTextCharFormat::AlignSuperScript;
        case Commands::kSubscript:
            return format.verticalAlignment() == QTextCharFormat::AlignSubScript;
    }
    return false;
}

int effectCheckState(const QTextEdit& edit, int id) {
    const auto uniform = uniformValue<bool>(
        selectedFormats(edit), [&](const QTextCharFormat& f) { return hasEffect(edit, f, id); });
    if (!uniform)
        return Commands::kCheckIndeterminate;
    return *uniform ? Commands::kCheckOn : Commands::kCheckOff;
}

QTextCharFormat effectModifier(int id, bool on) {
    QTextCharFormat modifier;
    switch (id) {
        case Commands::kBold:
            modifier.setFontWeight(on ? QFont::Bold : QFont::Normal);
            break;
        case Commands::kItalic:
            modifier.setFontItalic(on);
            break;
        case Commands::kUnderline:
            modifier.setFontUnderline(on);
            break;
        case Commands::kStrikeout:
            modifier.setFontStrikeOut(on);
            break;
    }
    return modifier;
}

// Uniform effects flip; a mixed selection gets the effect everywhere.
void toggleEffect(QTextEdit& edit, int id) {
    const bool on = effectCheckState(edit, id) != Commands::kCheckOn;
    edit.mergeCurrentCharFormat(effectModifier(id, on));
}

// With nothing selected the word at the caret changes; outside any word,
// what is typed next.
void mergeIntoSelectionOrWord(QTextEdit& edit, const QTextCharFormat& modifier) {
    const QTextCursor cursor = edit.textCursor();
    if (!cursor.hasSelection()) {
        QTextCursor word = cursor;
        word.select(QTextCursor::WordUnderCursor);
        if (word.hasSelection()) {
            word.mergeCharFormat(modifier);
            return;
        }
    }
    edit.mergeCurrentCharFormat(modifier);
}

// The new state is the opposite of the first character's, so a mixed
// selection ends in one state; the other of the pair is cleared with it.
void toggleVerticalAlignment(QTextEdit& edit, int id) {
    const QTextCharFormat::VerticalAlignment target = id == Commands::kSuperscript
                                                          ? QTextCharFormat::AlignSuperScript
                                                          : QTextCharFormat::AlignSubScript;
    const bool on = selectedFormats(edit).first().verticalAlignment() != target;
    QTextCharFormat modifier;
    modifier.setVerticalAlignment(on ? target : QTextCharFormat::AlignNormal);
    mergeIntoSelectionOrWord(edit, modifier);
}

int alignmentOf(const QTextBlock& block) {
    const Qt::Alignment horizontal =
        block.blockFormat().alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
    if (horizontal == Qt::AlignHCenter)
        return kAlignmentCenter;
    if (horizontal == Qt::AlignRight)
        return kAlignmentRight;
    if (horizontal == Qt::AlignLeft)
        return kAlignmentLeft;
    return kAlignmentOther;
}

int alignmentOfCommand(int id) {
    switch (id) {
        case Commands::kAlignCenter:
            return kAlignmentCenter;
        case Commands::kAlignRight:
            return kAlignmentRight;
    }
    return kAlignmentLeft;
}

Qt::Alignment qtAlignment(int alignment) {
    switch (alignment) {
        case kAlignmentCenter:
            return Qt::AlignHCenter;
        case kAlignmentRight:
            return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

int alignmentCheckState(const QTextEdit& edit, int id) {
    const auto uniform = uniformValue<int>(selectedBlocks(edit), alignmentOf);
    if (!uniform)
        return Commands::kCheckIndeterminate;
    return *uniform == alignmentOfCommand(id) ? Commands::kCheckOn : Commands::kCheckOff;
}

// Choosing the alignment that the paragraphs have already keeps it.
void align(QTextEdit& edit, int id) {
    QTextBlockFormat modifier;
    modifier.setAlignment(qtAlignment(alignmentOfCommand(id)));
    edit.textCursor().mergeBlockFormat(modifier);
}

int numberingOf(const QTextBlock& block) {
    const QTextList* list = block.textList();
    if (list == nullptr)
        return kNumberingNone;
    switch (list->format().style()) {
        case QTextListFormat::ListDisc:
        case QTextListFormat::ListCircle:
        case QTextListFormat::ListSquare:
            return kNumberingBullet;
        case QTextListFormat::ListDecimal:
            return kNumberingNumber;
        default:
            return kNumberingOther;
    }
}

int numberingOfCommand(int id) {
    return id == Commands::kNumberedList ? kNumberingNumber : kNumberingBullet;
}

int listCheckState(const QTextEdit& edit, int id) {
    const auto uniform = uniformValue<int>(selectedBlocks(edit), numberingOf);
    if (!uniform)
        return Commands::kCheckIndeterminate;
    return *uniform == numberingOfCommand(id) ? Commands::kCheckOn : Commands::kCheckOff;
}

// Documents measure lengths in pixels of 1/96 inch, as the RTF reader and
// writer take them.
constexpr qreal kDocumentPixelsPerPoint = 96.0 / 72.0;

qreal pixelsFromTwips(int twips) {
    return platform::pointsFromTwips(twips) * kDocumentPixelsPerPoint;
}

// A paragraph's first line starts at its start indent and the other lines
// at start indent plus offset. Outside a list Qt keeps that as a left
// margin with a (negative) first-line indent; in a list the number sits in
// front of the left margin, which then holds the whole indent.
struct ParagraphIndents {
    qreal start = 0;
    qreal offset = 0;
};

ParagraphIndents indentsOf(const QTextBlock& block) {
    const QTextBlockFormat format = block.blockFormat();
    if (block.textList() != nullptr)
        return {0, format.leftMargin()};
    return {format.leftMargin() + format.textIndent(), -format.textIndent()};
}

void setBlockFormat(QTextDocument& document, const QTextBlock& block,
                    const QTextBlockFormat& format) {
    QTextCursor cursor(&document);
    cursor.setPosition(block.position());
    cursor.setBlockFormat(format);
}

void removeFromList(QTextDocument& document, const QTextBlock& block) {
    QTextBlockFormat format = block.blockFormat();
    format.setObjectIndex(-1);
    format.setLeftMargin(0);
    format.setTextIndent(0);
    format.setIndent(0);
    setBlockFormat(document, block, format);
}

// Puts the blocks into a new list of the kind; a paragraph without a
// hanging indent gets the bullet indent.
void makeList(QTextEdit& edit, const QList<QTextBlock>& blocks, int numbering) {
    QList<ParagraphIndents> indents;
    for (const QTextBlock& block : blocks)
        indents.append(indentsOf(block));

    // The number sits in the paragraph's own left margin (below), not in an
    // indent of the list. Qt's lists count from 1, as new lists here do.
    QTextListFormat listFormat;
    listFormat.setIndent(0);
    if (numbering == kNumberingNumber) {
        listFormat.setStyle(QTextListFormat::ListDecimal);
        listFormat.setNumberSuffix(QStringLiteral(")"));
    } else {
        listFormat.setStyle(QTextListFormat::ListDisc);
    }
    edit.textCursor().createList(listFormat);

    const qreal bulletIndent = pixelsFromTwips(Commands::kBulletIndentTwips);
    const qreal numberingTab = pixelsFromTwips(Commands::kNumberingTabTwips);
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const QTextBlock& block = blocks[i];
        const qreal offset = indents[i].offset != 0 ? indents[i].offset : bulletIndent;
        QTextBlockFormat format = block.blockFormat();
        format.setLeftMargin(indents[i].start + std::max(offset, numberingTab));
        format.setTextIndent(0);
        setBlockFormat(*edit.document(), block, format);
    }
}

// The selection's paragraphs all of this kind lose the list and their
// indents; otherwise they all become this kind.
void toggleList(QTextEdit& edit, int id) {
    const int numbering = numberingOfCommand(id);
    const QList<QTextBlock> blocks = selectedBlocks(edit);
    QTextCursor editBlock = edit.textCursor();
    editBlock.beginEditBlock();
    if (listCheckState(edit, id) == Commands::kCheckOn) {
        for (const QTextBlock& block : blocks)
            removeFromList(*edit.document(), block);
    } else {
        makeList(edit, blocks, numbering);
    }
    editBlock.endEditBlock();
}

bool hasOwnColor(const QTextCharFormat& format) {
    return format.hasProperty(QTextFormat::ForegroundBrush) &&
           format.foreground().style() != Qt::NoBrush;
}

// Text without a colour of its own shows the edit's text colour.
QColor shownTextColor(const QTextEdit& edit, const QTextCharFormat& format) {
    return hasOwnColor(format) ? format.foreground().color() : edit.palette().color(QPalette::Text);
}

void chooseTextColor(QTextEdit& edit, const Commands::ColorChooser& chooseColor) {
    const QTextCharFormat first = selectedFormats(edit).first();
    const QColor start = hasOwnColor(first) ? first.foreground().color() : QColor(Qt::black);
    const std::optional<QColor> chosen = chooseColor(&edit, start);
    if (!chosen || !chosen->isValid())
        return;
    QTextCharFormat modifier;
    modifier.setForeground(*chosen);
    edit.mergeCurrentCharFormat(modifier);
}

void chooseBackgroundColor(QTextEdit& edit, const Commands::ColorChooser& chooseColor) {
    const std::optional<QColor> chosen = chooseColor(nullptr, QColor(Qt::black));
    if (!chosen || !chosen->isValid())
        return;
    QTextCharFormat modifier;
    modifier.setBackground(*chosen);
    mergeIntoSelectionOrWord(edit, modifier);
}

// Back to automatic colour: the own colour is taken off each run, which a
// merge cannot do.
void clearTextColor(QTextEdit& edit) {
    QTextCursor cursor = edit.textCursor();
    if (!cursor.hasSelection()) {
        QTextCharFormat format = cursor.charFormat();
        format.clearForeground();
        edit.setCurrentCharFormat(format);
        return;
    }
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    struct Run {
        int start;
        int end;
        QTextCharFormat format;
    };
    QList<Run> runs;
    for (QTextBlock block = edit.document()->findBlock(start);
         block.isValid() && block.position() < end; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int runStart = std::max(start, fragment.position());
            const int runEnd = std::min(end, fragment.position() + fragment.length());
            if (runStart < runEnd && hasOwnColor(fragment.charFormat()))
                runs.append({runStart, runEnd, fragment.charFormat()});
        }
    }
    QTextCursor run(edit.document());
    run.beginEditBlock();
    for (Run& r : runs) {
        r.format.clearForeground();
        run.setPosition(r.start);
        run.setPosition(r.end, QTextCursor::KeepAnchor);
        run.setCharFormat(r.format);
    }
    run.endEditBlock();
}

}  // namespace

std::optional<QColor> RichEditFormatCommands::ChooseColorWithDialog(QWidget* parent,
                                                                    const QColor& start) {
    const QColor chosen = QColorDialog::getColor(start, parent);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

bool RichEditFormatCommands::Execute(QTextEdit& edit, int id, const ColorChooser& chooseColor) {
    switch (id) {
        case kBold:
        case kItalic:
        case kUnderline:
        case kStrikeout:
            toggleEffect(edit, id);
            break;
        case kSuperscript:
        case kSubscript:
            toggleVerticalAlignment(edit, id);
            break;
        case kAlignLeft:
        case kAlignCenter:
        case kAlignRight:
            align(edit, id);
            break;
        case kNumberedList:
        case kBulletedList:
            toggleList(edit, id);
            break;
        case kTextColor:
            chooseTextColor(edit, chooseColor);
            break;
        case kBackgroundColor:
            chooseBackgroundColor(edit, chooseColor);
            break;
        default:
            return false;
    }
    edit.setFocus();
    return true;
}

std::optional<int> RichEditFormatCommands::CheckState(const QTextEdit& edit, int id) {
    switch (id) {
        case kBold:
        case kItalic:
        case kUnderline:
        case kStrikeout:
        case kSuperscript:
        case kSubscript:
            return effectCheckState(edit, id);
        case kAlignLeft:
        case kAlignCenter:
        case kAlignRight:
            return alignmentCheckState(edit, id);
        case kNumberedList:
        case kBulletedList:
            return listCheckState(edit, id);
    }
    return std::nullopt;
}

ToolbarCharFormat RichEditFormatCommands::GetSelectionCharFormat(const QTextEdit& edit) {
    using F = ToolbarCharFormat;
    const QList<QTextCharFormat> formats = selectedFormats(edit);
    const QTextCharFormat& first = formats.first();
    F result;

    static_assert(F::kMaskBold == F::kEffectBold && F::kMaskItalic == F::kEffectItalic &&
                  F::kMaskUnderline == F::kEffectUnderline &&
                  F::kMaskStrikeout == F::kEffectStrikeout);
    for (const auto& effect : kToolbarEffects) {
        const int state = effectCheckState(edit, effect.command);
        if (state != kCheckIndeterminate)
            result.mask |= effect.bit;
        if (hasEffect(edit, first, effect.command))
            result.effects |= effect.bit;
    }

    const auto faceOf = [&](const QTextCharFormat& f) {
        const QFont font = shownFont(edit, f);
        return font.families().isEmpty() ? font.family() : font.families().first();
    };
    result.faceName = faceOf(first);
    if (uniformValue<QString>(formats, faceOf))
        result.mask |= F::kMaskFace;

    const auto twipsOf = [&](const QTextCharFormat& f) {
        return platform::twipsFromPoints(shownFont(edit, f).pointSizeF());
    };
    result.heightTwips = twipsOf(first);
    if (uniformValue<int>(formats, twipsOf))
        result.mask |= F::kMaskSize;

    const auto colorOf = [&](const QTextCharFormat& f) {
        const QColor color = shownTextColor(edit, f);
        return hasOwnColor(f) ? SkinRgb(color.red(), color.green(), color.blue())
                              : F::kEffectAutoColor;
    };
    if (uniformValue<SkinColorRef>(formats, colorOf))
        result.mask |= F::kMaskColor;
    const QColor firstColor = shownTextColor(edit, first);
    result.textColor = SkinRgb(firstColor.red(), firstColor.green(), firstColor.blue());
    if (!hasOwnColor(first))
        result.effects |= F::kEffectAutoColor;
    return result;
}

void RichEditFormatCommands::SetSelectionCharFormat(QTextEdit& edit,
                                                    const ToolbarCharFormat& format) {
    using F = ToolbarCharFormat;
    QTextCharFormat modifier;
    for (const auto& effect : kToolbarEffects) {
        if ((format.mask & effect.bit) != 0)
            modifier.merge(effectModifier(effect.command, (format.effects & effect.bit) != 0));
    }
    if ((format.mask & F::kMaskFace) != 0 && !format.faceName.isEmpty())
        modifier.setFontFamilies(platform::withKoreanFallbacks(format.faceName));
    if ((format.mask & F::kMaskSize) != 0 && format.heightTwips > 0)
        modifier.setFontPointSize(platform::pointsFromTwips(format.heightTwips));
    const bool colorMasked = (format.mask & F::kMaskColor) != 0;
    const bool autoColor = (format.effects & F::kEffectAutoColor) != 0;
    if (colorMasked && !autoColor)
        modifier.setForeground(SkinColorToQColor(format.textColor));

    QTextCursor editBlock = edit.textCursor();
    editBlock.beginEditBlock();
    if (colorMasked && autoColor)
        clearTextColor(edit);
    if (!modifier.properties().isEmpty())
        edit.mergeCurrentCharFormat(modifier);
    editBlock.endEditBlock();
}

void RichEditFormatCommands::OnToolbarReturn(QTextEdit& edit) {
    edit.setFocus();
}
