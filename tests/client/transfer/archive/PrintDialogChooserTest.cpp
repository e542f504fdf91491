#include <QApplication>
#include <QDeadlineTimer>
#include <QPrintDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include "client/transfer/archive/CTextStreamPrinter.h"
#include "client/transfer/archive/PrintDialogChooser.h"
#include "tests/platform/TestThreads.h"

namespace {

// Answers the print dialog once it shows, or gives up after the bound and
// closes whatever modal window is up.
class DialogAnswerer {
public:
    DialogAnswerer() : deadline_(platform::test::kBoundMs) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start(10);
    }

    bool seen = false;
    bool timedOut = false;
    QAbstractPrintDialog::PrintDialogOptions options;

private:
    void look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
            seen = true;
            options = dialog->options();
            poll_.stop();
            dialog->reject();
        } else if (deadline_.hasExpired()) {
            timedOut = true;
            poll_.stop();
            if (auto* other = qobject_cast<QDialog*>(modal))
                other->reject();
        }
    }

    QDeadlineTimer deadline_;
    QTimer poll_;
};

TEST(PrintDialogChooser, AsksWithThePrintDialogAndCancelPrintsNothing) {
    setPrinterChooser(nullptr);
    CTextStreamPrinter printer(QStringLiteral("받은 쪽지"));
    const _tagPrinterTextStream piece(QStringLiteral("제목"), QStringLiteral("회의"));
    ASSERT_TRUE(printer.AddStream(&piece));
    DialogAnswerer answerer;

    EXPECT_TRUE(printer.PrintOut());

    ASSERT_FALSE(answerer.timedOut);
    ASSERT_TRUE(answerer.seen);
    EXPECT_EQ(answerer.options, PrintDialogChooser::kDialogOptions);
    EXPECT_FALSE(answerer.options.testFlag(QAbstractPrintDialog::PrintToFile));
    EXPECT_FALSE(answerer.options.testFlag(QAbstractPrintDialog::PrintSelection));
    EXPECT_FALSE(answerer.options.testFlag(QAbstractPrintDialog::PrintPageRange));
    EXPECT_TRUE(answerer.options.testFlag(QAbstractPrintDialog::PrintCollateCopies));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
