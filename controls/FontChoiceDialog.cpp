#include "controls/FontChoiceDialog.h"

#include <algorithm>
#include <memory>

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QIcon>
#include <QLayout>
#include <QPixmap>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

const char* const kColourButtonText = "색(&C)...";

// Puts a colour button into the effects box of the font dialog (the box
// that holds the check boxes); its swatch shows `colour`, which the colour
// dialog it opens changes.
void AddColourButton(QFontDialog& dialog, QColor& colour) {
    QGroupBox* effects = nullptr;
    for (QGroupBox* box : dialog.findChildren<QGroupBox*>()) {
        if (!box->findChildren<QCheckBox*>().isEmpty())
            effects = box;
    }
    if (effects == nullptr || effects->layout() == nullptr)
        return;
    auto* button = new QPushButton(QString::fromUtf8(kColourButtonText), effects);
    button->setObjectName(QString::fromLatin1(kFontColourButtonName));
    const auto showSwatch = [button, &colour] {
        QPixmap swatch(12, 12);
        swatch.fill(colour);
        button->setIcon(QIcon(swatch));
    };
    showSwatch();
    QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &colour, showSwatch] {
        const QColor picked = QColorDialog::getColor(colour, &dialog);
        if (!picked.isValid())
            return;
        colour = picked;
        showSwatch();
    });
    effects->layout()->addWidget(button);
}

// The dialog lists only the faces installed here and, of each, only the
// styles it has: started on a face that is not installed (the Windows faces
// of the settings) it would show a default face, and on "Bold Italic" of a
// face without italic its first style. It starts instead on the face and
// style that the input shows, in the input's size and effects.
QFont FontAsShown(const QFont& requested) {
    const QFontInfo shown(requested);
    QFont font = requested;
    font.setFamilies({shown.family()});
    font.setStyleName(shown.styleName());
    return font;
}

}  // namespace

// Qt's dialog has no colour among its effects, so a colour button joins its
// underline and strikeout; a size above the limit snaps back to the limit.
std::optional<FontChoice> ChooseFontWithDialog(QWidget* parent, const QFont& font,
                                               const QColor& color, int maxPointSize) {
    QFontDialog dialog(FontAsShown(font), parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setOption(QFontDialog::ScalableFonts);
    QObject::connect(&dialog, &QFontDialog::currentFontChanged, &dialog,
                     [&dialog, maxPointSize](const QFont& current) {
                         if (current.pointSizeF() > maxPointSize) {
                             QFont largest = current;
                             largest.setPointSize(maxPointSize);
                             dialog.setCurrentFont(largest);
                         }
                     });
    QColor chosen = color;
    AddColourButton(dialog, chosen);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return FontChoice{dialog.selectedFont(), chosen};
}

QFont PointSizedFont(const QFont& font) {
    QFont sized = font;
    if (sized.pixelSize() > 0)
        sized.setPointSizeF(sized.pixelSize() * 72.0 / 96.0);
    return sized;
}

int TenthsOfPoint(const QFont& font, int maxPointSize) {
    return std::min(static_cast<int>(font.pointSizeF() * 10.0 + 0.5), maxPointSize * 10);
}

void LimitCharacters(QTextEdit& edit, int limit) {
    struct Insertion {
        int position = 0;
        int added = 0;
    };
    auto last = std::make_shared<Insertion>();
    QTextDocument* document = edit.document();
    QObject::connect(document, &QTextDocument::contentsChange, &edit,
                     [last](int position, int, int added) {
                         *last = {position, added};
                     });
    QObject::connect(&edit, &QTextEdit::textChanged, &edit, [&edit, last, limit] {
        QTextDocument* doc = edit.document();
        // The document counts one paragraph end beyond the text.
        const int excess = doc->characterCount() - 1 - limit;
        if (excess <= 0)
            return;
        const int insertedEnd = last->position + last->added;
        const int from = std::max(last->position, insertedEnd - excess);
        QTextCursor cursor(doc);
        cursor.setPosition(from);
        cursor.setPosition(insertedEnd, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    });
}
