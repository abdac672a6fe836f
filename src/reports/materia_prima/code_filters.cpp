/*
 * Describes the window's four code filters as data and turns a chosen code into the text shown for
 * it. Code 0 stands for all throughout. The name of a supplier, species, city or product is looked
 * up by key in the filter's table, while a company's caption is found by running the same list
 * that feeds the company choice.
 */
#include "reports/materia_prima/code_filters.h"

#include "data/U_KELVO.h"
#include "db/query.h"

#include <QCoreApplication>

namespace reports {

const CodeFilterSource fornecedorFilter { "Label1", "NumEdit4", "b_fornecedor", "lbFornecedor",
    QT_TRANSLATE_NOOP("TF_RReportingMateriaPrima", "<Todos>"),
    "SELECT 0 AS \"Código\", '<Todos>' AS \"Razão Social\" FROM DUAL\nUNION\n"
    "SELECT codigo_fornecedor, razao_social FROM kelvo_mat.fornecedor\n ORDER BY 2",
    "KELVO_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR" };

// Laid out like the supplier filter: the row for all comes first in the UNION and supplies the
// titles, and ORDER BY 2 sorts by description.
const CodeFilterSource especieFilter { "Label6", "NumEdit3", "SpeedButton2", "lbEspecie",
    QT_TRANSLATE_NOOP("TF_RReportingMateriaPrima", "<Todas>"),
    "SELECT 0 AS \"Código\", '<Todas>' AS \"Descrição\" FROM DUAL\nUNION\n"
    "SELECT ID_ESPECIE_GADO, DESCRICAO FROM KELVO_PEC.ESPECIE_GADO\n ORDER BY 2",
    "KELVO_PEC.ESPECIE_GADO", "DESCRICAO", "ID_ESPECIE_GADO" };

// The cities in the order the database gives them.
const CodeFilterSource municipioFilter { "Label4", "NumEdit2", "SpeedButton1", "lbMunicipio",
    QT_TRANSLATE_NOOP("TF_RReportingMateriaPrima", "<Todos>"),
    "SELECT codigo AS \"Código\", descricao AS \"Município\", uf AS \"UF\"\n  FROM kelvo_fin.cidade\nUNION\n"
    "SELECT 0, '<Todos>', '.' FROM DUAL",
    "kelvo_fin.cidade", "DESCRICAO", "codigo" };

// Product codes are character data: the row for all has the character zero.
const CodeFilterSource produtoFilter { "Label3", "NumEditprod", "btnProd", "LabelProd",
    QT_TRANSLATE_NOOP("TF_RReportingMateriaPrima", "<Todos>"),
    "SELECT codigo_produto AS \"Código\", descricao AS \"Descrição\" FROM kelvo_ven.produto\nUNION\n"
    "SELECT '0', '<Todos>' FROM DUAL\n ORDER BY 2",
    "KELVO_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO" };

// Code 7 named X is listed as "(07) - X". Sorting by the code, not the caption, is what puts the
// row with code 0 ahead of the positive codes.
QStringList companyListSQL()
{
    // The database's LPAD also cuts a longer code to two characters.
    return { QStringLiteral("SELECT 0 AS \"Código\", '< Todas >' AS \"Razão Social\" FROM DUAL"),
        QStringLiteral("UNION"),
        QStringLiteral(
            "SELECT CODIGO_EMPRESA, '(' || LPAD(CODIGO_EMPRESA, 2, '0') || ') - ' || RAZAO_SOCIAL"),
        QStringLiteral("  FROM KELVO_FIS.EMPRESA"), QStringLiteral(" ORDER BY 1") };
}

// Reading the whole list, instead of one record, gives exactly the text of the choice with its
// padded code, and also answers code 0 with "< Todas >".
QString companyCaption(double code)
{
    db::Query companies;
    companies.setDatabaseName(QStringLiteral("Data_Base"));
    companies.setSQL(companyListSQL());
    companies.Open();
    for (companies.First(); !companies.Eof(); companies.Next()) {
        if (companies.FieldByName(u"Código").AsFloat() == code)
            return companies.FieldByName(u"Razão Social").AsString();
    }
    return QString();
}

// The context must be the one given to QT_TRANSLATE_NOOP above, or no translation is found and Qt
// returns the source text.
QString captionForAll(const CodeFilterSource& filter)
{
    return QCoreApplication::translate("TF_RReportingMateriaPrima", filter.captionForAll);
}

QString nameOf(const CodeFilterSource& filter, double code)
{
    // The row for all exists only in the lookup's SELECT, not in the table, so 0 is answered
    // without a search.
    if (code == 0)
        return captionForAll(filter);
    const QVariant name = GetValorCampo(QString::fromLatin1(filter.table),
        QString::fromLatin1(filter.nameColumn), QString::fromLatin1(filter.keyColumn), QString(), code);
    // A null result becomes empty text, so callers can show it without a test.
    return name.isNull() ? QString() : name.toString();
}

} // namespace reports
