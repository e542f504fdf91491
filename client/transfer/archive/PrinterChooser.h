#pragma once
// Asks the user for the printer of a print job. Programs print through the
// print dialog (PrintDialogChooser, the default); tests install a chooser
// that prints where they can read the pages.
//
// User-interface thread only, printerChooser() and setPrinterChooser() too.

#include <memory>

#include "client/transfer/archive/PrintPageSink.h"

class PrinterChooser {
public:
    virtual ~PrinterChooser();
    // The pages of the chosen printer, or nullptr when the user cancelled or
    // no printer came back.
    virtual std::unique_ptr<PrintPageSink> ChoosePrinter() = 0;
};

// The chooser in force: the print dialog until another is installed.
PrinterChooser& printerChooser();
// Installs a chooser (nullptr restores the print dialog). The caller keeps it
// alive while installed.
void setPrinterChooser(PrinterChooser* replacement);
