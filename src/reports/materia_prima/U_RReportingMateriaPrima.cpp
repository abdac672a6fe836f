/*
 * Builds a window that collects a company, a period and filters, and shows or prints one of two
 * reports: analytic (style 0) or synthetic (style 1). The constructor creates the controls, chains
 * their tab order and sets their texts; FormShow then opens the queries and fills in the defaults.
 * B_VisualizaClick checks the period, opens the data of the chosen style and passes the report to
 * output, which previews or prints it depending on the sender. The four code filters share one set
 * of methods, reached through thin handlers for each field. The payment bands held by m_bands
 * serve both the editable grid and the synthetic summary.
 */
#include "reports/materia_prima/U_RReportingMateriaPrima.h"

#include "controls/NumEdit.h"
#include "data/U_KELVO.h"
#include "db/data_source.h"
#include "db/error.h"
#include "db/query.h"
#include "db/value_text.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "report/report_design.h"
#include "report/report_print.h"
#include "reports/materia_prima/analytic_data.h"
#include "reports/materia_prima/analytic_report.h"
#include "reports/materia_prima/code_filters.h"
#include "reports/materia_prima/named_query.h"
#include "reports/materia_prima/payment_term_bands.h"
#include "reports/materia_prima/run_checks.h"
#include "reports/materia_prima/synthetic_data.h"
#include "reports/materia_prima/synthetic_report.h"
#include "ui/application_errors.h"
#include "ui/date_edit.h"
#include "ui/editable_data_grid.h"
#include "ui/lookup_combo_box.h"
#include "ui/message_box.h"
#include "ui/tool_bar.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

// A QPointer turns null by itself when the window is destroyed, so it never dangles.
QPointer<TF_RReportingMateriaPrima> F_RReportingMateriaPrima;

namespace reports {

// A code filter's controls: the code field (0 for all), its lookup button and its name label.
struct CodeFilter {
    // The widgets belong to their Qt parents and are only pointed to here, as is the source, which
    // must outlive the filter.
    TNumEdit* edit = nullptr;
    QToolButton* button = nullptr;
    QLabel* name = nullptr;
    const CodeFilterSource* source = nullptr;
};

} // namespace reports

namespace {

// A row is 162 + 234 = 396 wide from its left edge, which just fits the 400 of pnlForn; widening
// either constant means widening that panel too.
constexpr int nameLabelWidth = 234;
constexpr int codeFieldWidth = 70;

QLabel* newLabel(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QGroupBox* newGroup(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* group = new QGroupBox(parent);
    // The style sheet below selects the group by this name, so the name has to be unique among the
    // controls inside, or they would turn bold as well.
    group->setObjectName(name);
    group->setGeometry(geometry);
    // The caption bold, the controls inside as the window sets them.
    group->setStyleSheet(QStringLiteral("QGroupBox#%1 { font-weight: bold; }").arg(name));
    return group;
}

// A row of a code filter at TOP in PARENT: caption, code field, lookup button and name label.
std::unique_ptr<reports::CodeFilter> filterRow(
    QWidget* parent, int left, int top, QLabel*& caption, const reports::CodeFilterSource& source)
{
    // Handed back through the reference and still without text: retranslateUi fills it in later.
    caption = newLabel(parent, QString::fromLatin1(source.captionName), QRect(left, top + 4, 64, 13));
    auto filter = std::make_unique<reports::CodeFilter>();
    filter->source = &source;
    filter->edit = new TNumEdit(parent);
    filter->edit->setObjectName(QString::fromLatin1(source.editName));
    filter->edit->SetDecimals(0);
    filter->edit->SetAlignment(Qt::AlignRight);
    filter->edit->SetShowSeparator(true);
    filter->edit->setGeometry(left + 66, top, codeFieldWidth, 21);

    filter->button = new QToolButton(parent);
    filter->button->setObjectName(QString::fromLatin1(source.buttonName));
    filter->button->setAutoRaise(true);
    // A click leaves the focus where it was and Tab passes the button by; F3 in the code field is
    // the way to it from the keyboard.
    filter->button->setFocusPolicy(Qt::NoFocus);
    filter->button->setIcon(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    filter->button->setGeometry(left + 68 + codeFieldWidth, top, 20, 20);

    filter->name = newLabel(parent, QString::fromLatin1(source.labelName),
        QRect(left + 92 + codeFieldWidth, top + 4, nameLabelWidth, 13));
    filter->name->setFont(ui::boldFont(filter->name, filter->name->font().pointSize()));
    ui::setTextColour(filter->name, ui::navy);
    return filter;
}

} // namespace

// Each report object is built from a reference to its data object. Members are initialised in the
// order the class declares them, not the order listed here, so the data members must be declared
// before the reports that use them.
TF_RReportingMateriaPrima::TF_RReportingMateriaPrima(QWidget* parent)
    : TF_Print_Form5(parent)
    , m_bands(std::make_unique<reports::PaymentTermBands>(this))
    , m_synthetic(std::make_unique<reports::SyntheticData>())
    , m_syntheticReport(std::make_unique<reports::SyntheticReport>(*m_synthetic))
    , m_analyticData(std::make_unique<reports::AnalyticData>())
    , m_analytic(std::make_unique<reports::AnalyticReport>(*m_analyticData))
{
    setObjectName(QStringLiteral("F_RReportingMateriaPrima"));
    resize(614, 401);
    // The controls must exist before the next two calls, which use their pointers without testing
    // them.
    createControls();
    orderTabs();
    retranslateUi();
}

// Defined here because CodeFilter is a complete type only in this source, and the unique_ptr
// members need that to delete their objects.
TF_RReportingMateriaPrima::~TF_RReportingMateriaPrima() = default;

db::Query& TF_RReportingMateriaPrima::Q_PrazoPagamento() const
{
    return m_bands->Q_PrazoPagamento();
}

void TF_RReportingMateriaPrima::createControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    formLayout()->addWidget(client, 1);

    Q_Empresa = reports::newQuery(QStringLiteral("Q_Empresa"), reports::companyListSQL(), this);
    DsEmpresa = new db::DataSource(this);
    DsEmpresa->setObjectName(QStringLiteral("DsEmpresa"));
    DsEmpresa->setDataSet(Q_Empresa);

    Q_UF = reports::newQuery(QStringLiteral("Q_UF"),
        { QStringLiteral("SELECT 0 AS ORDEM, '<Todos>' AS UF FROM DUAL"), QStringLiteral("UNION"),
            QStringLiteral("SELECT DISTINCT 1, UF FROM KELVO_MAT.ESTADO"), QStringLiteral(" ORDER BY 1, 2") },
        this);
    DS_UF = new db::DataSource(this);
    DS_UF->setObjectName(QStringLiteral("DS_UF"));
    DS_UF->setDataSet(Q_UF);

    lblEmpresa = newLabel(client, QStringLiteral("lblEmpresa"), QRect(8, 6, 120, 13));
    DBLookupComboEmpresa = new ui::LookupComboBox(client);
    DBLookupComboEmpresa->setObjectName(QStringLiteral("DBLookupComboEmpresa"));
    DBLookupComboEmpresa->setGeometry(8, 20, 330, 21);
    DBLookupComboEmpresa->setListSource(Q_Empresa, QStringLiteral("Código"), QStringLiteral("Razão Social"));

    lblPeriodo = newLabel(client, QStringLiteral("lblPeriodo"), QRect(348, 6, 120, 13));
    cxDataInicial = new ui::DateEdit(client);
    cxDataInicial->setObjectName(QStringLiteral("cxDataInicial"));
    cxDataInicial->setGeometry(348, 20, 105, 21);
    cxDataFinal = new ui::DateEdit(client);
    cxDataFinal->setObjectName(QStringLiteral("cxDataFinal"));
    cxDataFinal->setGeometry(459, 20, 105, 21);

    Label2 = newLabel(client, QStringLiteral("Label2"), QRect(8, 48, 120, 13));
    cxRGEstiloRelatorio = new QWidget(client);
    cxRGEstiloRelatorio->setObjectName(QStringLiteral("cxRGEstiloRelatorio"));
    cxRGEstiloRelatorio->setGeometry(8, 62, 200, 22);
    estiloAnalitico = new QRadioButton(cxRGEstiloRelatorio);
    estiloAnalitico->setObjectName(QStringLiteral("estiloAnalitico"));
    estiloSintetico = new QRadioButton(cxRGEstiloRelatorio);
    estiloSintetico->setObjectName(QStringLiteral("estiloSintetico"));
    auto* styles = new QHBoxLayout(cxRGEstiloRelatorio);
    styles->setContentsMargins(0, 0, 0, 0);
    styles->addWidget(estiloAnalitico, 1);
    styles->addWidget(estiloSintetico, 1);
    m_estilo = new QButtonGroup(this);
    // The ids are the style numbers tested elsewhere: 0 selects the analytic report and its
    // filters, 1 the synthetic one.
    m_estilo->addButton(estiloAnalitico, 0);
    m_estilo->addButton(estiloSintetico, 1);
    // Tab reaches the group at its chosen item; arrow keys then change the style as a click does.
    const auto tabToChosenStyle = [this] {
        for (QAbstractButton* style : m_estilo->buttons())
            style->setFocusPolicy(style->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    // Checked before the signal is connected: the handler would call showAnalyticFilters, whose
    // widgets are not created until further down. That is also why the focus policy is set by hand
    // here.
    estiloSintetico->setChecked(true);
    tabToChosenStyle();
    connect(m_estilo, &QButtonGroup::idToggled, this, [this, tabToChosenStyle](int, bool checked) {
        // One change of style toggles two buttons, the old one off and the new one on; only the
        // second event counts.
        if (!checked)
            return;
        tabToChosenStyle();
        ui::guard([this] { cxRGEstiloRelatorioClick(); });
    });

    // The grid comes first, since createFilters copies the geometry of its group.
    createBandGrid();
    createFilters();
}

void TF_RReportingMateriaPrima::createFilters()
{
    // Found by the object name that createControls gave it; renaming it there would leave this
    // null.
    QWidget* client = findChild<QWidget*>(QStringLiteral("clientArea"));

    pnlForn = new QFrame(client);
    pnlForn->setObjectName(QStringLiteral("pnlForn"));
    pnlForn->setFrameShape(QFrame::NoFrame);
    pnlForn->setGeometry(214, 58, 400, 26);
    m_fornecedor = filterRow(pnlForn, 0, 2, Label1, reports::fornecedorFilter);

    // Over the band grid, which it covers while shown.
    cxGBanalitico = newGroup(client, QStringLiteral("cxGBanalitico"), gpPrazoPagamento->geometry());
    cxGBanalitico->setAutoFillBackground(true);
    cxGBanalitico->raise();
    m_especie = filterRow(cxGBanalitico, 10, 22, Label6, reports::especieFilter);
    m_municipio = filterRow(cxGBanalitico, 10, 52, Label4, reports::municipioFilter);
    Label5 = newLabel(cxGBanalitico, QStringLiteral("Label5"), QRect(10, 86, 64, 13));
    DBLookupComboBox2 = new ui::LookupComboBox(cxGBanalitico);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->setGeometry(76, 82, 90, 21);
    DBLookupComboBox2->setListSource(Q_UF, QStringLiteral("UF"), QStringLiteral("UF"));

    grpMateriaPrima = newGroup(client, QStringLiteral("grpMateriaPrima"), QRect(8, 276, 598, 56));
    m_produto = filterRow(grpMateriaPrima, 10, 22, Label3, reports::produtoFilter);

    // These members are second names for the widgets in the filter rows, not further controls.
    // orderTabs and runAnalytic use them.
    NumEdit4 = m_fornecedor->edit;
    b_fornecedor = m_fornecedor->button;
    lbFornecedor = m_fornecedor->name;
    NumEdit3 = m_especie->edit;
    SpeedButton2 = m_especie->button;
    lbEspecie = m_especie->name;
    NumEdit2 = m_municipio->edit;
    SpeedButton1 = m_municipio->button;
    lbMunicipio = m_municipio->name;
    NumEditprod = m_produto->edit;
    btnProd = m_produto->button;
    LabelProd = m_produto->name;

    using Exit = void (TF_RReportingMateriaPrima::*)();
    using KeyDown = void (TF_RReportingMateriaPrima::*)(int&);
    // One row for each filter, tying its field and button to the handlers; a new filter needs a
    // row here as well as a place in orderTabs and retranslateUi.
    const struct {
        reports::CodeFilter* filter;
        Exit exit;
        KeyDown keyDown;
        Exit click;
    } handlers[] = {
        { m_fornecedor.get(), &TF_RReportingMateriaPrima::NumEdit4Exit,
            &TF_RReportingMateriaPrima::NumEdit4KeyDown, &TF_RReportingMateriaPrima::b_fornecedorClick },
        { m_especie.get(), &TF_RReportingMateriaPrima::NumEdit3Exit,
            &TF_RReportingMateriaPrima::NumEdit3KeyDown, &TF_RReportingMateriaPrima::SpeedButton2Click },
        { m_municipio.get(), &TF_RReportingMateriaPrima::NumEdit2Exit,
            &TF_RReportingMateriaPrima::NumEdit2KeyDown, &TF_RReportingMateriaPrima::SpeedButton1Click },
        { m_produto.get(), &TF_RReportingMateriaPrima::NumEditprodExit,
            &TF_RReportingMateriaPrima::NumEditprodKeyDown, &TF_RReportingMateriaPrima::btnProdClick },
    };
    // The table is local, so the lambdas copy the member pointers instead of referring to it after
    // this method has returned.
    for (const auto& handler : handlers) {
        connect(handler.filter->edit, &TNumEdit::OnExit, this, ui::guarded(this, handler.exit));
        // The key is passed by reference, so the handler has to run within the sender's call; a
        // queued one would come too late to use it.
        connect(
            handler.filter->edit, &TNumEdit::OnKeyDown, this,
            [this, keyDown = handler.keyDown](
                TNumEdit*, int& key, Qt::KeyboardModifiers) { ui::guard([&] { (this->*keyDown)(key); }); },
            Qt::DirectConnection);
        connect(handler.filter->button, &QToolButton::clicked, this,
            [this, click = handler.click] { ui::guard([&] { (this->*click)(); }); });
    }
}

void TF_RReportingMateriaPrima::createBandGrid()
{
    QWidget* client = findChild<QWidget*>(QStringLiteral("clientArea"));
    gpPrazoPagamento = newGroup(client, QStringLiteral("gpPrazoPagamento"), QRect(8, 90, 598, 180));
    auto* layout = new QHBoxLayout(gpPrazoPagamento);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);

    pnlGrid = new QFrame(gpPrazoPagamento);
    pnlGrid->setObjectName(QStringLiteral("pnlGrid"));
    auto* gridLayout = new QVBoxLayout(pnlGrid);
    gridLayout->setContentsMargins(7, 7, 7, 7);
    gridPrazoPagamento = new ui::EditableDataGrid(pnlGrid);
    gridPrazoPagamento->setObjectName(QStringLiteral("gridPrazoPagamento"));
    gridPrazoPagamento->setFont(font());
    gridLayout->addWidget(gridPrazoPagamento);
    layout->addWidget(pnlGrid, 1);

    pnlButton = new QFrame(gpPrazoPagamento);
    pnlButton->setObjectName(QStringLiteral("pnlButton"));
    pnlButton->setFixedWidth(36);
    auto* buttonLayout = new QVBoxLayout(pnlButton);
    buttonLayout->setContentsMargins(4, 7, 4, 7);
    btnAlterar = new QToolButton(pnlButton);
    btnAlterar->setObjectName(QStringLiteral("btnAlterar"));
    btnAlterar->setAutoRaise(true);
    btnAlterar->setFixedSize(28, 28);
    btnAlterar->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    buttonLayout->addWidget(btnAlterar);
    buttonLayout->addStretch();
    layout->addWidget(pnlButton);

    DS_PrazoPagamento = new db::DataSource(this);
    DS_PrazoPagamento->setObjectName(QStringLiteral("DS_PrazoPagamento"));
    // The grid works on the very query that runSynthetic passes to MontarResumoPorPrazo, not on a
    // copy.
    DS_PrazoPagamento->setDataSet(&m_bands->Q_PrazoPagamento());
    gridPrazoPagamento->setDataSource(DS_PrazoPagamento);
    // The columns keep their widths when the bands are read again.
    connect(DS_PrazoPagamento, &QAbstractItemModel::modelReset, this, [this] {
        // Repeated at each model reset, since reopening the query sets up the columns anew.
        // retranslateUi supplies titles for three columns, and this fourth one stays hidden.
        gridPrazoPagamento->setColumnHidden(3, true);
        gridPrazoPagamento->setColumnWidth(0, 164);
    });
    connect(btnAlterar, &QToolButton::clicked, this,
        ui::guarded(this, &TF_RReportingMateriaPrima::btnAlterarClick));
}

void TF_RReportingMateriaPrima::orderTabs()
{
    // One chain serves both styles, because Tab passes over hidden widgets.
    const QList<QWidget*> order { DBLookupComboEmpresa, cxDataInicial, cxDataFinal, estiloAnalitico,
        estiloSintetico, NumEdit4, NumEdit3, NumEdit2, DBLookupComboBox2, NumEditprod, B_Visualiza, B_Imprime,
        B_Sair, gridPrazoPagamento };
    // Each call places the second widget right after the first, so the pairs must be handled from
    // front to back: 14 widgets take 13 calls.
    for (qsizetype index = 1; index < order.size(); ++index)
        QWidget::setTabOrder(order[index - 1], order[index]);
}

int TF_RReportingMateriaPrima::estiloRelatorio() const
{
    // QButtonGroup answers -1 when no button is checked.
    return m_estilo->checkedId();
}

void TF_RReportingMateriaPrima::setEstiloRelatorio(int index)
{
    // An index without a button is ignored and the style stays. A real change emits idToggled, so
    // the filter areas follow as they do after a click.
    if (QAbstractButton* button = m_estilo->button(index))
        button->setChecked(true);
}

void TF_RReportingMateriaPrima::FormShow()
{
    TF_Print_Form5::FormShow();
    DBLookupComboEmpresa->setFocus(Qt::OtherFocusReason);
    const QDate today = QDate::currentDate();
    // Both ends start at today, a period of a single day, and overwrite what was entered before.
    cxDataInicial->setDate(today);
    cxDataFinal->setDate(today);
    m_bands->open();
    // Closing first makes the lists be read again on every showing, so that new rows appear.
    Q_Empresa->Close();
    Q_Empresa->Open();
    Q_UF->Close();
    Q_UF->Open();
    Q_UF->First();
    DBLookupComboBox2->setKeyValue(Q_UF->FieldByName(u"UF").AsVariant());
    DBLookupComboEmpresa->setKeyValue(GetEmpresaPadrao());
    showAnalyticFilters(false);
}

// The counterpart of the opening in FormShow. Q_Empresa and Q_UF are not closed here; FormShow
// does that before it reads them again.
void TF_RReportingMateriaPrima::FormClose()
{
    m_bands->close();
}

void TF_RReportingMateriaPrima::closeEvent(QCloseEvent* event)
{
    ui::guard([this] { FormClose(); });
    TF_Print_Form5::closeEvent(event);
}

void TF_RReportingMateriaPrima::cxRGEstiloRelatorioClick()
{
    showAnalyticFilters(estiloRelatorio() == 0);
}

// The three filter areas and the band group are opposites: each call shows one side and hides the
// other.
void TF_RReportingMateriaPrima::showAnalyticFilters(bool shown)
{
    // Hidden filters keep their values; only the analytic run reads them.
    for (QWidget* area : { static_cast<QWidget*>(cxGBanalitico), static_cast<QWidget*>(grpMateriaPrima),
             static_cast<QWidget*>(pnlForn) })
        area->setVisible(shown);
    // The "Abate" group covers the bands: hidden under it they would still take the focus and
    // the keys that the user types, unseen.
    gpPrazoPagamento->setVisible(!shown);
}

// Refreshes the name beside the code. runAnalytic prints the text of these labels as captions, so
// this has to run whenever a code changes.
void TF_RReportingMateriaPrima::filterExit(const reports::CodeFilter& filter)
{
    // The code stays as typed, whether a record has it or not.
    filter.name->setText(reports::nameOf(*filter.source, double(filter.edit->Value())));
}

void TF_RReportingMateriaPrima::filterKeyDown(const reports::CodeFilter& filter, int& key)
{
    // click emits the button's clicked signal, so F3 takes the same path as the mouse and does
    // nothing while the button is disabled.
    if (key == Qt::Key_F3)
        filter.button->click();
}

void TF_RReportingMateriaPrima::filterLookup(const reports::CodeFilter& filter)
{
    // Holds a dialog only when the shared one does not exist; it is then destroyed on every way
    // out, the exception included. The shared one is left alone.
    std::unique_ptr<TF_PesquisaGlobal5> own;
    TF_PesquisaGlobal5* dialog = F_PesquisaGlobal5;
    if (!dialog) {
        own = std::make_unique<TF_PesquisaGlobal5>();
        dialog = own.get();
    }
    const QVariant chosen = dialog->Open(QString::fromUtf8(filter.source->rows), 1, 2, 1, pgWordSearch);
    // A null answer leaves both code and name as they were.
    if (chosen.isNull())
        return;
    const QString text = chosen.toString();
    // Converted before the field is touched, so a value that is not a number raises the error with
    // the old code still in place.
    const std::optional<double> code = db::stringToFloat(text);
    if (!code)
        throw db::Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    filter.edit->SetValue(*code);
    // Setting the value is not the same as leaving the field, so the name is refreshed explicitly.
    filterExit(filter);
}

// The numbers in these names do not follow the layout: NumEdit4 is the fornecedor field, NumEdit3
// especie and NumEdit2 municipio.
void TF_RReportingMateriaPrima::NumEdit4Exit()
{
    filterExit(*m_fornecedor);
}
void TF_RReportingMateriaPrima::NumEdit3Exit()
{
    filterExit(*m_especie);
}
void TF_RReportingMateriaPrima::NumEdit2Exit()
{
    filterExit(*m_municipio);
}
void TF_RReportingMateriaPrima::NumEditprodExit()
{
    filterExit(*m_produto);
}
void TF_RReportingMateriaPrima::NumEdit4KeyDown(int& key)
{
    filterKeyDown(*m_fornecedor, key);
}
void TF_RReportingMateriaPrima::NumEdit3KeyDown(int& key)
{
    filterKeyDown(*m_especie, key);
}
void TF_RReportingMateriaPrima::NumEdit2KeyDown(int& key)
{
    filterKeyDown(*m_municipio, key);
}
void TF_RReportingMateriaPrima::NumEditprodKeyDown(int& key)
{
    filterKeyDown(*m_produto, key);
}
void TF_RReportingMateriaPrima::b_fornecedorClick()
{
    filterLookup(*m_fornecedor);
}
// The button numbers differ from those of the fields: SpeedButton2 goes with NumEdit3, and
// SpeedButton1 with NumEdit2.
void TF_RReportingMateriaPrima::SpeedButton2Click()
{
    filterLookup(*m_especie);
}
void TF_RReportingMateriaPrima::SpeedButton1Click()
{
    filterLookup(*m_municipio);
}
void TF_RReportingMateriaPrima::btnProdClick()
{
    filterLookup(*m_produto);
}

void TF_RReportingMateriaPrima::btnAlterarClick()
{
    // A disabled button emits no click; the test matters when the handler is called directly.
    if (!btnAlterar->isEnabled())
        return;
    const QString question
        = tr("Deseja atualizar os parâmetros de prazo pagamento  para o relatório reporting faturamento ?");
    // Any answer other than Yes leaves the stored parameters unchanged.
    if (ui::MessageBox::question(this, windowTitle(), question) != QMessageBox::Yes)
        return;
    m_bands->GravarParametrosPrazo();
}

double TF_RReportingMateriaPrima::codigoEmpresa() const
{
    // A null key, as when no company is chosen, converts to 0.
    return DBLookupComboEmpresa->KeyValue().toDouble();
}

bool TF_RReportingMateriaPrima::periodIsValid()
{
    // An empty text means the period is acceptable. Otherwise the user sees the problem and is put
    // back on the start date, and the caller only has to stop.
    const QString problem = reports::periodProblem(cxDataInicial->date(), cxDataFinal->date());
    if (problem.isEmpty())
        return true;
    ui::MessageBox::error(this, windowTitle(), problem);
    cxDataInicial->setFocus(Qt::OtherFocusReason);
    return false;
}

void TF_RReportingMateriaPrima::B_VisualizaClick(QObject* sender)
{
    // The base class handler runs first, even when the period then turns out to be wrong. SENDER
    // is handed on because output tells printing from previewing by it.
    TF_Print_Form5::B_VisualizaClick(sender);
    if (!periodIsValid())
        return;
    if (estiloRelatorio() == 0)
        runAnalytic(sender);
    else
        runSynthetic(sender);
}

void TF_RReportingMateriaPrima::runAnalytic(QObject* sender)
{
    // Taken from the selected key rather than the displayed text; it can be null when nothing is
    // selected.
    const QVariant uf = DBLookupComboBox2->KeyValue();
    reports::AnalyticFilter filter;
    filter.codigoEmpresa = codigoEmpresa();
    filter.dataInicial = cxDataInicial->date();
    filter.dataFinal = cxDataFinal->date();
    filter.codigoFornecedor = double(NumEdit4->Value());
    filter.idEspecieGado = double(NumEdit3->Value());
    filter.codigoProduto = double(NumEditprod->Value());
    filter.cidade = double(NumEdit2->Value());
    filter.uf = uf.isNull() || uf.toString() == u"<Todos>" ? QStringLiteral("E") : uf.toString();
    m_analyticData->open(filter);

    reports::AnalyticCaptions captions;
    // The captions repeat what the window shows at this moment, so the report's heading matches
    // the filters the user saw.
    captions.empresa = DBLookupComboEmpresa->Text();
    captions.periodo = cxDataInicial->text() + QStringLiteral(" a ") + cxDataFinal->text();
    captions.fornecedor = lbFornecedor->text();
    captions.especie = lbEspecie->text();
    captions.municipio = lbMunicipio->text();
    captions.uf = DBLookupComboBox2->Text();
    // Needs the code as well as the name, so it uses the same value that went into the filter.
    captions.produtos = reports::AnalyticCaptions::productsOf(filter.codigoProduto, LabelProd->text());
    m_analytic->setCaptions(captions);
    output(sender, m_analytic->RB_Analitico());
}

void TF_RReportingMateriaPrima::runSynthetic(QObject* sender)
{
    m_synthetic->open({ codigoEmpresa(), cxDataInicial->date(), cxDataFinal->date() });
    // Stops before the summary is built, so an empty period brings a warning instead of a blank
    // report.
    if (m_synthetic->isEmpty()) {
        ui::MessageBox::warning(this, windowTitle(), reports::noDataInPeriod());
        return;
    }
    // Must come between open, which supplies the rows, and output, which prints the result; the
    // payment bands are the second ingredient.
    m_synthetic->MontarResumoPorPrazo(Q_PrazoPagamento());
    output(sender, m_syntheticReport->RB_Relatorio());
}

void TF_RReportingMateriaPrima::output(QObject* sender, report::Report& report)
{
    // Only the print button prints; any other sender, a null one included, gets the preview.
    if (sender != B_Imprime) {
        Preview(sender, report);
        return;
    }
    // The print dialog offers printing to a file.
    report.printSettings() = { report::DeviceType::Printer, QString(), true };
    // A failure that leaves this text empty ends quietly; only one with a message becomes an
    // exception.
    QString error;
    if (!report::print(report, this, &error) && !error.isEmpty())
        throw std::runtime_error(error.toStdString());
}

void TF_RReportingMateriaPrima::changeEvent(QEvent* event)
{
    // After the frame's, whose caption this window's replaces.
    TF_Print_Form5::changeEvent(event);
    // Qt sends this event when a translator is installed or removed; other changes, such as of
    // font or style, need no new texts.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

// The one place where the visible captions are set, used by the constructor and again after a
// language change. A control added without a line here stays blank.
void TF_RReportingMateriaPrima::retranslateUi()
{
    setWindowTitle(tr("Reporting Matéria-Prima"));
    lblEmpresa->setText(tr("Empresa"));
    lblPeriodo->setText(tr("Período"));
    Label2->setText(tr("Modo"));
    estiloAnalitico->setText(tr("Analítico"));
    estiloSintetico->setText(tr("Sintético"));
    Label1->setText(tr("Fornecedor"));
    cxGBanalitico->setTitle(tr("Abate"));
    Label6->setText(tr("Espécie"));
    Label4->setText(tr("Município"));
    Label5->setText(tr("UF"));
    grpMateriaPrima->setTitle(tr("Matéria Prima"));
    Label3->setText(tr("Produto"));
    gpPrazoPagamento->setTitle(tr("Prazo Pagamento"));
    btnAlterar->setToolTip(tr("Atualizar parametros prazo pagamento"));
    for (const reports::CodeFilter* filter :
        { m_fornecedor.get(), m_especie.get(), m_municipio.get(), m_produto.get() }) {
        filter->button->setToolTip(tr("Pesquisa Pecuaristas"));
        // A label showing the caption for all follows the language; a name stays.
        if (filter->edit->Value() == 0)
            filter->name->setText(reports::captionForAll(*filter->source));
    }
    m_bands->setColumnTitles(tr("Descrição"), tr("Valor Inicial"), tr("Valor Final"));
    // The titles just set live in the bands, so the grid has to be told to redraw its header. With
    // four columns the signal covers 0 to 3; with none the range would end at -1, so nothing is
    // sent.
    if (const int columns = DS_PrazoPagamento->columnCount(); columns > 0)
        emit DS_PrazoPagamento->headerDataChanged(Qt::Horizontal, 0, columns - 1);
}
