#pragma once
// Chooses the printer with the system print dialog, over the active window.
// The dialog offers neither a selection nor page numbers nor printing to a
// file; copies and collation are the printer's.
//
// User-interface thread only.

#include <QAbstractPrintDialog>

#include "client/transfer/archive/PrinterChooser.h"

class PrintDialogChooser : public PrinterChooser {
public:
    static constexpr QAbstractPrintDialog::PrintDialogOptions kDialogOptions =
        QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize;

    std::unique_ptr<PrintPageSink> ChoosePrinter() override;
};
