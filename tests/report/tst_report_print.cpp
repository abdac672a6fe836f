// Printing a report to the device of its print settings.

#include "report/report_design.h"
#include "report/report_print.h"
#include "ui/modal_seam.h"

#include "pdf_text.h"
#include "test_registry.h"
#include "text_report.h"

#include <QDialog>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Runs report::print under two print settings while ui::ModalSeam's handler stands in for the
// user. One case sends a single text to a PDF file, records the class of every dialog that reaches
// the handler and lets it run, then reads the text back. The other rejects each dialog, as a user
// who cancels would. The handler is set through a static call and outlives a test, so cleanup()
// clears it after each one.
class TestReportPrint : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { ui::ModalSeam::setHandler({}); }

    void shouldWriteThePdfFileOfTheSettingsWithoutADialog()
    {
        QTemporaryDir folder;
        testsupport::TextReport report({ u"Impresso"_s });
        report.design.printSettings()
            = { report::DeviceType::PdfFile, folder.filePath(u"saida.pdf"_s), true };
        QStringList dialogs;
        ui::ModalSeam::setHandler([&](QDialog& dialog) {
            dialogs << QString::fromLatin1(dialog.metaObject()->className());
            return dialog.exec();
        });

        QString error;
        QVERIFY2(report::print(report.design, nullptr, &error), qPrintable(error));
        QCOMPARE(dialogs, QStringList { u"QProgressDialog"_s });
        QCOMPARE(testsupport::readPdfText(folder.filePath(u"saida.pdf"_s)).pageText(0), u"Impresso"_s);
    }

    void shouldAskForThePrinterWhenTheSettingsSaySo()
    {
        testsupport::TextReport report({ u"Impresso"_s });
        QVERIFY(report.design.printSettings().showPrintDialog);
        int printDialogs = 0;
        ui::ModalSeam::setHandler([&](QDialog& dialog) {
            // The cast gives null for a dialog of another class, so only print dialogs add 1.
            printDialogs += qobject_cast<QPrintDialog*>(&dialog) != nullptr;
            return int(QDialog::Rejected);
        });

        QString error;
        QVERIFY(!report::print(report.design, nullptr, &error));
        QCOMPARE(printDialogs, 1);
        // A cancelled print returns false with no message, which tells it apart from a failure.
        QVERIFY(error.isEmpty());
    }
};

MP_TEST(TestReportPrint)
#include "tst_report_print.moc"
