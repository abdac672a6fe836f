/*
 * Extends the base window's toolbar and lets a grid be sorted by rewriting the SQL of the query
 * behind it. A header click bound by bindTitleClick reaches CliqueTitulo, which finds the query
 * through the grid's model, has orderedBy build the new statement and opens the query again. The
 * markers are SQL comments that stay in the statement, so that the next click finds the earlier
 * order and replaces it.
 */
#include "forms/C_Consult_Form5.h"

#include "db/data_source.h"
#include "db/query.h"
#include "ui/active_control.h"
#include "ui/application_errors.h"
#include "ui/tool_bar.h"
#include "ui/wait_cursor.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QPrintDialog>
#include <QTableView>
#include <QToolButton>

#include <stdexcept>

namespace {

const QString whereMarker = QStringLiteral("/* Clausula WHERE */");
const QString orderByMarker = QStringLiteral("/* Clausula ORDER BY */");

// FIELD as a quoted SQL name: in double quotes, each double quote inside doubled.
QString quotedName(QString field)
{
    // The field a"b, for instance, becomes "a""b" with the outer quotes included.
    return u'"' + field.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// SQL ordered by FIELD. A marker on the statement's first line does not count as one: the
// statement is then treated as having none.
QStringList orderedBy(QStringList sql, const QString& field)
{
    qsizetype marker = 0;
    for (qsizetype line = sql.size() - 1; line > 0; --line) {
        if (sql.at(line).contains(orderByMarker)) {
            marker = line;
            break;
        }
    }
    if (marker != 0)
        sql.erase(sql.begin() + marker, sql.end());
    else
        sql.append(whereMarker);
    sql.append(orderByMarker);
    sql.append(QStringLiteral("ORDER BY ") + quotedName(field));
    return sql;
}

} // namespace

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    ToolButton1 = ui::toolBarDivider(ToolBar1, QStringLiteral("ToolButton1"));
    B_Localiza = ui::toolBarButton(ToolBar1, QStringLiteral("B_Localiza"), QStyle::SP_FileDialogContentsView);
    b_detalhe = ui::toolBarButton(ToolBar1, QStringLiteral("b_detalhe"), QStyle::SP_FileDialogDetailedView);
    b_imprime = ui::toolBarButton(ToolBar1, QStringLiteral("b_imprime"), QStyle::SP_FileIcon);
    b_grafico = ui::toolBarButton(ToolBar1, QStringLiteral("b_grafico"), QStyle::SP_FileDialogInfoView);
    b_grafico->setVisible(false);
    // The casts give the list a single element type, as it mixes QFrame and QToolButton pointers;
    // its order is the order on the toolbar.
    for (QWidget* control : { static_cast<QWidget*>(ToolButton1), static_cast<QWidget*>(B_Localiza),
             static_cast<QWidget*>(b_detalhe), static_cast<QWidget*>(b_imprime),
             static_cast<QWidget*>(b_grafico) })
        addToToolBar(control);

    PrintDialog1 = new QPrintDialog(this);
    PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));

    // B_LocalizaClick is virtual, so a click runs the override of a derived window.
    connect(B_Localiza, &QToolButton::clicked, this, [this] { ui::guard([this] { B_LocalizaClick(); }); });

    retranslateUi();
}

TF_Consult_Form5::~TF_Consult_Form5() = default;

void TF_Consult_Form5::B_LocalizaClick()
{
    ui::clearActiveControl(*this);
}

void TF_Consult_Form5::CliqueTitulo(const QTableView& grid, int column)
{
    const ui::WaitCursor wait;
    // The cast gives null for a model of another type as well as for no model, so a grid that
    // reaches its query through a proxy model ends in the exception below.
    const auto* source = qobject_cast<const db::DataSource*>(grid.model());
    db::Query* query = source ? source->DataSet() : nullptr;
    if (!query)
        throw std::logic_error("CliqueTitulo: the grid shows no query");
    // Read while the old statement is still in place; the grid's column number serves directly as
    // the field's index.
    const QString field = query->Fields(column).FieldName();
    query->setSQL(orderedBy(query->SQL(), field));
    query->Open();
}

void TF_Consult_Form5::bindTitleClick(QTableView& grid)
{
    grid.horizontalHeader()->setSectionsClickable(true);
    // Call this once for a grid: a second call would add a second connection, and each click would
    // then run the query twice.
    connect(grid.horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this, &grid](int column) { ui::guard([&] { CliqueTitulo(grid, column); }); });
}

void TF_Consult_Form5::changeEvent(QEvent* event)
{
    TF_Single_Form5::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void TF_Consult_Form5::retranslateUi()
{
    // Replaces the tooltip the base class gave this button. It holds after a language change too,
    // because changeEvent lets the base class set its texts first.
    B_Sair->setToolTip(tr("Fechar a janela"));
    B_Localiza->setText(tr("&Localizar"));
    B_Localiza->setToolTip(tr("Localiza um registro"));
    b_detalhe->setText(tr("&Detalhes"));
    b_detalhe->setToolTip(tr("Exibir detalhes do item selecionado"));
    b_imprime->setText(tr("&Imprime"));
    b_imprime->setToolTip(tr("Imprimir os dados da consulta"));
    b_grafico->setText(tr("&Gráfico"));
    b_grafico->setToolTip(tr("Exibir o gráfico da consulta"));
}
