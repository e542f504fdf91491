#pragma once
// How a combo box completes the text typed into its edit field from its list:
// the first item that begins with the text (without regard to case) is
// searched for, from the top and on round the list, until one begins with the
// text exactly as typed; the field then shows that item with the completed
// part selected. When none does, the text and selection stay as typed. The
// caret stays where it was when the user types inside the text.
//
// Pure function over a model; any thread that may read the model.

#include <QString>

class QAbstractItemModel;

struct ComboCompletion {
    // The item that completes the text, or -1.
    int index = -1;
    QString text;
    int selectionStart = 0;
    int selectionEnd = 0;
};

// typed: the text of the edit field; selectionStart and selectionEnd: its
// selection (the caret twice when nothing is selected; start -1 for none).
ComboCompletion CompleteComboText(const QAbstractItemModel& model, int column, const QString& typed,
                                  int selectionStart, int selectionEnd);
