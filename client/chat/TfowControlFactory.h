#pragma once
// Where the chat view gets the progress control of a file offer: the chat
// output inserts the add-in's control at its end, unless a test has put a
// factory of its own in (to watch what the view does with the control).
//
// User-interface thread only.

#include <functional>
#include <memory>

class COutputChatEditView;
class ITFOWCtrl;

namespace chat {

// `rows` high; null when there is no control.
using TfowControlFactory =
    std::function<std::shared_ptr<ITFOWCtrl>(COutputChatEditView& output, int rows)>;

// An empty factory restores the output's own.
void SetTfowControlFactory(TfowControlFactory factory);
std::shared_ptr<ITFOWCtrl> MakeTfowControl(COutputChatEditView& output, int rows);

}  // namespace chat
