#pragma once

#include <QString>

namespace report {

// Where print() sends a report.
enum class DeviceType { Printer, PdfFile };

// How a report is printed: the device, the file a file device writes, and whether the printer
// device asks for the printer, page range and copies first. They stay on the report once set.
struct PrintSettings {
    DeviceType deviceType = DeviceType::Printer;
    QString textFileName;
    bool showPrintDialog = true;
};

} // namespace report
