/*
 * Writes a query's records to a spreadsheet file or a report to a PDF file, and tells the user the
 * outcome over m_window. The two spreadsheet paths type their cells differently: exportar_excel2
 * goes by the field's data type through writeFieldCell and reuses the member workbook XLS, while
 * exportar_excel goes by what the value's text parses as and fills a workbook of its own.
 * exportar_excel2 turns exceptions into a message; the other two throw std::runtime_error when the
 * output fails, so their callers must handle it. Both record loops start from the first record and
 * leave the query at its end.
 */
#include "output/PrintFormExports.h"

#include "db/field.h"
#include "db/query.h"
#include "db/value_text.h"
#include "output/DatasetExport.h"
#include "report/report_design.h"
#include "report/report_print.h"
#include "ui/message_box.h"
#include "ui/wait_cursor.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <stdexcept>
#include <vector>

namespace output {

namespace {

// Function-local, so the opener exists from its first use whatever the initialisation order of
// other statics. All PrintFormExports objects share it.
PrintFormExports::Opener& installedOpener()
{
    static PrintFormExports::Opener opener;
    return opener;
}

bool openWithDesktop(const QUrl& url)
{
    if (const auto& opener = installedOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

// A spreadsheet's default column width, in its character units.
constexpr double defaultColumnWidth = 8.43;

// What a value's text reads as under the user's locale: a number first, then a date, else text.
void writeValueByItsText(XlsWorksheet& sheet, int column, int row, const db::Field& field)
{
    const QString text = field.AsString();
    // The text decides only the cell's type; the value comes from the field's own conversion. A
    // text field holding 123 therefore becomes a numeric cell, unlike in writeFieldCell, which
    // keeps it as text.
    if (db::localeStringToFloat(text)) {
        sheet.setAsFloat(column, row, field.AsFloat());
        return;
    }
    if (db::stringToDateTime(text)) {
        sheet.setAsDateTime(column, row, field.AsDateTime());
        return;
    }
    sheet.setAsString(column, row, text);
}

// Only ever widens a column; WIDTHS remembers what was set so far. The margin is added on growth
// but not counted in the test: from 8.43 with margin 10, a text of 8 changes nothing, one of 9
// gives 19, and the next change takes a text of at least 20.
void widenTo(XlsWorksheet& sheet, std::vector<double>& widths, int column, qsizetype length, int margin)
{
    double& width = widths[std::size_t(column)];
    if (width >= double(length))
        return;
    width = double(length + margin);
    sheet.setColumnWidth(column, width);
}

} // namespace

PrintFormExports::PrintFormExports(QWidget* window)
    : m_window(window)
{
}

void PrintFormExports::setOpener(Opener opener)
{
    installedOpener() = std::move(opener);
}

void PrintFormExports::exportar_excel2(db::Query& Q_Registro, const QString& caminho)
{
    try {
        XlsWorksheet& sheet = XLS[0];
        // The workbook outlives the call: without clearing, a shorter result would leave rows of
        // the previous export below its own.
        sheet.Clear();
        XLS.setFilename(caminho);
        XLS.Add();
        // The sheet's name belongs to the file, not to the window: the same in every language.
        sheet.setName(QStringLiteral("Relatório"));

        Q_Registro.First();
        for (int column = 0; column < Q_Registro.FieldCount(); ++column)
            sheet.setAsString(column, 0, Q_Registro.Fields(column).DisplayName());
        for (int row = 1; !Q_Registro.Eof(); Q_Registro.Next(), ++row)
            for (int column = 0; column < Q_Registro.FieldCount(); ++column)
                writeFieldCell(sheet, column, row, Q_Registro.Fields(column));

        QString error;
        // Joins a failed save to the exceptions caught below, so that both end in the same
        // message.
        if (!XLS.Write(&error))
            throw std::runtime_error(error.toStdString());
        const auto answer = ui::MessageBox::show(m_window,
            { tr(".:: Processo Concluído ::."), tr("Exportação concluída! \nDeseja visualizar a planilha?"),
                QMessageBox::Question, QMessageBox::Yes | QMessageBox::No });
        if (answer == QMessageBox::Yes)
            AbrirPlanilha(XLS.Filename());
    } catch (const std::exception&) {
        ui::MessageBox::information(m_window, tr("Informação"),
            tr("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou "
               "OpenOffice."));
    }
}

void PrintFormExports::exportar_pdf(report::Report& ppRelatorio, const QString& caminho)
{
    // Asked before anything is touched, so a refusal leaves the report's settings as they were.
    if (!confirmOverwrite(caminho))
        return;
    // A reference to the report's own settings, which this method does not put back: a caller that
    // prints the same report elsewhere afterwards has to choose the device again.
    report::PrintSettings& settings = ppRelatorio.printSettings();
    settings.deviceType = report::DeviceType::PdfFile;
    settings.textFileName = caminho;
    settings.showPrintDialog = false;
    QString error;
    if (!report::print(ppRelatorio, m_window, &error)) {
        // Cancelled by the user: nothing was written and nothing needs saying.
        if (error.isEmpty())
            return;
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(caminho), error).toStdString());
    }
    ui::MessageBox::information(m_window, tr("Informação"), tr("Relatório exportado com sucesso"));
}

void PrintFormExports::exportar_excel(db::Query& Q_Registro, const QString& caminho, int NumeroTotalColunas)
{
    if (!confirmOverwrite(caminho))
        return;
    XlsWorkbook workbook;
    XlsWorksheet& sheet = workbook[0];
    // A count other than 0 is used as given, so it must not exceed the query's FieldCount.
    const int columns = NumeroTotalColunas == 0 ? Q_Registro.FieldCount() : NumeroTotalColunas;
    // A negative count exports no columns: the vector is empty and the column loop never runs,
    // where the bare cast to size_t would ask for an enormous size.
    std::vector<double> widths(std::size_t(std::max(columns, 0)), defaultColumnWidth);

    Q_Registro.First();
    {
        // Lives for the record loop only, ending before the file is saved and the message is
        // shown.
        const ui::WaitCursor hourglass;
        // Rows and columns from 1 in the spreadsheet, from 0 in the sheet's addressing.
        for (int record = 1; !Q_Registro.Eof(); Q_Registro.Next(), ++record)
            for (int column = 0; column < columns; ++column) {
                const db::Field& field = Q_Registro.Fields(column);
                // Headers go out together with the first record, so a query without records gives
                // a sheet without a header row.
                if (record == 1) {
                    widenTo(sheet, widths, column, field.DisplayName().size(), 3);
                    sheet.setAsString(column, 0, field.DisplayName());
                }
                if (!field.IsNull())
                    widenTo(sheet, widths, column, field.AsString().size(), 10);
                writeValueByItsText(sheet, column, record, field);
            }
    }

    workbook.setFilename(caminho);
    QString error;
    if (!workbook.Write(&error))
        throw std::runtime_error(error.toStdString());
    ui::MessageBox::information(m_window, tr("Informação"), tr("Relatório exportado com sucesso"));
}

void PrintFormExports::AbrirPlanilha(const QString& caminho)
{
    if (openWithDesktop(QUrl::fromLocalFile(caminho)))
        return;
    ui::MessageBox::warning(m_window, tr(".:: Advertência ::."),
        tr("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\n"
           "Verifique se algum destes softwares estão instalado!"));
}

bool PrintFormExports::confirmOverwrite(const QString& caminho) const
{
    if (!QFileInfo::exists(caminho))
        return true;
    // Anything other than Yes counts as a refusal.
    return ui::MessageBox::show(m_window,
               { tr("Aviso"), tr("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?"),
                   QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No })
        == QMessageBox::Yes;
}

} // namespace output
