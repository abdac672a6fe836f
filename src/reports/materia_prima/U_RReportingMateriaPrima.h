#pragma once

#include "output/C_Print_Form5.h"

#include <QPointer>

#include <memory>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TNumEdit;

namespace db {
class DataSource;
class Query;
} // namespace db
namespace ui {
class DateEdit;
class EditableDataGrid;
class LookupComboBox;
} // namespace ui

namespace reports {
class AnalyticData;
class AnalyticReport;
class PaymentTermBands;
class SyntheticData;
class SyntheticReport;
struct CodeFilter;
} // namespace reports

// The raw-material reporting window: company, period, style and filters; the payment-term bands;
// and the runs of the synthetic and analytic reports to the preview or the printer.
class TF_RReportingMateriaPrima : public TF_Print_Form5 {
    Q_OBJECT
    Q_DISABLE_COPY(TF_RReportingMateriaPrima)

public:
    explicit TF_RReportingMateriaPrima(QWidget* parent = nullptr);
    ~TF_RReportingMateriaPrima() override;

    // Handlers.
    void FormClose();
    void cxRGEstiloRelatorioClick();
    void NumEdit4Exit();
    void NumEdit3Exit();
    void NumEdit2Exit();
    void NumEditprodExit();
    void NumEdit4KeyDown(int& key);
    void NumEdit3KeyDown(int& key);
    void NumEdit2KeyDown(int& key);
    void NumEditprodKeyDown(int& key);
    void b_fornecedorClick();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void btnProdClick();
    void btnAlterarClick();
    // Both toolbar buttons: previews, or prints when SENDER is B_Imprime.
    void B_VisualizaClick(QObject* sender) override;
    void B_ImprimeClick(QObject* sender) override { B_VisualizaClick(sender); }

    // The report style chosen: 0 analytic, 1 synthetic.
    int estiloRelatorio() const;
    void setEstiloRelatorio(int index);

    // Controls, in tab order.
    QLabel* lblEmpresa = nullptr;
    ui::LookupComboBox* DBLookupComboEmpresa = nullptr;
    QLabel* lblPeriodo = nullptr;
    ui::DateEdit* cxDataInicial = nullptr;
    ui::DateEdit* cxDataFinal = nullptr;
    QLabel* Label2 = nullptr;
    QWidget* cxRGEstiloRelatorio = nullptr;
    QRadioButton* estiloAnalitico = nullptr;
    QRadioButton* estiloSintetico = nullptr;
    QFrame* pnlForn = nullptr;
    QLabel* Label1 = nullptr;
    TNumEdit* NumEdit4 = nullptr;
    QToolButton* b_fornecedor = nullptr;
    QLabel* lbFornecedor = nullptr;
    QGroupBox* cxGBanalitico = nullptr;
    QLabel* Label6 = nullptr;
    TNumEdit* NumEdit3 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QLabel* lbEspecie = nullptr;
    QLabel* Label4 = nullptr;
    TNumEdit* NumEdit2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* lbMunicipio = nullptr;
    QLabel* Label5 = nullptr;
    ui::LookupComboBox* DBLookupComboBox2 = nullptr;
    QGroupBox* grpMateriaPrima = nullptr;
    QLabel* Label3 = nullptr;
    TNumEdit* NumEditprod = nullptr;
    QToolButton* btnProd = nullptr;
    QLabel* LabelProd = nullptr;
    QGroupBox* gpPrazoPagamento = nullptr;
    QFrame* pnlGrid = nullptr;
    ui::EditableDataGrid* gridPrazoPagamento = nullptr;
    QFrame* pnlButton = nullptr;
    QToolButton* btnAlterar = nullptr;

    // Datasets.
    db::Query* Q_Empresa = nullptr;
    db::DataSource* DsEmpresa = nullptr;
    db::Query* Q_UF = nullptr;
    db::DataSource* DS_UF = nullptr;
    db::DataSource* DS_PrazoPagamento = nullptr;

    reports::PaymentTermBands& Bands() const { return *m_bands; }
    db::Query& Q_PrazoPagamento() const;
    reports::SyntheticData& Synthetic() const { return *m_synthetic; }
    reports::SyntheticReport& SyntheticLayout() const { return *m_syntheticReport; }
    reports::AnalyticData& Analytic() const { return *m_analyticData; }
    reports::AnalyticReport& AnalyticLayout() const { return *m_analytic; }

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createControls();
    void createFilters();
    void createBandGrid();
    void orderTabs();
    // The analytic filters when SHOWN, else the payment-term bands that they cover.
    void showAnalyticFilters(bool shown);
    void retranslateUi();

    void filterExit(const reports::CodeFilter& filter);
    void filterKeyDown(const reports::CodeFilter& filter, int& key);
    void filterLookup(const reports::CodeFilter& filter);
    // Step 2 and 3 of a run: false, after the message, when the period is not valid.
    bool periodIsValid();
    void runAnalytic(QObject* sender);
    void runSynthetic(QObject* sender);
    // Sends REPORT to the printer when SENDER is the print button, else to the preview.
    void output(QObject* sender, report::Report& report);

    double codigoEmpresa() const;

    std::unique_ptr<reports::PaymentTermBands> m_bands;
    std::unique_ptr<reports::SyntheticData> m_synthetic;
    std::unique_ptr<reports::SyntheticReport> m_syntheticReport;
    std::unique_ptr<reports::AnalyticData> m_analyticData;
    std::unique_ptr<reports::AnalyticReport> m_analytic;
    std::unique_ptr<reports::CodeFilter> m_fornecedor;
    std::unique_ptr<reports::CodeFilter> m_especie;
    std::unique_ptr<reports::CodeFilter> m_municipio;
    std::unique_ptr<reports::CodeFilter> m_produto;
    QButtonGroup* m_estilo = nullptr;
};

// The report window most recently created by the module's entry point.
extern QPointer<TF_RReportingMateriaPrima> F_RReportingMateriaPrima;
