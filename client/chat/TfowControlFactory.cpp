#include "client/chat/TfowControlFactory.h"

#include "client/chat/COutputChatEditView.h"
#include "client/transfer/ITFOWCtrl.h"

namespace chat {

namespace {

TfowControlFactory& Factory() {
    static TfowControlFactory factory;
    return factory;
}

}  // namespace

void SetTfowControlFactory(TfowControlFactory factory) {
    Factory() = std::move(factory);
}

std::shared_ptr<ITFOWCtrl> MakeTfowControl(COutputChatEditView& output, int rows) {
    if (Factory())
        return Factory()(output, rows);
    std::shared_ptr<ITFOWCtrl> control;
    output.InsertTfowControl(rows, control);
    return control;
}

}  // namespace chat
