#include "client/transfer/archive/PrinterChooser.h"

#include "client/transfer/archive/PrintDialogChooser.h"

namespace {

PrinterChooser* installedChooser = nullptr;

}  // namespace

PrinterChooser::~PrinterChooser() = default;

PrinterChooser& printerChooser() {
    static PrintDialogChooser dialog;
    return installedChooser ? *installedChooser : dialog;
}

void setPrinterChooser(PrinterChooser* replacement) {
    installedChooser = replacement;
}
