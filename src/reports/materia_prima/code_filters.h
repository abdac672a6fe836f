#pragma once

#include <QString>
#include <QStringList>

namespace reports {

// A code filter of the report window: the names of its controls, the rows its lookup dialog
// offers, and where the name of a code is found. A code of 0 means all.
struct CodeFilterSource {
    const char* captionName;
    const char* editName;
    const char* buttonName;
    const char* labelName;
    const char* captionForAll; // translated in the window's context
    const char* rows;
    const char* table;
    const char* nameColumn;
    const char* keyColumn;
};

extern const CodeFilterSource fornecedorFilter;
extern const CodeFilterSource especieFilter;
extern const CodeFilterSource municipioFilter;
extern const CodeFilterSource produtoFilter;

// The companies of the window's company choice: "Código" and "Razão Social" ("(NN) - name", the
// code padded with zeros to two characters), the row "< Todas >" with code 0 first.
QStringList companyListSQL();
// What the company choice shows for CODE; empty text when no company has it.
QString companyCaption(double code);

// The caption for all, in the module's language.
QString captionForAll(const CodeFilterSource& filter);
// What the filter's name label shows for CODE: the caption for all for 0, else the name of the
// record with that code, or empty text when there is none.
QString nameOf(const CodeFilterSource& filter, double code);

} // namespace reports
