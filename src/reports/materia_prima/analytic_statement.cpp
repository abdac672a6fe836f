#include "reports/materia_prima/analytic_statement.h"

#include <QString>

namespace reports {

namespace {

// Each summed column and the stem of its sums' names.
const std::pair<const char*, const char*> sums[] = {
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

// The window sums of every summed column over SCOPE ("_TOTAL_SEXO": the line's sex;
// "_TOTAL_GERAL": every line).
QString windowSums(const QString& scope, const QString& partition)
{
    QStringList columns;
    for (const auto& [column, stem] : sums)
        columns << QStringLiteral("       SUM(%1) OVER (%2) AS %3%4")
                       .arg(QLatin1StringView(column), partition, QLatin1StringView(stem), scope);
    return columns.join(QStringLiteral(",\n"));
}

// The six averages, each per sex and overall: purchase, freight and commission per head, per
// arroba and per kilogram.
QString averages()
{
    const struct {
        const char* name;
        const char* divisor;
        const char* base;
    } measures[] = {
        { "MEDIA_VALOR_CABECA", "QUANTIDADE%1", "QUANTIDADE" },
        { "MEDIA_VALOR_ARROBA", "(PESO%1 / 15)", "PESO" },
        { "MEDIA_VALOR_KG", "PESO%1", "PESO" },
    };
    QStringList columns;
    for (const auto& measure : measures) {
        for (const char* scope : { "_TOTAL_SEXO", "_TOTAL_GERAL" }) {
            const QString suffix = QLatin1StringView(scope);
            columns << QStringLiteral(
                "       ROUND(CASE WHEN %1%2 = 0 THEN 0\n"
                "                  ELSE (VALOR_COMPRA_BRUTO%2 + VALOR_FRETE%2 + COMISSAO%2) / %3 END, 2)"
                " AS %4%2")
                           .arg(QLatin1StringView(measure.base), suffix,
                               QString::fromLatin1(measure.divisor).arg(suffix),
                               QLatin1StringView(measure.name));
        }
    }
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

QStringList Q_AnaliticoSQL()
{
    const QString sql
        = QStringLiteral("SELECT S.*,\n%1\n  FROM (SELECT L.*,\n%2,\n%3,\n")
              .arg(averages(), windowSums(QStringLiteral("_TOTAL_SEXO"), QStringLiteral("PARTITION BY SEXO")),
                  windowSums(QStringLiteral("_TOTAL_GERAL"), QString()))
        + QStringLiteral(R"(       CASE WHEN TIPO = 'A' AND SEXO = 'F' THEN 'FÊMEAS ABATIDAS'
            WHEN TIPO = 'A' AND SEXO = 'M' THEN 'MACHOS ABATIDOS'
            ELSE 'COMPRAS' END AS QUEBRA
          FROM ()")
        + QString::fromUtf16(slaughterLines) + QStringLiteral("\nUNION ALL")
        + QString::fromUtf16(rawMaterialLines)
        + QStringLiteral(") L) S\n ORDER BY S.SEXO, S.DATA, S.NOME_FORNECEDOR, S.DESCRICAO_PRODUTO, S.NOTA");
    return sql.split(u'\n');
}

} // namespace reports
