#include "reports/materia_prima/synthetic_statements.h"

#include <QString>

namespace reports {

namespace {

QStringList linesOf(const QString& sql)
{
    return sql.trimmed().split(u'\n');
}

// The average payment term of the lot's purchase order, in whole days: the settled term (every
// payment row of every settlement of the order, cancelled ones included: the days from the
// title's issue to its original due date, else the payment form's days), else the ordered term
// (the order's payment forms with days other than 0), else 0.
const char16_t* const termOfOrder = uR"(ROUND(NVL(NVL(
                         (SELECT AVG(NVL(TP.DATA_VENCIMENTO_ORIGINAL - TP.DATA_EMISSAO, FP.DIAS))
                            FROM KELVO_PEC.ACERTO A2
                            JOIN KELVO_PEC.ACERTO_FORMA_PAGAMENTO AFP ON AFP.ID_ACERTO = A2.ID_ACERTO
                            LEFT JOIN KELVO_FIN.TITULO_PAGAR TP
                                   ON TP.SEQUENCIAL_TITULO_PAGAR = AFP.SEQUENCIAL_TITULO_PAGAR
                            LEFT JOIN KELVO_MAT.FORMA_PAGAMENTO FP
                                   ON FP.CODIGO_FORMA_PAGAMENTO = AFP.CODIGO_FORMA_PAGAMENTO
                           WHERE A2.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO),
                         (SELECT AVG(FP2.DIAS)
                            FROM KELVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA PO
                            JOIN KELVO_MAT.FORMA_PAGAMENTO FP2
                              ON FP2.CODIGO_FORMA_PAGAMENTO = PO.CODIGO_FORMA_PAGAMENTO
                           WHERE PO.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO
                             AND FP2.DIAS <> 0)), 0)))";

// The quartered weight of the lot LA: every quarter of its slaughter registers.
const char16_t* const quarteredWeightOfLot = uR"(NVL((SELECT SUM(Q.PESO)
                                   FROM KELVO_PCP.QUARTEIO Q
                                   JOIN KELVO_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE
                                  WHERE RA.ID_LOTE_ABATE = LA.ID_LOTE_ABATE), 0))";

enum class QuarteredWeight { Summed, Left };

// The slaughter groups that Q_Abate and Q_ValorPorPrazo share, over the price lines of the lots
// that PERIOD_FILTER keeps, by company, lot date, species group, kind, sex, slaughter date and
// term; the kind, group and company are named by their keys alone (their descriptions go with
// them). A line's value is its settlement's total shared out by the lines' nominal values
// (weight, in arrobas where the company buys by the arroba, times unit price) among the lines
// this statement selects. PESO_QUARTEIO, each line's lot's whole quartered weight, is 0 when
// QUARTERED is Left.
//
// The lot's figures (quartered weight, term, settlement total) are taken once per lot and
// settlement, in a level grouped on its keys, rather than once per price line; the purchase unit
// once per company, in a level grouped on the company, which the planner does not merge into the
// join and so does not ask again for every lot.
QString slaughterGroups(const QString& periodFilter, QuarteredWeight quartered)
{
    return QStringLiteral(R"(
SELECT CODIGO_EMPRESA, DATA, ID_GRUPO_ESPECIE, ID_GENERO, SEXO, DATA_ABATE, PRAZO_MEDIO,
       SUM(CABECAS) CABECAS, SUM(PESO_VIVO) PESO_VIVO, SUM(PESO_MORTO) PESO_MORTO, SUM(PESO_BRUTO) PESO_BRUTO,
       SUM(PESO_QUARTEIO) PESO_QUARTEIO,
       ROUND(SUM(CASE WHEN VALOR_NOMINAL_ACERTO * VALOR_ACERTO = 0 THEN 0
                      ELSE VALOR_NOMINAL / VALOR_NOMINAL_ACERTO * VALOR_ACERTO END), 2) VALOR_TOTAL
  FROM (SELECT L.*, SUM(L.VALOR_NOMINAL) OVER (PARTITION BY L.ID_ACERTO) VALOR_NOMINAL_ACERTO
          FROM (SELECT LT.CODIGO_EMPRESA, LT.DATA, E.ID_GRUPO_ESPECIE, E.ID_GENERO, E.SEXO, LT.DATA_ABATE,
                       LT.PRAZO_MEDIO,
                       CASE WHEN (LT.PESO_MORTO = 1 AND LO.TIPO_PESO = 'M')
                              OR (LT.PESO_MORTO = 0 AND LO.TIPO_PESO = 'V')
                            THEN LO.QUANTIDADE ELSE 0 END AS CABECAS,
                       DECODE(LO.TIPO_PESO, 'V', LO.PESO, 0) PESO_VIVO,
                       DECODE(LO.TIPO_PESO, 'V', 0, LO.PESO) PESO_MORTO,
                       DECODE(LO.TIPO_PESO, 'M', LO.PESO, 0) PESO_BRUTO,
                       LT.PESO_QUARTEIO, LT.ID_ACERTO, LT.VALOR_ACERTO,
                       DECODE(LT.UNIDADE_COMPRA, '@', LO.PESO / 15, LO.PESO) * LO.VALOR_UNITARIO VALOR_NOMINAL
                  FROM (SELECT LA.ID_LOTE_ABATE, LA.DATA, OC.CODIGO_EMPRESA, OC.DATA_ABATE, OC.PESO_MORTO,
                               EMP.UNIDADE_COMPRA,
                               A.ID_ACERTO,
                               %1 PESO_QUARTEIO,
                               %2 PRAZO_MEDIO,
                               KELVO_PEC.PKG_ACERTO.VALOR_TOTAL_ACERTO(A.ID_ACERTO) VALOR_ACERTO
                          FROM KELVO_PEC.LOTE_ABATE LA
                          JOIN KELVO_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO
                          JOIN (SELECT CODIGO_EMPRESA,
                                       KELVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(CODIGO_EMPRESA) UNIDADE_COMPRA
                                  FROM KELVO_FIS.EMPRESA
                                 GROUP BY CODIGO_EMPRESA) EMP ON EMP.CODIGO_EMPRESA = OC.CODIGO_EMPRESA
                          JOIN KELVO_PEC.ACERTO_LOTE AL ON AL.ID_LOTE_ABATE = LA.ID_LOTE_ABATE
                          JOIN KELVO_PEC.ACERTO A ON A.ID_ACERTO = AL.ID_ACERTO
                         WHERE OC.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, OC.CODIGO_EMPRESA, :CODIGO_EMPRESA)
                           AND A.CANCELADO = 0
                           AND %3
                         GROUP BY LA.ID_LOTE_ABATE, LA.DATA, OC.ID_ORDEM_COMPRA_GADO, OC.CODIGO_EMPRESA, OC.DATA_ABATE,
                                  OC.PESO_MORTO, EMP.UNIDADE_COMPRA, A.ID_ACERTO) LT
                  JOIN KELVO_PEC.LOTE_ABATE_PRECO LO ON LO.ID_LOTE_ABATE = LT.ID_LOTE_ABATE
                  JOIN KELVO_PEC.CLASSIFICACAO_PESAGEM CA ON CA.ID_CLASSIFICACAO_PESAGEM = LO.ID_CLASSIFICACAO_PESAGEM
                  JOIN KELVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = CA.ID_ESPECIE_GADO
                  JOIN KELVO_PEC.GRUPO_ESPECIE GE ON GE.ID_GRUPO_ESPECIE = E.ID_GRUPO_ESPECIE
                  JOIN KELVO_PEC.GENERO G ON G.ID_GENERO = E.ID_GENERO
                 WHERE LO.QUANTIDADE > 0) L)
 GROUP BY CODIGO_EMPRESA, DATA, ID_GRUPO_ESPECIE, ID_GENERO, SEXO, DATA_ABATE, PRAZO_MEDIO)")
        .arg(quartered == QuarteredWeight::Summed ? QString::fromUtf16(quarteredWeightOfLot)
                                                  : QStringLiteral("0"),
            QString::fromUtf16(termOfOrder), periodFilter);
}

} // namespace

QStringList Q_RelatorioSQL()
{
    return linesOf(QStringLiteral(R"(
SELECT DECODE(:CODIGO_EMPRESA, 0, '0 - Todas',
              (SELECT EMP.CODIGO_EMPRESA || ' - ' || EMP.RAZAO_SOCIAL
                 FROM KELVO_FIS.EMPRESA EMP
                WHERE EMP.CODIGO_EMPRESA = :CODIGO_EMPRESA)) P_EMPRESA,
       TO_CHAR(:DATA_INICIAL, 'DD/MM/YYYY') || ' a ' || TO_CHAR(:DATA_FINAL, 'DD/MM/YYYY') P_PERIODO,
       USER P_USUARIO
  FROM DUAL)"));
}

QStringList Q_AbateSQL()
{
    // Grouped by the keys first and named after: a species group's and a kind's descriptions go
    // with their keys.
    return linesOf(
        QStringLiteral(R"(
SELECT S.ID_GRUPO_ESPECIE, GE.DESCRICAO DESCRICAO_GRUPO_ESPECIE, S.ID_GENERO, S.SEXO, G.DESCRICAO DESCRICAO_GENERO,
       S.CABECAS, S.PESO_VIVO, S.PESO_MORTO, S.QUEBRA_RENDIMENTO, S.PESO_CABECA, S.ARROBA_CABECA, S.VALOR_TOTAL,
       S.VALOR_CABECA, S.VALOR_ARROBA, S.VALOR_PESO, S.PESO_QUEBRA_FRIO, S.PERCENTUAL_QUEBRA_FRIO,
       DECODE(S.SEXO, 'F', 'FÊMEAS', 'M', 'MACHOS', NULL) TIPO_SEXO,
       SUM(S.CABECAS) OVER (PARTITION BY S.SEXO) TOTAL_CABECAS_SEXO
  FROM (SELECT ID_GRUPO_ESPECIE, SEXO, ID_GENERO,
               SUM(CABECAS) CABECAS, SUM(PESO_VIVO) PESO_VIVO, SUM(PESO_MORTO) PESO_MORTO,
               SUM(QUEBRA_RENDIMENTO) QUEBRA_RENDIMENTO,
               DECODE(SUM(CABECAS), 0, 0, ROUND(SUM(PESO_BRUTO) / SUM(CABECAS), 3)) PESO_CABECA,
               DECODE(SUM(CABECAS), 0, 0, ROUND(SUM(PESO_BRUTO) / SUM(CABECAS) / 15, 2)) ARROBA_CABECA,
               SUM(VALOR_TOTAL) VALOR_TOTAL,
               DECODE(SUM(CABECAS), 0, 0, ROUND(SUM(VALOR_TOTAL) / SUM(CABECAS), 2)) VALOR_CABECA,
               DECODE(SUM(PESO_BRUTO), 0, 0, ROUND(SUM(VALOR_TOTAL) / (SUM(PESO_BRUTO) / 15), 2)) VALOR_ARROBA,
               DECODE(SUM(PESO_BRUTO), 0, 0, ROUND(SUM(VALOR_TOTAL) / SUM(PESO_BRUTO), 2)) VALOR_PESO,
               SUM(PESO_QUEBRA_FRIO) PESO_QUEBRA_FRIO,
               DECODE(SUM(PESO_BRUTO), 0, 0,
                      ROUND((SUM(PESO_BRUTO) - SUM(PESO_QUARTEIO)) * 100 / SUM(PESO_BRUTO))) PERCENTUAL_QUEBRA_FRIO
          FROM (SELECT GR.*,
                       CASE WHEN GR.PESO_VIVO > 0 THEN GR.PESO_MORTO - GR.PESO_VIVO ELSE 0 END AS QUEBRA_RENDIMENTO,
                       GR.PESO_QUARTEIO PESO_QUEBRA_FRIO
                  FROM (%1) GR)
         GROUP BY ID_GRUPO_ESPECIE, SEXO, ID_GENERO) S
  JOIN KELVO_PEC.GRUPO_ESPECIE GE ON GE.ID_GRUPO_ESPECIE = S.ID_GRUPO_ESPECIE
  JOIN KELVO_PEC.GENERO G ON G.ID_GENERO = S.ID_GENERO
 ORDER BY S.SEXO, S.ID_GRUPO_ESPECIE, GE.DESCRICAO, S.ID_GENERO, G.DESCRICAO)")
            .arg(slaughterGroups(QStringLiteral("LA.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL + 0.99999"),
                QuarteredWeight::Summed)));
}

QStringList Q_ComprasSQL()
{
    // Summed by the product's key alone and named after: a product's code and description go
    // with its key. The order is the one grouping by description, code and key gave.
    return linesOf(QStringLiteral(R"(
SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO,
       S.QTDE_NOTA, S.PESO_NOTA, S.VALOR_NOTA, S.QTDE_RECEPCAO, S.PESO_RECEPCAO, S.VALOR_RECEPCAO,
       S.QTDE_NOTA - S.QTDE_RECEPCAO QTDE_DIFERENCA,
       S.PESO_NOTA - S.PESO_RECEPCAO PESO_DIFERENCA,
       S.VALOR_NOTA - S.VALOR_RECEPCAO VALOR_DIFERENCA
  FROM (SELECT RM.SEQUENCIAL_PRODUTO,
               SUM(RM.QTDE_NOTA) QTDE_NOTA, SUM(RM.PESO_NOTA) PESO_NOTA,
               SUM(RM.VALOR_UNITARIO * RM.PESO_NOTA) VALOR_NOTA,
               SUM(RM.QTDE_RECEPCAO) QTDE_RECEPCAO, SUM(RM.PESO_RECEPCAO) PESO_RECEPCAO,
               SUM(RM.VALOR_UNITARIO * RM.PESO_RECEPCAO) VALOR_RECEPCAO
          FROM KELVO_PEC.V_RELACAO_MATERIAPRIMA RM
         WHERE RM.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, RM.CODIGO_EMPRESA, :CODIGO_EMPRESA)
           AND RM.DATA_RECEPCAO BETWEEN :DATA_INICIAL AND :DATA_FINAL + 0.99999
           AND RM.TIPO_RECEPCAO IN ('R', 'C', 'M')
         GROUP BY RM.SEQUENCIAL_PRODUTO) S
  JOIN KELVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = S.SEQUENCIAL_PRODUTO
 ORDER BY P.DESCRICAO NULLS FIRST, P.CODIGO_PRODUTO NULLS FIRST, P.SEQUENCIAL_PRODUTO NULLS FIRST)"));
}

QStringList Q_ValorPorPrazoSQL()
{
    // Every slaughter group and every receipt item counts, equal rows included.
    return linesOf(
        QStringLiteral(R"(
SELECT SUM(VALOR_ABATE) VALOR_ABATE, SUM(VALOR_COMPRA) VALOR_COMPRA,
       SUM(VALOR_COMPRA) + SUM(VALOR_ABATE) VALOR_RESUMO,
       SUM(SUM(VALOR_ABATE)) OVER () VALOR_TOTAL_ABATE,
       SUM(SUM(VALOR_COMPRA)) OVER () VALOR_TOTAL_COMPRA,
       SUM(SUM(VALOR_COMPRA) + SUM(VALOR_ABATE)) OVER () VALOR_TOTAL_RESUMO,
       PRAZO_MEDIO
  FROM (SELECT GR.VALOR_TOTAL VALOR_ABATE, 0 VALOR_COMPRA, NVL(GR.PRAZO_MEDIO, 0) PRAZO_MEDIO
          FROM (%1) GR
        UNION ALL
        SELECT 0, RM.VALOR_UNITARIO * RM.PESO_NOTA, NVL(RM.PRAZO_MEDIO, 0)
          FROM KELVO_PEC.V_RELACAO_MATERIAPRIMA RM
         WHERE RM.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, RM.CODIGO_EMPRESA, :CODIGO_EMPRESA)
           AND RM.DATA_RECEPCAO BETWEEN :DATA_INICIAL AND :DATA_FINAL)
 GROUP BY PRAZO_MEDIO
 ORDER BY PRAZO_MEDIO DESC)")
            .arg(slaughterGroups(QStringLiteral("OC.DATA_ABATE BETWEEN :DATA_INICIAL AND :DATA_FINAL"),
                QuarteredWeight::Left)));
}

QStringList Q_ResumoPorPrazoPagamentoSQL()
{
    return linesOf(QStringLiteral(R"(
SELECT 0 ORDEM, ' ' DESCRICAO, 0 VALOR_ABATE, 0 VALOR_COMPRA, 0 PERCENTUAL_ABATE, 0 PERCENTUAL_COMPRA,
       0 VALOR_RESUMO, 0 PERCENTUAL_RESUMO
  FROM DUAL)"));
}

} // namespace reports
