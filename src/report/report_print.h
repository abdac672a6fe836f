#pragma once

#include <QString>

class QWidget;

namespace report {

class Report;

// Generates REPORT (its data open) and sends it to the device of its print settings, showing
// progress over PARENT with a Cancel button:
// - Printer: through the print dialog when the settings ask for it, else on the default printer;
// - PdfFile: to the settings' text file name, written whole or not at all, so that a failed or
//   cancelled output leaves a file of that name as it was.
// False when the user cancelled (ERROR_STRING left empty) or the output failed (ERROR_STRING says
// why).
bool print(Report& report, QWidget* parent = nullptr, QString* errorString = nullptr);

} // namespace report
