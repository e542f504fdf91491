#include "client/transfer/archive/CTextStreamPrinter.h"

#include <memory>
#include <utility>

#include <QCursor>
#include <QGuiApplication>
#include <QStringList>
#include <QTextBoundaryFinder>

#include "client/transfer/archive/CPrinter.h"
#include "client/transfer/archive/PrinterChooser.h"

namespace {

const QString kLabelSeparator = QStringLiteral(" : ");
const QString kTabBlanks = QStringLiteral("    ");

class WaitCursor {
public:
    WaitCursor() : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (shown_)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor() {
        if (shown_)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool shown_;
};

// Tabs become four blanks, carriage returns go, line feeds end paragraphs;
// the end of the text ends the last one, so "a\n" gives "a" and "".
QStringList paragraphsOf(const QString& text) {
    QStringList paragraphs;
    QString current;
    for (const QChar ch : text) {
        if (ch == u'\t')
            current += kTabBlanks;
        else if (ch == u'\n')
            paragraphs << std::exchange(current, QString());
        else if (ch != u'\r')
            current += ch;
    }
    paragraphs << current;
    return paragraphs;
}

// Breaks before the character that would make the line wider than the
// width. A character wider than the width alone keeps a line of its own.
void cutParagraph(const PrintPageSink& dc, const QString& paragraph, int width,
                  QStringList& lines) {
    if (dc.textWidth(paragraph) <= width) {
        lines << paragraph;
        return;
    }
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, paragraph);
    qsizetype lineStart = 0;
    qsizetype charStart = 0;
    while (charStart < paragraph.size()) {
        characters.setPosition(charStart);
        qsizetype charEnd = characters.toNextBoundary();
        if (charEnd < 0)
            charEnd = paragraph.size();
        if (charStart > lineStart &&
            dc.textWidth(paragraph.mid(lineStart, charEnd - lineStart)) > width) {
            lines << paragraph.mid(lineStart, charStart - lineStart);
            lineStart = charStart;
        }
        charStart = charEnd;
    }
    lines << paragraph.mid(lineStart);
}

QStringList cutIntoLines(const PrintPageSink& dc, const QString& text, int width) {
    QStringList lines;
    for (const QString& paragraph : paragraphsOf(text))
        cutParagraph(dc, paragraph, width, lines);
    return lines;
}

}  // namespace

CTextStreamPrinter::CTextStreamPrinter(const QString& title) : m_strTitle(title) {}

CTextStreamPrinter::~CTextStreamPrinter() {
    Clear();
}

void CTextStreamPrinter::Clear() {
    m_lstStream.clear();
}

bool CTextStreamPrinter::AddStream(const _tagPrinterStream* stream) {
    if (!stream || stream->m_nType != _tagPrinterStream::kTextStream)
        return false;
    const auto* text = dynamic_cast<const _tagPrinterTextStream*>(stream);
    if (!text)
        return false;
    m_lstStream.append(*text);
    return true;
}

bool CTextStreamPrinter::PrintOut() {
    const std::unique_ptr<PrintPageSink> dc = printerChooser().ChoosePrinter();
    if (!dc)
        return true;

    const WaitCursor wait;
    CPrinter printer(dc.get(), m_strTitle);
    if (!printer.StartDocument())
        return false;

    printer.SelectPrintFont();
    const int width = printer.GetPrintableWidth();
    for (const _tagPrinterTextStream& piece : m_lstStream) {
        const QString text = piece.m_strLabel.isEmpty()
                                 ? piece.m_strText
                                 : piece.m_strLabel + kLabelSeparator + piece.m_strText;
        for (const QString& line : cutIntoLines(*dc, text, width))
            printer.PrintLine(line);
    }
    printer.EndDocument();
    return true;
}
