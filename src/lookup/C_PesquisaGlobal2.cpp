/*
 * Puts a search button into the word-search dialog's own search area and lets Enter on the grid
 * confirm the row. Open adds nothing but an empty order line before openWith; the button and
 * clickSearchButton both lead to the base's search.
 */
#include "lookup/C_PesquisaGlobal2.h"

#include "ui/application_errors.h"
#include "ui/data_grid.h"

#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;

// A caller's DefaultOperator counts along this list: 1 is "Contendo" here but "Iniciado" in
// TF_PesquisaGlobal5, so the order must stay.
TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : WordSearchDialog(
        { QStringLiteral("F_PesquisaGlobal2"), QSize(705, 440), tr("&Pesquisar"), tr("&Localizar"),
            QStringList {
                QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado") }
                + lookup::comparisonOperators() },
        parent)
{
    B_Pesquisa = newSearchButton(Panel1);
    Panel1->layout()->addWidget(B_Pesquisa);

    popupMenus().attach(PopupMenu2, Panel1);
    setKeyDown(DBGrid1, [this](int& key, Qt::KeyboardModifiers shift) { DBGrid1KeyDown(key, shift); });
    connect(B_Pesquisa, &QToolButton::clicked, this, ui::guarded(this, &TF_PesquisaGlobal2::B_PesquisaClick));
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() = default;

void TF_PesquisaGlobal2::retranslateUi()
{
    WordSearchDialog::retranslateUi();
    Pesquisar1->setText(tr("&Pesquisar"));
    Localizar1->setText(tr("&Localizar"));
    B_Pesquisa->setText(tr("&Pesquisar"));
}

QVariant TF_PesquisaGlobal2::Open(
    const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style)
{
    return openWith(SQL, ResultField, DefaultField, DefaultOperator, Style, QString());
}

void TF_PesquisaGlobal2::FormShow()
{
    // isVisibleTo asks whether the field is hidden within the dialog, not whether the dialog is
    // already on screen.
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
        Word_Search->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal2::B_PesquisaClick()
{
    search();
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(int& key, Qt::KeyboardModifiers)
{
    // Key_Enter is the numeric keypad's key, distinct from Key_Return.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        B_OKClick();
}

void TF_PesquisaGlobal2::clickSearchButton()
{
    B_PesquisaClick();
}

QWidget* TF_PesquisaGlobal2::searchButton() const
{
    return B_Pesquisa;
}
