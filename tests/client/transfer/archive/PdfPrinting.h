#pragma once
// Printing to a real PDF file and reading it back with poppler's tools, for
// the tests that check what reaches paper.

#include <memory>
#include <utility>

#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "client/transfer/archive/PrinterChooser.h"
#include "client/transfer/archive/PrinterPageSink.h"
#include "tests/platform/TestThreads.h"

namespace pdf_test {

// While alive, every print job goes to an A4 PDF at 300 dpi in path.
class PdfChooser : public PrinterChooser {
public:
    explicit PdfChooser(QString path) : path_(std::move(path)) { setPrinterChooser(this); }
    ~PdfChooser() override { setPrinterChooser(nullptr); }
    std::unique_ptr<PrintPageSink> ChoosePrinter() override {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path_);
        printer->setResolution(300);
        printer->setPageSize(QPageSize(QPageSize::A4));
        return std::make_unique<PrinterPageSink>(std::move(printer));
    }

private:
    QString path_;
};

// Runs a poppler tool (installed with poppler-utils); its standard output,
// or a failure of the test.
inline QString runTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(platform::test::kBoundMs)) {
        process.kill();
        process.waitForFinished(platform::test::kBoundMs);
        ADD_FAILURE() << tool.toStdString() << " did not finish (is poppler-utils installed?): "
                      << process.errorString().toStdString();
        return {};
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The PDF's text, laid out as on the page.
inline QString pdfText(const QString& pdf) {
    return runTool(QStringLiteral("pdftotext"), {"-layout", "-enc", "UTF-8", pdf, "-"});
}

}  // namespace pdf_test
