#pragma once

#include <QString>

namespace report {

class Document;

// The engine's own file of laid-out pages ("ReportArchive.raf"): a magic header and a version,
// then the pages as the archive stream operators of page.h write them. Reading one back gives a
// document that the viewer shows and the devices print exactly as it was generated.
namespace archive {
inline constexpr quint32 magic = 0x52414631; // "RAF1"
inline constexpr quint16 version = 1;
}

// Pages FIRST_PAGE..LAST_PAGE (1-based, 0 for the last page) of DOCUMENT.
bool writeArchive(const Document& document, const QString& fileName, QString* errorString = nullptr,
    int firstPage = 1, int lastPage = 0);
// Replaces DOCUMENT's pages with the archive's; a damaged or foreign file leaves it empty.
bool readArchive(const QString& fileName, Document& document, QString* errorString = nullptr);

} // namespace report
