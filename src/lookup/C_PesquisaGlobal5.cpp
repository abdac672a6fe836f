/*
 * Runs a word search whose button sits in the tool bar, and closes by itself when the search
 * leaves a single row. Open notes the style in Tag, which FormShow reads while openWith has the
 * dialog on screen. Each opening of Query hides the ROWID column through QueryAfterOpen,
 * searchAreaFilled takes the same name out of the column list, and searched decides between
 * choosing the row and staying open.
 */
#include "lookup/C_PesquisaGlobal5.h"

#include "db/query.h"
#include "ui/application_errors.h"
#include "ui/data_grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : WordSearchDialog(
        { QStringLiteral("F_PesquisaGlobal5"), QSize(540, 438), tr("&Localizar"), tr("Localizar"),
            QStringList {
                QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo") }
                + lookup::comparisonOperators() },
        parent)
{
    // Makes showEvent skip its move to the middle of the screen.
    setCentred(false);
    B_Localiza = addToolBarButton(QStringLiteral("B_Localiza"), tr("&Localizar"), QSize(65, 26));
    B_Localiza->setToolTip(tr("Localiza um registro"));
    // Starts disabled because the word is empty; Word_SearchChange enables it from the first
    // character on.
    B_Localiza->setEnabled(false);

    popupMenus().attach(PopupMenu2, Word_Search);
    Query->setAfterOpen([this](db::Query&) { QueryAfterOpen(); });
    using ui::guarded;
    connect(B_Localiza, &QToolButton::clicked, this, guarded(this, &TF_PesquisaGlobal5::B_LocalizaClick));
    connect(
        Word_Search, &QLineEdit::textChanged, this, guarded(this, &TF_PesquisaGlobal5::Word_SearchChange));
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

void TF_PesquisaGlobal5::retranslateUi()
{
    WordSearchDialog::retranslateUi();
    Pesquisar1->setText(tr("&Localizar"));
    Localizar1->setText(tr("Localizar"));
    B_Localiza->setText(tr("&Localizar"));
    B_Localiza->setToolTip(tr("Localiza um registro"));
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
    pgStyle Style, const QString& OrderField)
{
    // Set before openWith, which shows the dialog and so runs FormShow.
    Tag = Style == pgWordSearch ? 1 : 0;
    const QString order = OrderField.trimmed();
    return openWith(SQL, ResultField, DefaultField, DefaultOperator, Style,
        order.isEmpty() ? QString() : lookup::orderByLine(order));
}

void TF_PesquisaGlobal5::FormShow()
{
    if (Tag != 1) {
        DBGrid1->setFocus(Qt::OtherFocusReason);
        return;
    }
    Word_Search->setFocus(Qt::OtherFocusReason);
    Word_Search->selectAll();
}

void TF_PesquisaGlobal5::B_LocalizaClick()
{
    search();
}

void TF_PesquisaGlobal5::Word_SearchChange()
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    // Each column is set either way, so one hidden for an earlier statement shows again when the
    // next has another field there.
    for (int column = 0; column < Query->FieldCount(); ++column)
        DBGrid1->setColumnHidden(
            column, Query->Fields(column).FieldName().toUpper() == QLatin1StringView("ROWID"));
    // A hidden column leaves its room to the others.
    fitColumns();
}

void TF_PesquisaGlobal5::clickSearchButton()
{
    B_LocalizaClick();
}

QWidget* TF_PesquisaGlobal5::searchButton() const
{
    return B_Localiza;
}

void TF_PesquisaGlobal5::searchAreaFilled()
{
    // After the preselection, so that the default column still counts the ROWID entry. A
    // preselected ROWID entry leaves no column chosen.
    for (int index = ComboBox1->count() - 1; index >= 0; --index) {
        if (ComboBox1->itemText(index).toUpper() != QLatin1StringView("ROWID"))
            continue;
        // Read before the removal, after which the combo box itself would make a neighbouring
        // entry current.
        const bool chosen = ComboBox1->currentIndex() == index;
        ComboBox1->removeItem(index);
        if (chosen)
            ComboBox1->setCurrentIndex(-1);
        return;
    }
}

void TF_PesquisaGlobal5::searched()
{
    if (Query->IsEmpty())
        return;
    Query->First();
    // Several rows: the dialog stays open on the first, and ui::Abort ends the search. A single
    // row falls through to B_OKClick; none has returned above.
    if (Query->RecordCount() > 1)
        throw ui::Abort();
    B_OKClick();
}
