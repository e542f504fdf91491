#include <memory>

#include <QFile>
#include <QFontMetrics>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/transfer/archive/CPrinter.h"
#include "client/transfer/archive/CTextStreamPrinter.h"
#include "client/transfer/archive/PrinterChooser.h"
#include "client/transfer/archive/PrinterPageSink.h"
#include "core/CQuarrowMessengerApp.h"
#include "tests/client/transfer/archive/PdfPrinting.h"
#include "tests/platform/TestThreads.h"

namespace {

using pdf_test::runTool;

std::unique_ptr<QPrinter> pdfPrinter(const QString& path, int dpi) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setResolution(dpi);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

PrintFont printFont() {
    PrintFont font;
    font.face = CPrinter::kFontFace;
    font.height = CPrinter::kFontHeight;
    font.width = CPrinter::kFontWidth;
    font.weight = CPrinter::kFontWeight;
    return font;
}

class PdfChooser : public PrinterChooser {
public:
    PdfChooser(QString path, int dpi) : path_(std::move(path)), dpi_(dpi) {
        setPrinterChooser(this);
    }
    ~PdfChooser() override { setPrinterChooser(nullptr); }
    std::unique_ptr<PrintPageSink> ChoosePrinter() override {
        return std::make_unique<PrinterPageSink>(pdfPrinter(path_, dpi_));
    }

private:
    QString path_;
    int dpi_;
};

// The pages of the PDF as text, each a list of its non-blank lines trimmed.
QList<QStringList> pagesOf(const QString& pdf) {
    const QString text = runTool("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
    QStringList pages = text.split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    QList<QStringList> result;
    for (const QString& page : pages) {
        QStringList lines;
        for (const QString& line : page.split(u'\n'))
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
        result << lines;
    }
    return result;
}

class PrintFontOnPaper : public ::testing::TestWithParam<int> {};

TEST_P(PrintFontOnPaper, HasTheCellHeightAndAverageWidthInPrinterDots) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A printer of the same resolution to measure with.
    const auto measure = pdfPrinter(dir.filePath("measure.pdf"), GetParam());
    PrinterPageSink sink(pdfPrinter(dir.filePath("unused.pdf"), GetParam()));

    sink.selectFont(printFont());

    const PrintTextMetrics metrics = sink.textMetrics();
    EXPECT_NEAR(metrics.height, 90, 2);
    EXPECT_GT(metrics.internalLeading, 0);
    EXPECT_NEAR(QFontMetrics(sink.font(), measure.get()).averageCharWidth(), 55, 3);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, PrintFontOnPaper, ::testing::Values(300, 600, 1200));

TEST(PrinterPageSink, PrintsLabelsAndLinesInOrderOnTheirPages) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("note.pdf");
    constexpr int kDpi = 300;
    const PdfChooser chooser(pdf, kDpi);

    const QString paragraph = QString("가나다라마바사아자차카타파하").repeated(8);
    QStringList numbered;
    for (int i = 1; i <= 60; ++i)
        numbered << QStringLiteral("줄 %1").arg(i, 2, 10, QChar(u'0'));
    CTextStreamPrinter printer(QStringLiteral("받은 쪽지"));
    const QList<_tagPrinterTextStream> pieces{
        {QStringLiteral("제목"), QStringLiteral("회의 안내")},
        {QStringLiteral("보낸 사람"), QStringLiteral("김철수; 이영희")},
        {QStringLiteral("받은 시간"), QStringLiteral("2026-12-27 10:00")},
        {{}, paragraph + "\r\n" + numbered.join("\r\n")},
    };
    for (const auto& piece : pieces)
        ASSERT_TRUE(printer.AddStream(&piece));

    ASSERT_TRUE(printer.PrintOut());
    ASSERT_TRUE(QFile::exists(pdf));

    // The geometry the engine saw, from a sink of the same printer.
    PrinterPageSink probe(pdfPrinter(dir.filePath("probe.pdf"), kDpi));
    probe.selectFont(printFont());
    const int margin = kDpi / 2;
    const int width = probe.pageWidth() - 2 * margin;
    const int lineHeight = probe.textMetrics().height + probe.textMetrics().internalLeading;
    const int linesPerPage = (probe.pageHeight() - 2 * margin) / lineHeight + 1;

    const QList<QStringList> pages = pagesOf(pdf);
    ASSERT_GE(pages.size(), 2);
    QStringList body;
    QList<int> bodyPerPage;
    for (int page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page + 1);
        ASSERT_FALSE(pages[page].isEmpty());
        const QString header = pages[page].first();
        EXPECT_TRUE(header.startsWith(QStringLiteral("받은 쪽지"))) << header.toStdString();
        EXPECT_TRUE(header.endsWith(QStringLiteral("%1 페이지").arg(page + 1)))
            << header.toStdString();
        body << pages[page].mid(1);
        bodyPerPage << int(pages[page].size() - 1);
    }

    ASSERT_GE(body.size(), 5);
    EXPECT_EQ(body[0], QStringLiteral("제목 : 회의 안내"));
    EXPECT_EQ(body[1], QStringLiteral("보낸 사람 : 김철수; 이영희"));
    EXPECT_EQ(body[2], QStringLiteral("받은 시간 : 2026-12-27 10:00"));

    // The paragraph fills each line as far as the width allows.
    QStringList wrapped;
    QString joined;
    qsizetype at = 3;
    while (at < body.size() && joined.size() < paragraph.size()) {
        wrapped << body[at];
        joined += body[at++];
    }
    EXPECT_EQ(joined, paragraph);
    ASSERT_GE(wrapped.size(), 2);
    for (qsizetype i = 0; i + 1 < wrapped.size(); ++i) {
        EXPECT_LE(probe.textWidth(wrapped[i]), width);
        EXPECT_GT(probe.textWidth(wrapped[i] + wrapped[i + 1].front()), width);
    }

    EXPECT_EQ(body.mid(at), numbered);
    const int lines = int(body.size());
    ASSERT_EQ(pages.size(), (lines + linesPerPage - 1) / linesPerPage);
    for (int page = 0; page + 1 < pages.size(); ++page)
        EXPECT_EQ(bodyPerPage[page], linesPerPage) << "page " << page + 1;
}

TEST(PrinterPageSink, DocumentTitleIsTheApplicationName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("title.pdf");
    const PdfChooser chooser(pdf, 300);
    CQuarrowMessengerApp::Instance().SetAppName(QStringLiteral("Tessaly Messenger"));
    CTextStreamPrinter printer(QStringLiteral("대화 내용"));
    const _tagPrinterTextStream piece({}, QStringLiteral("안녕하세요"));
    ASSERT_TRUE(printer.AddStream(&piece));

    ASSERT_TRUE(printer.PrintOut());
    CQuarrowMessengerApp::Instance().SetAppName(QString());

    const QString info = runTool("pdfinfo", {"-enc", "UTF-8", pdf});
    EXPECT_TRUE(info.contains(
        QRegularExpression("^Title:\\s+Tessaly Messenger$", QRegularExpression::MultilineOption)))
        << info.toStdString();
    const QList<QStringList> pages = pagesOf(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].mid(1), QStringList{QStringLiteral("안녕하세요")});
}

}  // namespace
