#pragma once
// A printer that is handed labelled pieces and prints them, and the pieces.
//
// User-interface thread only.

#include <QString>

// One piece handed to a printer; the type says what it holds.
struct _tagPrinterStream {
    static constexpr int kTextStream = 0;

    explicit _tagPrinterStream(int type) : m_nType(type) {}
    virtual ~_tagPrinterStream() = default;

    int m_nType;
};

// A text, printed after its label and " : " when the label is not empty.
struct _tagPrinterTextStream : _tagPrinterStream {
    _tagPrinterTextStream() : _tagPrinterStream(kTextStream) {}
    _tagPrinterTextStream(const QString& label, const QString& text)
        : _tagPrinterStream(kTextStream), m_strLabel(label), m_strText(text) {}

    QString m_strLabel;
    QString m_strText;
};

class IPrinter {
public:
    // Forgets all pieces.
    virtual void Clear() = 0;
    // Prints all pieces.
    virtual bool PrintOut() = 0;
    // Appends a copy of the piece; false, and nothing added, for a piece the
    // printer cannot print.
    virtual bool AddStream(const _tagPrinterStream* stream) = 0;

    virtual ~IPrinter() = default;
};
