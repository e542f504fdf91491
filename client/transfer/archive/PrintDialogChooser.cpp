#include "client/transfer/archive/PrintDialogChooser.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

#include "client/transfer/archive/PrinterPageSink.h"

std::unique_ptr<PrintPageSink> PrintDialogChooser::ChoosePrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), QApplication::activeWindow());
    dialog.setOptions(kDialogOptions);
    if (dialog.exec() != QDialog::Accepted || !printer->isValid())
        return nullptr;
    return std::make_unique<PrinterPageSink>(std::move(printer));
}
