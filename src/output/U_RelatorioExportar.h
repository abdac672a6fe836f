#pragma once

#include "forms/C_Consult_Form5.h"

#include <QPointer>

#include <memory>

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QToolButton;
class TF_Print_Form5;

namespace db {
class Query;
}
namespace report {
class Report;
}

// The export window: the user picks a format (Excel or PDF) and a path, and "&Salvar" exports
// the caller's query to a workbook or its report to a PDF file through the export operations of
// a hidden print window frame, which lives as long as the window.
class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
    Q_DISABLE_COPY(TF_RelatorioExportar)

public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);
    ~TF_RelatorioExportar() override;

    // Set by the caller before the window is shown; the window owns neither.
    db::Query* Q_Registro = nullptr;
    report::Report* ppRelatorio = nullptr;
    // Handed over by the caller; the window's exports do not use it.
    int NumeroTotalColunas = 0;

    QLabel* Label1 = nullptr;
    QComboBox* cxComboFormaExportar = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* caminho = nullptr;
    QToolButton* b_arquivo = nullptr;
    QFileDialog* SaveDialog1 = nullptr;

    // "&Salvar": the export in the chosen format to the path in caminho.
    void B_LocalizaClick() override;
    // Puts the file chosen in SaveDialog1 into caminho.
    void b_arquivoClick();

    // The file a PDF export of PATH writes: PATH with ".pdf" appended unless it already ends so.
    static QString pdfFileName(const QString& path);

protected:
    void FormShow() override;
    void changeEvent(QEvent* event) override;

private:
    void createControls();
    void retranslateUi();

    // Never shown: it hosts the export operations and their spreadsheet writer.
    std::unique_ptr<TF_Print_Form5> F_Print_Form5;
};

// The export window while TF_Print_Form5::exportar_relatorio shows it.
extern QPointer<TF_RelatorioExportar> F_RelatorioExportar;
