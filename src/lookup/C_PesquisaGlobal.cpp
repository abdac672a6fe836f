/*
 * Lets the user narrow the rows of a caller's statement by a word, sort them by a clicked title
 * and pick one. Open runs the dialog modally; FormShow, called when it appears, binds the first
 * pattern and opens Query, and each later search binds the word again and reopens it. On a
 * confirmed choice Open copies the row into Results before Query closes, so GetResults still
 * answers afterwards. The sorting is a free function over a grid's query: statementSortedBy
 * rewrites the text, and OrdenaGridPeloTitulo runs it and goes back to the former statement on
 * failure.
 */
#include "lookup/C_PesquisaGlobal.h"

#include "backend/sql_tokenizer.h"
#include "db/data_source.h"
#include "db/query.h"
#include "ui/application_errors.h"
#include "ui/data_grid.h"
#include "ui/message_box.h"
#include "ui/popup_menus.h"
#include "ui/wait_cursor.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>

#include <algorithm>
#include <vector>

QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;

namespace {

// The buttons exclude each other because they share one parent, so all three modes must be given
// the same one.
QRadioButton* modeButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    QFont font(QStringLiteral("Times New Roman"), 8);
    font.setItalic(true);
    button->setFont(font);
    return button;
}

// COUNT characters of TEXT from START, as far as the text goes: nothing for a count below one
// or a start past the end, so that no cut reads outside the text.
QString cut(const QString& text, qsizetype start, qsizetype count)
{
    start = std::max<qsizetype>(start, 0);
    if (count <= 0 || start >= text.size())
        return QString();
    return text.mid(start, std::min(count, text.size() - start));
}

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : LookupDialog(QStringLiteral("F_PesquisaGlobal"), QSize(426, 336), tr("&Pesquisar"), parent)
{
    createSearchArea();
    popupMenus().attach(PopupMenu1, DBGrid1);

    using ui::guarded;
    connect(B_Pesquisa, &QToolButton::clicked, this, guarded(this, &TF_PesquisaGlobal::B_PesquisaClick));
    connect(DBGrid1, &ui::DataGrid::titleClicked, this, guarded(this, &TF_PesquisaGlobal::DBGrid1TitleClick));
    connect(Pesquisar1, &QAction::triggered, this, guarded(this, &TF_PesquisaGlobal::Pesquisar1Click));
    connect(Pesquisar2, &QAction::triggered, this, guarded(this, &TF_PesquisaGlobal::Pesquisar2Click));
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

void TF_PesquisaGlobal::retranslateUi()
{
    LookupDialog::retranslateUi();
    Pesquisar1->setText(tr("&Pesquisar"));
    Label1->setText(tr("Modo de Pesquisa:"));
    RadioButton1->setText(tr("Conteúdo"));
    RadioButton1->setToolTip(tr("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton2->setText(tr("Iniciado por"));
    RadioButton2->setToolTip(tr("Considera o início do campo para executar a pesquisa"));
    RadioButton3->setText(tr("Finalizado por"));
    RadioButton3->setToolTip(tr("Considera o final do campo para executar a pesquisa"));
    B_Pesquisa->setText(tr("&Pesquisar"));
    Pesquisar2->setText(tr("&Localizar"));
}

void TF_PesquisaGlobal::createSearchArea()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(62);
    Label1 = new QLabel(tr("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    RadioButton1 = modeButton(Panel1, QStringLiteral("RadioButton1"), tr("Conteúdo"),
        tr("Considera o conteúdo do campo para executar a pesquisa"));
    // One mode is checked from the start, so searchPattern can take the third as what remains.
    RadioButton1->setChecked(true);
    RadioButton2 = modeButton(Panel1, QStringLiteral("RadioButton2"), tr("Iniciado por"),
        tr("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = modeButton(Panel1, QStringLiteral("RadioButton3"), tr("Finalizado por"),
        tr("Considera o final do campo para executar a pesquisa"));
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setFixedWidth(311);
    B_Pesquisa = newSearchButton(Panel1);

    auto* layout = new QGridLayout(Panel1);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(RadioButton1, 0, 1);
    layout->addWidget(RadioButton2, 0, 2);
    layout->addWidget(RadioButton3, 0, 3);
    layout->addWidget(Word_Search, 1, 0, 1, 3);
    layout->addWidget(B_Pesquisa, 1, 3);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Pesquisar2 = PopupMenu2->addAction(tr("&Localizar"));
    Pesquisar2->setObjectName(QStringLiteral("Pesquisar2"));
    // Return is also the key of OK1 in PopupMenu1; this menu is attached to the search panel, that
    // one to the grid.
    Pesquisar2->setShortcut(Qt::Key_Return);
    setSearchArea(Panel1);
    popupMenus().attach(PopupMenu2, Panel1);
}

// For the typed word " ana " the three modes give %ANA%, ANA% and %ANA. An empty word gives %% or
// %, which LIKE matches with every value that is not null.
QString TF_PesquisaGlobal::searchPattern() const
{
    const QString word = Word_Search->text().toUpper().trimmed();
    if (RadioButton1->isChecked())
        return u'%' + word + u'%';
    if (RadioButton2->isChecked())
        return word + u'%';
    return u'%' + word;
}

void TF_PesquisaGlobal::bindPattern()
{
    Query->ParamByName(u"WordSearch").setAsString(searchPattern());
}

// Closed first, so that the statement runs again with the newly bound value instead of staying on
// the rows already fetched.
void TF_PesquisaGlobal::reopen()
{
    Query->Close();
    Query->Open();
}

QVariant TF_PesquisaGlobal::Open()
{
    // Closes Query on every way out, an exception included. The returned value is built before the
    // guard runs, so columnValue still reads an open query.
    const auto closeQuery = qScopeGuard([this] { Query->Close(); });
    if (!runModal())
        return QVariant();
    // Filled apart and assigned at the end, so that Results keep the earlier row if reading a
    // field throws.
    QVariantList row;
    for (int column = 0; column < Query->FieldCount(); ++column)
        row.append(Query->Fields(column).Value());
    Results = row;
    return columnValue(ResultField);
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    return index >= 1 && index <= Results.size() ? Results.at(index - 1) : QVariant();
}

// Runs at each showing, so a reused dialog starts with an empty word but keeps the mode last
// chosen. Without WordSearch the panel is hidden, Pesquisar1 is disabled and nothing is bound, as
// the statement need not have that parameter.
void TF_PesquisaGlobal::FormShow()
{
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus(Qt::OtherFocusReason);
        bindPattern();
    }
    reopen();
}

void TF_PesquisaGlobal::B_PesquisaClick()
{
    bindPattern();
    reopen();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column)
{
    OrdenaGridPeloTitulo(*DBGrid1, column);
}

void TF_PesquisaGlobal::DBGrid3D1DblClick()
{
    DBGrid1DblClick();
}

void TF_PesquisaGlobal::Pesquisar1Click()
{
    B_PesquisaClick();
}

void TF_PesquisaGlobal::Pesquisar2Click()
{
    B_PesquisaClick();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

namespace lookup {

QString statementSortedBy(const QString& statement, const QString& fieldName)
{
    // Found without changing the text's case: a lower-cased text may not keep every position.
    const qsizetype where = statement.indexOf(u"where", 0, Qt::CaseInsensitive);
    const qsizetype orderBy = statement.indexOf(u"order by", 0, Qt::CaseInsensitive);
    // The parts end before the statement's final line break.
    const qsizetype end = statement.endsWith(u'\n') ? statement.size() - 1 : statement.size();

    // Each part starts past its keyword and the one character after it.
    QString head = statement;
    QString wherePart;
    QString orderPart;
    // In "select a from t where x = 1 order by b" the keywords start at 16 and 28: the conditions
    // are the 6 characters from 22, "x = 1 ", and the order is the 1 character at 37, "b".
    if (where >= 0) {
        head = statement.left(where);
        wherePart = cut(statement, where + 6, (orderBy >= 0 ? orderBy : end) - (where + 6));
    } else if (orderBy >= 0) {
        head = statement.left(orderBy);
    }
    if (orderBy >= 0)
        orderPart = cut(statement, orderBy + 9, end - (orderBy + 9));

    QString sorted = head;
    if (!wherePart.isEmpty())
        sorted += QStringLiteral(" where ") + wherePart.trimmed();
    const QString column = backend::quoteIdentifier(fieldName);
    // The comment after the direction belongs to the text that the next click looks for. A first
    // click finds no such ascending clause and adds one; the next finds it and writes DESC; a
    // third finds only DESC and writes ASC again.
    const QString ascending = QStringLiteral(" ASC /* ORDER ASC */");
    const QString descending = QStringLiteral(" DESC /* ORDER DESC */");
    const QString byColumn = QStringLiteral(" order by ") + column;
    // The statement's own order on exactly this column is dropped, as it always has been.
    if (orderPart != column)
        sorted += byColumn + (statement.contains(byColumn + ascending) ? descending : ascending);
    return sorted;
}

} // namespace lookup

void OrdenaGridPeloTitulo(ui::DataGrid& grid, int column)
{
    const ui::WaitCursor waitCursor;
    db::Query* query = grid.dataSource() ? grid.dataSource()->DataSet() : nullptr;
    if (!query)
        return;
    // The untouched lines are kept so that run(statement) can put back exactly what was there.
    const QStringList statement = query->SQL();
    const QString text = statement.isEmpty() ? QString() : statement.join(u'\n') + u'\n';
    // The parameters go with the text: a cut that loses one must not lose its value for the
    // statement that is put back.
    std::vector<db::Param> parameters;
    for (int index = 0; index < query->ParamCount(); ++index)
        parameters.push_back(query->Params(index));
    // Values are copied by name, since the new text may have fewer parameters; one that FindParam
    // does not find is skipped.
    const auto run = [&](const QStringList& lines) {
        query->setSQL(lines);
        for (const db::Param& parameter : parameters) {
            if (db::Param* same = query->FindParam(parameter.Name()))
                *same = parameter;
        }
        query->Close();
        query->Open();
    };

    const QString sorted = lookup::statementSortedBy(text, query->Fields(column).FieldName());
    try {
        run({ sorted });
    } catch (const std::exception&) {
        ui::MessageBox::error(grid.window(), QCoreApplication::applicationName(),
            QCoreApplication::translate("TF_PesquisaGlobal", "Erro no filtro!"));
        // If this second run fails as well, its own exception leaves the function in place of
        // ui::Abort.
        run(statement);
        throw ui::Abort();
    }
}
