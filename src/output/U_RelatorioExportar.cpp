/*
 * Lets the user pick a format and a target path, then passes the caller's query or report to the
 * export operations of a print form it owns. The constructor builds the controls first, then
 * connects the path button and sets the texts. The path reaches caminho from the save dialog or by
 * typing, and B_LocalizaClick reads it from there. The caller has to set the query or the report
 * before saving, according to the format used.
 */
#include "output/U_RelatorioExportar.h"

#include "output/C_Print_Form5.h"
#include "ui/application_errors.h"
#include "ui/message_box.h"
#include "ui/modal_seam.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include <stdexcept>

namespace {

// The value is the item's position in cxComboFormaExportar, so it has to follow the order of the
// addItems call.
enum FormaExportar { Excel = 0 };

} // namespace

QPointer<TF_RelatorioExportar> F_RelatorioExportar;

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent)
    : TF_Consult_Form5(parent)
    , F_Print_Form5(std::make_unique<TF_Print_Form5>())
{
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    b_detalhe->setVisible(false);
    b_imprime->setVisible(false);
    // Has to run before the connect and retranslateUi below, since both use the pointers it fills.
    createControls();
    resize(489, 168);
    connect(b_arquivo, &QToolButton::clicked, this, ui::guarded(this, &TF_RelatorioExportar::b_arquivoClick));
    retranslateUi();
}

// Defined here because the unique_ptr needs the complete TF_Print_Form5 to delete it, and the
// header only declares that class.
TF_RelatorioExportar::~TF_RelatorioExportar() = default;

void TF_RelatorioExportar::createControls()
{
    auto* fields = new QGridLayout;
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cxComboFormaExportar = new QComboBox(this);
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    // An edit-list: the user may type, and a text that is no item counts as no index.
    cxComboFormaExportar->setEditable(true);
    // Otherwise a typed text confirmed with Enter would become an item and gain an index of its
    // own.
    cxComboFormaExportar->setInsertPolicy(QComboBox::NoInsert);
    cxComboFormaExportar->addItems({ QStringLiteral("Excel"), QStringLiteral("PDF") });
    cxComboFormaExportar->setFixedWidth(219);

    Label11 = new QLabel(this);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caminho = new QLineEdit(this);
    caminho->setObjectName(QStringLiteral("caminho"));
    caminho->setFixedWidth(331);
    b_arquivo = new QToolButton(this);
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    b_arquivo->setAutoRaise(true);
    b_arquivo->setFixedSize(20, 22);

    fields->addWidget(Label1, 0, 0);
    fields->addWidget(cxComboFormaExportar, 0, 1, Qt::AlignLeft);
    fields->addWidget(Label11, 1, 0);
    fields->addWidget(caminho, 1, 1);
    fields->addWidget(b_arquivo, 1, 2);
    // Column 3 holds no control; it takes the spare width and keeps the fields together on the
    // left.
    fields->setColumnStretch(3, 1);
    formLayout()->addLayout(fields);
    formLayout()->addStretch();

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setDefaultSuffix(QStringLiteral("xlsx"));
}

void TF_RelatorioExportar::FormShow()
{
    TF_Consult_Form5::FormShow();
    cxComboFormaExportar->setCurrentIndex(Excel);
}

void TF_RelatorioExportar::b_arquivoClick()
{
    // A cancelled dialog leaves the path already in caminho as it was.
    if (ui::ModalSeam::exec(*SaveDialog1) != QDialog::Accepted)
        return;
    const QStringList chosen = SaveDialog1->selectedFiles();
    if (!chosen.isEmpty())
        caminho->setText(chosen.first());
}

void TF_RelatorioExportar::B_LocalizaClick()
{
    TF_Consult_Form5::B_LocalizaClick();
    if (caminho->text().isEmpty()) {
        ui::MessageBox::information(this, tr("Informação"),
            tr("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        caminho->setFocus();
        return;
    }
    // The format's index follows the text, which the user may also type.
    if (cxComboFormaExportar->findText(cxComboFormaExportar->currentText()) == Excel) {
        // A null query is a mistake of the calling code, which the user cannot correct, so it is
        // thrown and not shown as a message.
        if (!Q_Registro)
            throw std::logic_error("TF_RelatorioExportar: no query to export");
        F_Print_Form5->exportar_excel2(*Q_Registro, caminho->text());
        return;
    }
    // Reached for "PDF", where findText gives 1, and for typed text that matches no item, where it
    // gives -1.
    if (!ppRelatorio)
        throw std::logic_error("TF_RelatorioExportar: no report to export");
    F_Print_Form5->exportar_pdf(*ppRelatorio, pdfFileName(caminho->text()));
}

// The test ignores case: "a.PDF" stays as it is, "a" becomes "a.pdf" and "a.xlsx" becomes
// "a.xlsx.pdf".
QString TF_RelatorioExportar::pdfFileName(const QString& path)
{
    const QString suffix = QStringLiteral(".pdf");
    return path.endsWith(suffix, Qt::CaseInsensitive) ? path : path + suffix;
}

void TF_RelatorioExportar::changeEvent(QEvent* event)
{
    TF_Consult_Form5::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void TF_RelatorioExportar::retranslateUi()
{
    setWindowTitle(tr("Exportar"));
    B_Localiza->setText(tr("&Salvar"));
    B_Localiza->setToolTip(tr("Salvar"));
    Label1->setText(tr("Formato"));
    Label11->setText(tr("Caminho"));
}
