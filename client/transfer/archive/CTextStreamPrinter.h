#pragma once
// Prints labelled text pieces as plain lines: the user picks the printer (see
// PrinterChooser), each piece becomes "label : text" cut to the page width,
// and every page carries the document title and its number.
//
// Lines break at the width wherever it falls, not at word boundaries, and a
// character (a syllable, a surrogate pair, a base with its marks) is never
// split.
//
// User-interface thread only; printing blocks it until the pages are out.

#include <QList>
#include <QString>

#include "client/transfer/archive/IPrinter.h"

class CTextStreamPrinter : public IPrinter {
public:
    explicit CTextStreamPrinter(const QString& title);
    ~CTextStreamPrinter() override;

    void Clear() override;
    // True when printed and when the user cancelled; false when the printer
    // refused the document.
    bool PrintOut() override;
    // Takes text pieces only.
    bool AddStream(const _tagPrinterStream* stream) override;

private:
    QString m_strTitle;
    QList<_tagPrinterTextStream> m_lstStream;
};
