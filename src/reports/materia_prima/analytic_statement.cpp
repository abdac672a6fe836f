/*
 * Assembles one SQL text from two SELECT branches, slaughter and raw material, joined by UNION ALL
 * and wrapped in an outer SELECT that adds the group caption and the columns given as 0. The three
 * tables of sums, averages and scopes supply the names of those columns, so a change in a table
 * changes the statement with it. The branches are matched by position and the first one names the
 * result's columns, so both must keep the same columns in the same order. Filter values are not
 * written into the text; they stay named parameters for the caller to bind.
 */
#include "reports/materia_prima/analytic_statement.h"

#include <QString>

namespace reports {

namespace {

// The columns that the client fills once the lines are fetched (see AnalyticData), given by the
// statement as 0 so that the dataset has them in their place.
QString computedColumns(const QStringList& names)
{
    // The comma goes between the columns and not after the last, so the caller adds the one that
    // separates this list from what follows. Names A and B give "0 AS A," and "0 AS B" on two
    // lines.
    QStringList columns;
    for (const QString& name : names)
        columns << QStringLiteral("       0 AS %1").arg(name);
    return columns.join(QStringLiteral(",\n"));
}

// The slaughter lines: the view's rows, filtered on everything but the product. A line without
// heads has 0 arrobas per head rather than stopping the run.
const char16_t* const slaughterLines = uR"(
SELECT T.SEXO, T.CODIGO_EMPRESA, T.DATA_ABATE AS DATA, T.CODIGO_PECUARISTA AS CODIGO_FORNECEDOR,
       T.ID_ORDEM_COMPRA_GADO AS NOTA, T.PECUARISTA AS NOME_FORNECEDOR, T.CIDADE AS CIDADE_FORNECEDOR,
       T.UF AS UF_FORNECEDOR, T.RASTREADO, 0 AS SEQUENCIAL_PRODUTO, T.DESCRICAO_PRODUTO,
       0 AS NUMERO_NOTA_ENTRADA, T.QUANTIDADE AS QTDE_NOTA, T.PESO AS PESO_NOTA, 0 AS QTDE_RECEPCAO,
       0 AS PESO_RECEPCAO, T.VALOR_ICMS, T.VALOR_FRETE, T.TOTAL, T.VALOR_UNITARIO, T.PRAZO AS PRAZO_MEDIO,
       'A' AS TIPO,
       CASE WHEN T.QUANTIDADE = 0 THEN 0 ELSE T.PESO / T.QUANTIDADE / 15 END AS ARROBA_CABECA,
       T.VALOR_COMPRA, T.KM_NEGOCIADO, T.ASSESSOR, T.COMISSAO, T.VALOR_CABECA, T.VALOR_ARROBA, T.VALOR_KG,
       T.VALOR_COMPRA_BRUTO, TRIM(USER) AS P_USUARIO, '0' AS CODIGO_PRODUTO
  FROM KELVO_PEC.V_RELACAO_ABATE_ANALITICO T
 WHERE T.CODIGO_PECUARISTA = DECODE(:CODIGO_FORNECEDOR, 0, T.CODIGO_PECUARISTA, :CODIGO_FORNECEDOR)
   AND T.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, T.CODIGO_EMPRESA, :CODIGO_EMPRESA)
   AND T.CODIGO_CIDADE = DECODE(:CIDADE, 0, T.CODIGO_CIDADE, :CIDADE)
   AND T.ID_ESPECIE_GADO = DECODE(:ID_ESPECIE_GADO, 0, T.ID_ESPECIE_GADO, :ID_ESPECIE_GADO)
   AND T.UF = DECODE(UPPER(:UF), 'E', UPPER(T.UF), UPPER(:UF))
   AND T.DATA_ABATE BETWEEN :DATA_INICIAL AND :DATA_FINAL)";

// The raw-material lines: the receipts of suppliers whose postal code, city and state are known,
// filtered on everything but the species. The product code is character data: a code other than
// 0 is compared as its digits.
const char16_t* const rawMaterialLines = uR"(
SELECT NULL AS SEXO, M.CODIGO_EMPRESA, M.DATA_RECEPCAO AS DATA, F.CODIGO_FORNECEDOR,
       M.SEQUENCIAL_NOTA_ENTRADA AS NOTA, F.RAZAO_SOCIAL AS NOME_FORNECEDOR, F.CIDADE AS CIDADE_FORNECEDOR,
       F.UF AS UF_FORNECEDOR, NULL AS RASTREADO, M.SEQUENCIAL_PRODUTO, M.DESCRICAO_PRODUTO,
       M.NUMERO_NOTA_ENTRADA, M.QTDE_NOTA, M.PESO_NOTA, M.QTDE_RECEPCAO, M.PESO_RECEPCAO, M.VALOR_ICMS,
       M.FRETE AS VALOR_FRETE, M.VALOR_TOTAL AS TOTAL, M.VALOR_UNITARIO, M.PRAZO_MEDIO, 'C' AS TIPO,
       0 AS ARROBA_CABECA, 0 AS VALOR_COMPRA, 0 AS KM_NEGOCIADO, NULL AS ASSESSOR, 0 AS COMISSAO,
       CASE WHEN M.QTDE_NOTA = 0 THEN 0 ELSE (M.VALOR_TOTAL + M.FRETE) / M.QTDE_NOTA END AS VALOR_CABECA,
       CASE WHEN M.PESO_NOTA = 0 THEN 0 ELSE (M.VALOR_TOTAL + M.FRETE) / (M.PESO_NOTA / 15) END AS VALOR_ARROBA,
       CASE WHEN M.PESO_NOTA = 0 THEN 0 ELSE (M.VALOR_TOTAL + M.FRETE) / M.PESO_NOTA END AS VALOR_KG,
       ROUND(M.VALOR_UNITARIO * M.PESO_NOTA, 2) AS VALOR_COMPRA_BRUTO, TRIM(USER) AS P_USUARIO,
       M.CODIGO_PRODUTO
  FROM KELVO_PEC.V_RELACAO_MATPRIMA_ANALITICO M
  JOIN KELVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = M.CODIGO_FORNECEDOR
  JOIN KELVO_FIN.CEP CEP ON CEP.CEP = F.CEP
  JOIN KELVO_FIN.CIDADE CID ON CID.CODIGO = CEP.CODIGO_CIDADE
  JOIN KELVO_MAT.ESTADO EST ON EST.UF = CID.UF
 WHERE M.TIPO_RECEPCAO IN ('R', 'C', 'M')
   AND M.DATA_RECEPCAO BETWEEN :DATA_INICIAL AND :DATA_FINAL
   AND M.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, M.CODIGO_EMPRESA, :CODIGO_EMPRESA)
   AND M.CODIGO_FORNECEDOR = DECODE(:CODIGO_FORNECEDOR, 0, M.CODIGO_FORNECEDOR, :CODIGO_FORNECEDOR)
   AND CID.ID_CIDADE = DECODE(:CIDADE, 0, CID.ID_CIDADE, :CIDADE)
   AND F.UF = DECODE(UPPER(:UF), 'E', UPPER(F.UF), UPPER(:UF))
   AND M.CODIGO_PRODUTO = DECODE(:CODIGO_PRODUTO, 0, M.CODIGO_PRODUTO, :CODIGO_PRODUTO))";

} // namespace

// Each column must be one that both branches return. The stem differs from the column only in the
// first two entries: QTDE_NOTA is summed into QUANTIDADE_TOTAL_SEXO and QUANTIDADE_TOTAL_GERAL,
// PESO_NOTA into PESO_TOTAL_SEXO and PESO_TOTAL_GERAL.
const AnalyticSum analyticSums[13] = {
    { "QTDE_NOTA", "QUANTIDADE" },
    { "PESO_NOTA", "PESO" },
    { "VALOR_UNITARIO", "VALOR_UNITARIO" },
    { "ARROBA_CABECA", "ARROBA_CABECA" },
    { "VALOR_COMPRA_BRUTO", "VALOR_COMPRA_BRUTO" },
    { "KM_NEGOCIADO", "KM_NEGOCIADO" },
    { "VALOR_FRETE", "VALOR_FRETE" },
    { "COMISSAO", "COMISSAO" },
    { "TOTAL", "TOTAL" },
    { "VALOR_CABECA", "VALOR_CABECA" },
    { "VALOR_ARROBA", "VALOR_ARROBA" },
    { "VALOR_KG", "VALOR_KG" },
    { "VALOR_ICMS", "VALOR_ICMS" },
};

// With the two scopes these three make six columns, such as MEDIA_VALOR_KG_TOTAL_SEXO.
const AnalyticAverage analyticAverages[3] = {
    { "MEDIA_VALOR_CABECA", AnalyticAverage::Divisor::Heads },
    { "MEDIA_VALOR_ARROBA", AnalyticAverage::Divisor::Arrobas },
    { "MEDIA_VALOR_KG", AnalyticAverage::Divisor::Kilograms },
};

// These endings are appended as they stand, so the leading underscore belongs to them.
const char* const analyticScopes[2] = { "_TOTAL_SEXO", "_TOTAL_GERAL" };

// An optional filter is a DECODE that falls back to the column itself: with :CIDADE at 0 the city
// code is compared with itself, with 35 it is compared with 35. The text is therefore the same for
// every run.
QStringList Q_AnaliticoSQL()
{
    // The scope is the outer loop here: the 13 sums per sex come first, then the 13 overall.
    QStringList sums;
    for (const char* scope : analyticScopes) {
        for (const AnalyticSum& sum : analyticSums)
            sums << QLatin1StringView(sum.stem) + QLatin1StringView(scope);
    }
    // Here the average is the outer loop, so the two scopes of one average stand side by side.
    QStringList averages;
    for (const AnalyticAverage& average : analyticAverages) {
        for (const char* scope : analyticScopes)
            averages << QLatin1StringView(average.name) + QLatin1StringView(scope);
    }
    // Only the first piece goes through arg(), so the rest of the SQL is never searched for place
    // markers. A slaughter line whose sex is neither F nor M falls under COMPRAS, as the
    // raw-material lines do. UNION ALL keeps identical lines, which a plain UNION would merge and
    // so lower the totals. Sorting by SEXO first keeps each sex together for the grouping; Oracle
    // puts nulls last in ascending order, which places the raw-material lines at the end.
    const QString sql = QStringLiteral("SELECT L.*,\n%1,\n").arg(computedColumns(sums))
        + QStringLiteral(R"(       CASE WHEN TIPO = 'A' AND SEXO = 'F' THEN 'FÊMEAS ABATIDAS'
            WHEN TIPO = 'A' AND SEXO = 'M' THEN 'MACHOS ABATIDOS'
            ELSE 'COMPRAS' END AS QUEBRA,
)") + computedColumns(averages)
        + QStringLiteral("\n  FROM (") + QString::fromUtf16(slaughterLines) + QStringLiteral("\nUNION ALL")
        + QString::fromUtf16(rawMaterialLines)
        + QStringLiteral(") L\n ORDER BY L.SEXO, L.DATA, L.NOME_FORNECEDOR, L.DESCRICAO_PRODUTO, L.NOTA");
    // Both branch literals begin with a line break, which separates them from the text before them
    // and leaves no empty line here.
    return sql.split(u'\n');
}

} // namespace reports
