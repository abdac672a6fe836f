#pragma once

#include "output/XlsWorkbook.h"

#include <QCoreApplication>
#include <QString>

#include <functional>

class QUrl;
class QWidget;

namespace db {
class Query;
}

namespace report {
class Report;
}

namespace output {

// The export operations of the print window frame: a query's rows to a workbook and a report to
// a PDF file, with the frame's spreadsheet writer XLS, which keeps its workbook between exports.
// Messages show over the window given at construction.
class PrintFormExports {
    Q_DECLARE_TR_FUNCTIONS(PrintFormExports)

public:
    explicit PrintFormExports(QWidget* window);
    PrintFormExports(const PrintFormExports&) = delete;
    PrintFormExports& operator=(const PrintFormExports&) = delete;

    // Rows of Q_Registro to the workbook of XLS, saved to CAMINHO (overwritten without asking);
    // offers to open it. Every failure shows one message and is not passed on.
    void exportar_excel2(db::Query& Q_Registro, const QString& caminho);
    // ppRelatorio (its data open) printed to the PDF file CAMINHO, after asking before an existing
    // file is overwritten. A file that cannot be written raises an error.
    void exportar_pdf(report::Report& ppRelatorio, const QString& caminho);
    // The first NumeroTotalColunas fields (0: all) of Q_Registro to a new workbook saved to CAMINHO,
    // each value written as what its text reads as. A file that cannot be written raises an error.
    void exportar_excel(db::Query& Q_Registro, const QString& caminho, int NumeroTotalColunas);

    // Opens a file with the desktop's handler; false when none could be started.
    using Opener = std::function<bool(const QUrl&)>;
    // Tests only: an empty opener restores the desktop's.
    static void setOpener(Opener opener);

    XlsWorkbook XLS;

private:
    void AbrirPlanilha(const QString& caminho);
    // False when the user would rather keep the file that is already at CAMINHO.
    bool confirmOverwrite(const QString& caminho) const;

    QWidget* m_window;
};

} // namespace output
