#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace report {

class Document;

// Asks for a printer, page range and copies in the print dialog (run through ui::ModalSeam) and
// prints DOCUMENT. The dialog opens on the default printer and offers printing to a file:
// "Report.pdf" in the user's documents folder by default; a file name ending in ".raf" receives
// the engine's archive ("ReportArchive.raf"). Progress shows while the pages are output, with a
// Cancel button. False when the user cancelled or the output failed.
bool printDocument(const Document& document, QWidget* parent = nullptr, QString* errorString = nullptr);

// Prints DOCUMENT on an already set-up PRINTER (its page range and copies apply), showing progress
// over PARENT. A PDF file is written whole or not at all. False when the user cancelled (without
// an error) or the output failed.
bool printDocument(
    const Document& document, QPrinter& printer, QString* errorString = nullptr, QWidget* parent = nullptr);

// Default file names offered for printing to a file: in the documents folder, or in the home
// folder when there is no documents folder.
QString defaultPdfFileName();
QString defaultArchiveFileName();

} // namespace report
