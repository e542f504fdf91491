// The output's transfer-progress controls: each is created from the add-in,
// given its extent and put at the end of the conversation as an object of
// the text.
#include <QPointer>
#include <QTextCursor>

#include "addins/ferrit/ITFOWViewObject.h"
#include "client/chat/COutputChatEditView.h"
#include "client/chat/FerritLibrary.h"
#include "client/chat/TfowTextObject.h"

namespace {

// 85 mm wide, 4.5 mm per row.
constexpr int kTfowWidthHimetric = 8500;
constexpr int kTfowRowHeightHimetric = 450;

}  // namespace

bool COutputChatEditView::InsertTfowControl(int rows, std::shared_ptr<ITFOWCtrl>& control) {
    control.reset();
    std::shared_ptr<ITFOWViewObject> view = FerritLibrary::CreateTfowControl();
    if (!view)
        return false;

    // The control asks for a redraw after each call; the text may outlive
    // this window in the control's own references.
    QPointer<QWidget> viewport = this->viewport();
    view->SetViewSink([viewport] {
        if (viewport)
            viewport->update();
    });

    TfowTextObject::RegisterFor(this, document());
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    cursor.insertText(
        QString(QChar::ObjectReplacementCharacter),
        TfowTextObject::Format(view, QSize(kTfowWidthHimetric, rows * kTfowRowHeightHimetric)));
    setTextCursor(cursor);
    ensureCursorVisible();

    // One count for the view and the control: they are the same object.
    control = std::shared_ptr<ITFOWCtrl>(view, &view->Control());
    return true;
}
