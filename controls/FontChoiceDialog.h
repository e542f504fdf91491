#pragma once
// The font dialog of the inputs whose font the user picks (the chat input,
// the automatic answer of the options): Qt's own dialog, started on the
// face and style the input shows, with a colour button beside its effects
// and no size above a limit. Also the character limit those inputs share.
//
// User-interface thread only.

#include <functional>
#include <optional>

#include <QColor>
#include <QFont>

class QTextEdit;
class QWidget;

struct FontChoice {
    QFont font;
    QColor color;
};

// Starts from `font` (its point size) and `color` and offers no size above
// `maxPointSize`; nothing when the user cancels.
using FontChooser = std::function<std::optional<FontChoice>(
    QWidget* parent, const QFont& font, const QColor& color, int maxPointSize)>;

// The modal dialog owned by parent.
std::optional<FontChoice> ChooseFontWithDialog(QWidget* parent, const QFont& font,
                                               const QColor& color, int maxPointSize);

// The font of an input's descriptor (its height in pixels) in points, as
// the dialog starts from it.
QFont PointSizedFont(const QFont& font);
// The chosen size in tenths of a point, at most maxPointSize points.
int TenthsOfPoint(const QFont& font, int maxPointSize);
// Bold is the dialog's weight 700 exactly.
inline constexpr int kBoldFontWeight = 700;

// The object name of the dialog's colour button.
inline constexpr const char* kFontColourButtonName = "fontColourButton";

// The edit takes at most `limit` characters (a picture counts as one): what
// goes beyond is cut from the end of the text just inserted.
void LimitCharacters(QTextEdit& edit, int limit);
