#pragma once
// The formatting commands of the rich edits (character effects, alignment,
// lists, colours), their check states, and what the format toolbar asks of
// an edit, as functions on any QTextEdit. A command acts on the selection;
// with nothing selected it sets the format of what is typed next, except
// superscript, subscript and the background colour, which then change the
// word at the caret. Every command gives the focus back to the edit.
// User-interface thread only.

#include <functional>
#include <optional>

#include <QColor>
#include <QString>
#include <QtGlobal>

#include "skin/SkinColor.h"

class QTextEdit;
class QWidget;

// The character format that the format toolbar shows and sets: each field
// counts only when its bit is in mask. Read from a selection, a bit is in
// mask when the whole selection agrees on that field.
struct ToolbarCharFormat {
    static constexpr quint32 kMaskBold = 0x00000001;
    static constexpr quint32 kMaskItalic = 0x00000002;
    static constexpr quint32 kMaskUnderline = 0x00000004;
    static constexpr quint32 kMaskStrikeout = 0x00000008;
    static constexpr quint32 kMaskFace = 0x20000000;
    static constexpr quint32 kMaskColor = 0x40000000;
    static constexpr quint32 kMaskSize = 0x80000000;

    static constexpr quint32 kEffectBold = 0x00000001;
    static constexpr quint32 kEffectItalic = 0x00000002;
    static constexpr quint32 kEffectUnderline = 0x00000004;
    static constexpr quint32 kEffectStrikeout = 0x00000008;
    // The text has no colour of its own and shows the edit's text colour.
    static constexpr quint32 kEffectAutoColor = 0x40000000;

    quint32 mask = 0;
    quint32 effects = 0;
    int heightTwips = 0;
    SkinColorRef textColor = 0;
    QString faceName;
};

class RichEditFormatCommands {
public:
    static constexpr int kBold = 32801;
    static constexpr int kItalic = 32802;
    static constexpr int kUnderline = 32803;
    static constexpr int kStrikeout = 32804;
    static constexpr int kAlignLeft = 32805;
    static constexpr int kAlignCenter = 32806;
    static constexpr int kAlignRight = 32807;
    static constexpr int kNumberedList = 32808;
    static constexpr int kBulletedList = 32809;
    static constexpr int kTextColor = 32810;
    static constexpr int kBackgroundColor = 32811;
    static constexpr int kSuperscript = 32812;
    static constexpr int kSubscript = 32813;

    // The format toolbar and its notifications: fill a ToolbarCharFormat
    // from the selection, apply one to it.
    static constexpr int kFormatToolbarId = 206;
    static constexpr int kToolbarApplyCharFormat = 0x1000;
    static constexpr int kToolbarGetCharFormat = 0x1001;

    static constexpr int kCheckOff = 0;
    static constexpr int kCheckOn = 1;
    static constexpr int kCheckIndeterminate = 2;

    // The hanging indent of new list paragraphs and the room for their
    // number, in twips.
    static constexpr int kBulletIndentTwips = 360;
    static constexpr int kNumberingTabTwips = 360;

    // Asks for a colour starting from start; nothing when the user cancels.
    // parent is null for the background colour.
    using ColorChooser = std::function<std::optional<QColor>(QWidget* parent, const QColor& start)>;
    // The colour dialog.
    static std::optional<QColor> ChooseColorWithDialog(QWidget* parent, const QColor& start);

    // False, and nothing changes, for an id that is not one of the commands.
    static bool Execute(QTextEdit& edit, int id,
                        const ColorChooser& chooseColor = ChooseColorWithDialog);

    // kCheckOff, kCheckOn or kCheckIndeterminate for the effects, the
    // alignments and (as radio states) the two lists; nothing for the
    // colours and other ids.
    static std::optional<int> CheckState(const QTextEdit& edit, int id);

    static ToolbarCharFormat GetSelectionCharFormat(const QTextEdit& edit);
    static void SetSelectionCharFormat(QTextEdit& edit, const ToolbarCharFormat& format);
    // Enter in one of the toolbar's boxes: back to the text.
    static void OnToolbarReturn(QTextEdit& edit);

    RichEditFormatCommands() = delete;
};
