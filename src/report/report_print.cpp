/*
 * Generates the whole document first, then hands it to the PDF writer, the print dialog or the
 * default printer, as the report's settings say.
 */
#include "report/report_print.h"

#include "report/document.h"
#include "report/generator.h"
#include "report/pdf_output.h"
#include "report/print_document.h"
#include "report/report_design.h"

#include <QPrinter>

namespace report {

bool print(Report& report, QWidget* parent, QString* errorString)
{
    const PrintSettings& settings = report.printSettings();
    Document document;
    generateDocument(report, document);
    switch (settings.deviceType) {
    case DeviceType::PdfFile:
        return writePdf(document, settings.textFileName, errorString, parent);
    case DeviceType::Printer:
        break;
    }
    if (settings.showPrintDialog)
        return printDocument(document, parent, errorString);
    QPrinter printer(QPrinter::HighResolution);
    // The dialog route above names its own print job; here the name comes from the report, and the
    // printer's initial range and copies apply.
    printer.setDocName(report.documentName());
    return printDocument(document, printer, errorString, parent);
}

} // namespace report
