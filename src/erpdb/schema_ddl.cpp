/*
 * Builds the SQL text that creates the ERP's tables, indexes and views, and derives type
 * information from that same text. erpSchemaDefinitions joins the table list with the four views;
 * erpSchemaStatements then adds CHECK constraints to the CREATE TABLE texts. The constraints and
 * the sets of date and number columns are found by regular expressions over the definitions, so
 * their layout matters: one column per line, with a single space between name and type. Nothing
 * here opens a database; the statements are returned as text, to be run in the order given.
 */
#include "erpdb/schema_ddl.h"

#include <map>
#include <regex>

namespace erpdb::schema {

namespace {

// Only keys are required: tests build small databases with just the columns they need.
const char* const tables[] = {
    // KELVO: session table and the texts of the error package.
    R"(CREATE TABLE "KELVO.KELVO_SESSION" (
        NAME VARCHAR2(100) NOT NULL,
        C_VALUE VARCHAR2(4000),
        N_VALUE NUMBER,
        D_VALUE DATE))",
    R"(CREATE INDEX "KELVO.IX_KELVO_SESSION_NAME" ON "KELVO.KELVO_SESSION" (NAME))",
    R"(CREATE TABLE "KELVO.MENSAGEM_ERRO" (
        CHAVE VARCHAR2(100) NOT NULL PRIMARY KEY,
        MENSAGEM VARCHAR2(2000) NOT NULL))",

    // Places.
    R"(CREATE TABLE "KELVO_MAT.ESTADO" (
        UF VARCHAR2(2) NOT NULL PRIMARY KEY,
        DESCRICAO VARCHAR2(60)))",
    R"(CREATE TABLE "KELVO_FIN.CIDADE" (
        CODIGO NUMBER NOT NULL PRIMARY KEY,
        ID_CIDADE NUMBER UNIQUE,
        DESCRICAO VARCHAR2(60),
        UF VARCHAR2(2),
        CODIGO_IBGE NUMBER))",
    R"(CREATE TABLE "KELVO_FIN.CEP" (
        CEP VARCHAR2(8) NOT NULL PRIMARY KEY,
        CODIGO_CIDADE NUMBER,
        LOGRADOURO VARCHAR2(100),
        BAIRRO VARCHAR2(60)))",

    // Companies and the accounting's inconsistencies.
    R"(CREATE TABLE "KELVO_FIS.EMPRESA" (
        CODIGO_EMPRESA NUMBER NOT NULL PRIMARY KEY,
        RAZAO_SOCIAL VARCHAR2(100),
        NOME_FANTASIA VARCHAR2(60),
        CNPJ VARCHAR2(18),
        CEP VARCHAR2(8),
        CIDADE VARCHAR2(60),
        UF VARCHAR2(2),
        LOGOTIPO BLOB))",
    R"(CREATE TABLE "KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO" (
        CODIGO_EMPRESA NUMBER,
        DATA DATE,
        CHAVE NUMBER,
        ESPECIE VARCHAR2(60),
        DOCUMENTO VARCHAR2(60),
        DESCRICAO_ERRO VARCHAR2(4000)))",
    // What the online accounting could not post, kept until the inconsistencies are reset.
    R"(CREATE TABLE "KELVO_FIS.CONTABILIZACAO_ONLINE_ERRO" (
        ID_ERRO NUMBER NOT NULL PRIMARY KEY,
        CODIGO_EMPRESA NUMBER,
        DATA DATE,
        CHAVE NUMBER,
        ESPECIE VARCHAR2(60),
        DOCUMENTO VARCHAR2(60),
        DESCRICAO_ERRO VARCHAR2(4000),
        PENDENTE NUMBER(1) DEFAULT 1))",

    // Suppliers, payment forms, products.
    R"(CREATE TABLE "KELVO_MAT.FORNECEDOR" (
        CODIGO_FORNECEDOR NUMBER NOT NULL PRIMARY KEY,
        RAZAO_SOCIAL VARCHAR2(100),
        NOME_FANTASIA VARCHAR2(60),
        CPF_CNPJ VARCHAR2(18),
        ENDERECO VARCHAR2(100),
        CEP VARCHAR2(8),
        CODIGO_CIDADE NUMBER,
        CIDADE VARCHAR2(60),
        UF VARCHAR2(2),
        PECUARISTA VARCHAR2(1) DEFAULT 'N'))",
    R"(CREATE TABLE "KELVO_MAT.FORMA_PAGAMENTO" (
        CODIGO_FORMA_PAGAMENTO NUMBER NOT NULL PRIMARY KEY,
        DESCRICAO VARCHAR2(60),
        DIAS NUMBER))",
    R"(CREATE TABLE "KELVO_VEN.PRODUTO" (
        CODIGO_PRODUTO VARCHAR2(20) NOT NULL PRIMARY KEY,
        SEQUENCIAL_PRODUTO NUMBER UNIQUE,
        DESCRICAO VARCHAR2(100),
        UNIDADE VARCHAR2(3)))",

    // Cattle master data.
    R"(CREATE TABLE "KELVO_PEC.GRUPO_ESPECIE" (
        ID_GRUPO_ESPECIE NUMBER NOT NULL PRIMARY KEY,
        DESCRICAO VARCHAR2(60)))",
    R"(CREATE TABLE "KELVO_PEC.GENERO" (
        ID_GENERO NUMBER NOT NULL PRIMARY KEY,
        DESCRICAO VARCHAR2(60)))",
    R"(CREATE TABLE "KELVO_PEC.ESPECIE_GADO" (
        ID_ESPECIE_GADO NUMBER NOT NULL PRIMARY KEY,
        DESCRICAO VARCHAR2(60),
        SEXO VARCHAR2(1),
        ID_GENERO NUMBER,
        ID_GRUPO_ESPECIE NUMBER))",
    R"(CREATE TABLE "KELVO_PEC.CLASSIFICACAO_PESAGEM" (
        ID_CLASSIFICACAO_PESAGEM NUMBER NOT NULL PRIMARY KEY,
        DESCRICAO VARCHAR2(60),
        ID_ESPECIE_GADO NUMBER))",
    R"(CREATE TABLE "KELVO_PEC.ASSESSOR" (
        CODIGO_ASSESSOR NUMBER NOT NULL PRIMARY KEY,
        NOME VARCHAR2(60)))",
    R"(CREATE TABLE "KELVO_PEC.PARAM_ORDEM_COMPRA_GADO" (
        CODIGO_EMPRESA NUMBER NOT NULL PRIMARY KEY,
        UNIDADE_COMPRA VARCHAR2(2)))",
    R"(CREATE TABLE "KELVO_PEC.PARAM_REPORTING_MATERIAPRIMA" (
        DESCRICAO VARCHAR2(60),
        VALOR_INICIAL NUMBER,
        VALOR_FINAL NUMBER))",

    // Cattle purchase and slaughter.
    R"(CREATE TABLE "KELVO_PEC.ORDEM_COMPRA_GADO" (
        ID_ORDEM_COMPRA_GADO NUMBER NOT NULL PRIMARY KEY,
        CODIGO_EMPRESA NUMBER,
        CODIGO_PECUARISTA NUMBER,
        CODIGO_ASSESSOR NUMBER,
        DATA_COMPRA DATE,
        DATA_ABATE DATE,
        PESO_MORTO NUMBER(1),
        RASTREADO VARCHAR2(1) DEFAULT 'N',
        KM_NEGOCIADO NUMBER REAL(10,2) DEFAULT 0,
        VALOR_FRETE NUMBER REAL(15,2) DEFAULT 0,
        VALOR_COMISSAO NUMBER REAL(15,2) DEFAULT 0,
        VALOR_ICMS NUMBER REAL(15,2) DEFAULT 0))",
    R"(CREATE INDEX "KELVO_PEC.IX_ORDEM_COMPRA_GADO_DATA_ABATE" ON "KELVO_PEC.ORDEM_COMPRA_GADO" (DATA_ABATE))",
    R"(CREATE TABLE "KELVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA" (
        ID_FORMA_PAGAMENTO_ORDEM NUMBER NOT NULL PRIMARY KEY,
        ID_ORDEM_COMPRA_GADO NUMBER,
        CODIGO_FORMA_PAGAMENTO NUMBER,
        PERCENTUAL NUMBER REAL(5,2)))",
    R"(CREATE INDEX "KELVO_PEC.IX_FORMA_PAGAMENTO_ORDEM_COMPRA" ON "KELVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA" (ID_ORDEM_COMPRA_GADO))",
    R"(CREATE TABLE "KELVO_PEC.LOTE_ABATE" (
        ID_LOTE_ABATE NUMBER NOT NULL PRIMARY KEY,
        ID_ORDEM_COMPRA_GADO NUMBER,
        NUMERO_LOTE NUMBER,
        DATA DATE,
        CURRAL VARCHAR2(10)))",
    R"(CREATE INDEX "KELVO_PEC.IX_LOTE_ABATE_DATA" ON "KELVO_PEC.LOTE_ABATE" (DATA))",
    R"(CREATE INDEX "KELVO_PEC.IX_LOTE_ABATE_ORDEM" ON "KELVO_PEC.LOTE_ABATE" (ID_ORDEM_COMPRA_GADO))",
    R"(CREATE TABLE "KELVO_PEC.LOTE_ABATE_PRECO" (
        ID_LOTE_ABATE_PRECO NUMBER NOT NULL PRIMARY KEY,
        ID_LOTE_ABATE NUMBER,
        ID_CLASSIFICACAO_PESAGEM NUMBER,
        TIPO_PESO VARCHAR2(1),
        QUANTIDADE NUMBER,
        PESO NUMBER REAL(15,3),
        VALOR_UNITARIO NUMBER REAL(15,4)))",
    R"(CREATE INDEX "KELVO_PEC.IX_LOTE_ABATE_PRECO_LOTE" ON "KELVO_PEC.LOTE_ABATE_PRECO" (ID_LOTE_ABATE))",
    R"(CREATE TABLE "KELVO_PEC.REGISTRO_ABATE" (
        ID_REGISTRO_ABATE NUMBER NOT NULL PRIMARY KEY,
        ID_LOTE_ABATE NUMBER,
        ID_CLASSIFICACAO_PESAGEM NUMBER,
        SEQUENCIA NUMBER,
        DATA DATE,
        PESO NUMBER REAL(10,3)))",
    R"(CREATE INDEX "KELVO_PEC.IX_REGISTRO_ABATE_LOTE" ON "KELVO_PEC.REGISTRO_ABATE" (ID_LOTE_ABATE, ID_REGISTRO_ABATE))",
    R"(CREATE TABLE "KELVO_PCP.QUARTEIO" (
        ID_QUARTEIO NUMBER NOT NULL PRIMARY KEY,
        ID_REGISTRO_ABATE NUMBER,
        TIPO_QUARTO VARCHAR2(2),
        PESO NUMBER REAL(10,3),
        DATA DATE))",
    R"(CREATE INDEX "KELVO_PCP.IX_QUARTEIO_REGISTRO" ON "KELVO_PCP.QUARTEIO" (ID_REGISTRO_ABATE, PESO))",

    // Settlements and what pays them.
    R"(CREATE TABLE "KELVO_PEC.ACERTO" (
        ID_ACERTO NUMBER NOT NULL PRIMARY KEY,
        ID_ORDEM_COMPRA_GADO NUMBER,
        CODIGO_EMPRESA NUMBER,
        DATA_ACERTO DATE,
        CANCELADO NUMBER(1) DEFAULT 0,
        VALOR_BRUTO NUMBER REAL(15,2) DEFAULT 0,
        VALOR_DESCONTO NUMBER REAL(15,2) DEFAULT 0,
        VALOR_ACRESCIMO NUMBER REAL(15,2) DEFAULT 0))",
    R"(CREATE INDEX "KELVO_PEC.IX_ACERTO_ORDEM" ON "KELVO_PEC.ACERTO" (ID_ORDEM_COMPRA_GADO))",
    R"(CREATE TABLE "KELVO_PEC.ACERTO_LOTE" (
        ID_ACERTO NUMBER NOT NULL,
        ID_LOTE_ABATE NUMBER NOT NULL,
        PRIMARY KEY (ID_ACERTO, ID_LOTE_ABATE)))",
    R"(CREATE INDEX "KELVO_PEC.IX_ACERTO_LOTE_LOTE" ON "KELVO_PEC.ACERTO_LOTE" (ID_LOTE_ABATE, ID_ACERTO))",
    R"(CREATE TABLE "KELVO_PEC.ACERTO_FORMA_PAGAMENTO" (
        ID_ACERTO_FORMA_PAGAMENTO NUMBER NOT NULL PRIMARY KEY,
        ID_ACERTO NUMBER,
        CODIGO_FORMA_PAGAMENTO NUMBER,
        SEQUENCIAL_TITULO_PAGAR NUMBER,
        VALOR NUMBER REAL(15,2)))",
    R"(CREATE INDEX "KELVO_PEC.IX_ACERTO_FORMA_PAGAMENTO" ON "KELVO_PEC.ACERTO_FORMA_PAGAMENTO" (ID_ACERTO))",
    R"(CREATE TABLE "KELVO_FIN.TITULO_PAGAR" (
        SEQUENCIAL_TITULO_PAGAR NUMBER NOT NULL PRIMARY KEY,
        CODIGO_EMPRESA NUMBER,
        CODIGO_FORNECEDOR NUMBER,
        NUMERO_DOCUMENTO VARCHAR2(20),
        PARCELA NUMBER,
        DATA_EMISSAO DATE,
        DATA_VENCIMENTO_ORIGINAL DATE,
        DATA_VENCIMENTO DATE,
        VALOR NUMBER REAL(15,2),
        ID_ACERTO NUMBER,
        SEQUENCIAL_NOTA_ENTRADA NUMBER))",
    R"(CREATE INDEX "KELVO_FIN.IX_TITULO_PAGAR_NOTA" ON "KELVO_FIN.TITULO_PAGAR" (SEQUENCIAL_NOTA_ENTRADA))",

    // Raw-material receipts: incoming invoices and their items.
    R"(CREATE TABLE "KELVO_MAT.NOTA_ENTRADA" (
        SEQUENCIAL_NOTA_ENTRADA NUMBER NOT NULL PRIMARY KEY,
        CODIGO_EMPRESA NUMBER,
        CODIGO_FORNECEDOR NUMBER,
        NUMERO_NOTA_ENTRADA NUMBER,
        SERIE VARCHAR2(3),
        DATA_EMISSAO DATE,
        DATA_RECEPCAO DATE,
        TIPO_RECEPCAO VARCHAR2(1),
        CODIGO_FORMA_PAGAMENTO NUMBER,
        CANCELADA NUMBER(1) DEFAULT 0))",
    R"(CREATE INDEX "KELVO_MAT.IX_NOTA_ENTRADA_RECEPCAO" ON "KELVO_MAT.NOTA_ENTRADA" (DATA_RECEPCAO))",
    R"(CREATE TABLE "KELVO_MAT.NOTA_ENTRADA_ITEM" (
        SEQUENCIAL_NOTA_ENTRADA NUMBER NOT NULL,
        ITEM NUMBER NOT NULL,
        SEQUENCIAL_PRODUTO NUMBER,
        QTDE_NOTA NUMBER REAL(15,3) DEFAULT 0,
        PESO_NOTA NUMBER REAL(15,3) DEFAULT 0,
        QTDE_RECEPCAO NUMBER REAL(15,3) DEFAULT 0,
        PESO_RECEPCAO NUMBER REAL(15,3) DEFAULT 0,
        VALOR_UNITARIO NUMBER REAL(15,4) DEFAULT 0,
        VALOR_ICMS NUMBER REAL(15,2) DEFAULT 0,
        FRETE NUMBER REAL(15,2) DEFAULT 0,
        PRIMARY KEY (SEQUENCIAL_NOTA_ENTRADA, ITEM)))",
};

// The average payment term of a purchase order: the settled term (over every payment row of
// every settlement of the order, cancelled ones included: the days from a title's issue to its
// original due date, or the payment form's days), else the ordered term (the order's payment
// forms with days other than 0), else 0; rounded to whole days, halves away from zero.
const char* const termView = R"(CREATE VIEW "KELVO_PEC.V_PRAZO_ORDEM_COMPRA" AS
SELECT OC.ID_ORDEM_COMPRA_GADO,
       ROUND(COALESCE(
         (SELECT AVG(COALESCE(TP.DATA_VENCIMENTO_ORIGINAL - TP.DATA_EMISSAO, FP.DIAS))
            FROM "KELVO_PEC.ACERTO" A
            JOIN "KELVO_PEC.ACERTO_FORMA_PAGAMENTO" AFP ON AFP.ID_ACERTO = A.ID_ACERTO
            LEFT JOIN "KELVO_FIN.TITULO_PAGAR" TP ON TP.SEQUENCIAL_TITULO_PAGAR = AFP.SEQUENCIAL_TITULO_PAGAR
            LEFT JOIN "KELVO_MAT.FORMA_PAGAMENTO" FP ON FP.CODIGO_FORMA_PAGAMENTO = AFP.CODIGO_FORMA_PAGAMENTO
           WHERE A.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO),
         (SELECT AVG(FP.DIAS)
            FROM "KELVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA" PO
            JOIN "KELVO_MAT.FORMA_PAGAMENTO" FP ON FP.CODIGO_FORMA_PAGAMENTO = PO.CODIGO_FORMA_PAGAMENTO
           WHERE PO.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO AND FP.DIAS <> 0),
         0)) AS PRAZO_MEDIO
  FROM "KELVO_PEC.ORDEM_COMPRA_GADO" OC)";

// One row per slaughter lot, weighing classification and (not cancelled) settlement: the heads
// of the lines priced on the order's basis, the dead weight, and the settlement's total
// apportioned by the lines' nominal value, as the synthetic slaughter query computes it. Freight,
// commission and ICMS of the order are apportioned the same way.
// The price lines are grouped and summed on keys and numbers only: what belongs to the order,
// its supplier and the classification's species (names, the term) is joined to each grouped row
// afterwards, so that the sorts carry no text and the term is not computed for every price line.
std::string slaughterView()
{
    // Built from the inside out. L has one row per price line and settlement of its lot, priced by
    // the company's unit: 300 kg at 280 per arroba is 300 / 15 * 280 = 5600, while under KG it is
    // 300 * 280. An order with PESO_MORTO 1 takes heads and base price from its 'M' lines, one
    // with 0 from its 'V' lines; a line of the other kind counts 0 heads but still adds its
    // nominal value, and its weight if it is 'M'. The joins to species group, genus, company and
    // supplier give L no columns, yet drop lines whose row there is missing.
    std::string sql = R"(CREATE VIEW "KELVO_PEC.V_RELACAO_ABATE_ANALITICO" AS
SELECT G.*,
       CASE WHEN G.QUANTIDADE = 0 THEN 0
            ELSE (G.VALOR_COMPRA_BRUTO + G.VALOR_FRETE + G.COMISSAO) / G.QUANTIDADE END AS VALOR_CABECA,
       CASE WHEN G.PESO = 0 THEN 0
            ELSE (G.VALOR_COMPRA_BRUTO + G.VALOR_FRETE + G.COMISSAO) / (G.PESO / 15.0) END AS VALOR_ARROBA,
       CASE WHEN G.PESO = 0 THEN 0
            ELSE (G.VALOR_COMPRA_BRUTO + G.VALOR_FRETE + G.COMISSAO) / G.PESO END AS VALOR_KG,
       ROUND(G.TOTAL + G.VALOR_FRETE + G.COMISSAO, 2) AS VALOR_COMPRA
  FROM (
SELECT S.ID_ACERTO, S.ID_LOTE_ABATE, S.ID_CLASSIFICACAO_PESAGEM, S.ID_ORDEM_COMPRA_GADO,
       S.CODIGO_EMPRESA, S.DATA_ABATE, S.DATA_LOTE, S.CODIGO_PECUARISTA, F.RAZAO_SOCIAL AS PECUARISTA,
       F.CODIGO_CIDADE, F.CIDADE, F.UF, E.ID_ESPECIE_GADO, E.SEXO, E.DESCRICAO AS DESCRICAO_PRODUTO,
       OC.RASTREADO, OC.KM_NEGOCIADO, ASS.NOME AS ASSESSOR, PZ.PRAZO_MEDIO AS PRAZO, S.QUANTIDADE, S.PESO,
       S.VALOR_UNITARIO,
       ROUND(S.VALOR_NOMINAL, 2) AS VALOR_COMPRA_BRUTO,
       CASE WHEN S.VALOR_NOMINAL_ACERTO * S.VALOR_ACERTO = 0 THEN 0
            ELSE S.VALOR_NOMINAL / S.VALOR_NOMINAL_ACERTO * S.VALOR_ACERTO END AS TOTAL,
       CASE WHEN S.VALOR_NOMINAL_ACERTO = 0 THEN 0
            ELSE S.VALOR_NOMINAL / S.VALOR_NOMINAL_ACERTO * S.FRETE_ORDEM END AS VALOR_FRETE,
       CASE WHEN S.VALOR_NOMINAL_ACERTO = 0 THEN 0
            ELSE S.VALOR_NOMINAL / S.VALOR_NOMINAL_ACERTO * S.COMISSAO_ORDEM END AS COMISSAO,
       CASE WHEN S.VALOR_NOMINAL_ACERTO = 0 THEN 0
            ELSE S.VALOR_NOMINAL / S.VALOR_NOMINAL_ACERTO * S.ICMS_ORDEM END AS VALOR_ICMS
  FROM (
SELECT L.ID_ACERTO, L.ID_LOTE_ABATE, L.ID_CLASSIFICACAO_PESAGEM, L.ID_ORDEM_COMPRA_GADO,
       L.CODIGO_EMPRESA, L.DATA_ABATE, MIN(L.DATA_LOTE) AS DATA_LOTE, L.CODIGO_PECUARISTA,
       SUM(L.CABECAS) AS QUANTIDADE, SUM(L.PESO_BRUTO) AS PESO, MAX(L.VALOR_UNITARIO_BASE) AS VALOR_UNITARIO,
       SUM(L.VALOR_NOMINAL) AS VALOR_NOMINAL,
       SUM(SUM(L.VALOR_NOMINAL)) OVER (PARTITION BY L.ID_ACERTO, L.CODIGO_EMPRESA, L.DATA_ABATE) AS VALOR_NOMINAL_ACERTO,
       MIN(L.VALOR_ACERTO) AS VALOR_ACERTO, MIN(L.FRETE_ORDEM) AS FRETE_ORDEM,
       MIN(L.COMISSAO_ORDEM) AS COMISSAO_ORDEM, MIN(L.ICMS_ORDEM) AS ICMS_ORDEM
  FROM (
SELECT A.ID_ACERTO, LA.ID_LOTE_ABATE, LO.ID_CLASSIFICACAO_PESAGEM, OC.ID_ORDEM_COMPRA_GADO,
       OC.CODIGO_EMPRESA, OC.DATA_ABATE, LA.DATA AS DATA_LOTE, OC.CODIGO_PECUARISTA,
       CASE WHEN (OC.PESO_MORTO = 1 AND LO.TIPO_PESO = 'M') OR (OC.PESO_MORTO = 0 AND LO.TIPO_PESO = 'V')
            THEN LO.QUANTIDADE ELSE 0 END AS CABECAS,
       CASE WHEN LO.TIPO_PESO = 'M' THEN LO.PESO ELSE 0 END AS PESO_BRUTO,
       CASE WHEN (OC.PESO_MORTO = 1 AND LO.TIPO_PESO = 'M') OR (OC.PESO_MORTO = 0 AND LO.TIPO_PESO = 'V')
            THEN LO.VALOR_UNITARIO END AS VALOR_UNITARIO_BASE,
       CASE WHEN )"
        + std::string(purchaseUnitExpression)
        + R"( = '@' THEN LO.PESO / 15.0 ELSE LO.PESO END * LO.VALOR_UNITARIO AS VALOR_NOMINAL,
       )"
        + std::string(settlementTotalExpression) + R"( AS VALOR_ACERTO,
       OC.VALOR_FRETE AS FRETE_ORDEM, OC.VALOR_COMISSAO AS COMISSAO_ORDEM, OC.VALOR_ICMS AS ICMS_ORDEM
  FROM "KELVO_PEC.LOTE_ABATE_PRECO" LO
  JOIN "KELVO_PEC.LOTE_ABATE" LA ON LA.ID_LOTE_ABATE = LO.ID_LOTE_ABATE
  JOIN "KELVO_PEC.CLASSIFICACAO_PESAGEM" CA ON CA.ID_CLASSIFICACAO_PESAGEM = LO.ID_CLASSIFICACAO_PESAGEM
  JOIN "KELVO_PEC.ESPECIE_GADO" E ON E.ID_ESPECIE_GADO = CA.ID_ESPECIE_GADO
  JOIN "KELVO_PEC.GRUPO_ESPECIE" GE ON GE.ID_GRUPO_ESPECIE = E.ID_GRUPO_ESPECIE
  JOIN "KELVO_PEC.GENERO" G ON G.ID_GENERO = E.ID_GENERO
  JOIN "KELVO_PEC.ORDEM_COMPRA_GADO" OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO
  JOIN "KELVO_FIS.EMPRESA" EMP ON EMP.CODIGO_EMPRESA = OC.CODIGO_EMPRESA
  JOIN "KELVO_PEC.ACERTO_LOTE" AL ON AL.ID_LOTE_ABATE = LA.ID_LOTE_ABATE
  JOIN "KELVO_PEC.ACERTO" A ON A.ID_ACERTO = AL.ID_ACERTO
  JOIN "KELVO_MAT.FORNECEDOR" F ON F.CODIGO_FORNECEDOR = OC.CODIGO_PECUARISTA
  LEFT JOIN "KELVO_PEC.PARAM_ORDEM_COMPRA_GADO" U ON U.CODIGO_EMPRESA = OC.CODIGO_EMPRESA
 WHERE A.CANCELADO = 0 AND LO.QUANTIDADE > 0
       ) L
 GROUP BY L.ID_ACERTO, L.CODIGO_EMPRESA, L.DATA_ABATE, L.ID_LOTE_ABATE, L.ID_CLASSIFICACAO_PESAGEM,
          L.ID_ORDEM_COMPRA_GADO, L.CODIGO_PECUARISTA
HAVING SUM(L.CABECAS) > 0
       ) S
  JOIN "KELVO_PEC.ORDEM_COMPRA_GADO" OC ON OC.ID_ORDEM_COMPRA_GADO = S.ID_ORDEM_COMPRA_GADO
  JOIN "KELVO_MAT.FORNECEDOR" F ON F.CODIGO_FORNECEDOR = S.CODIGO_PECUARISTA
  JOIN "KELVO_PEC.CLASSIFICACAO_PESAGEM" CA ON CA.ID_CLASSIFICACAO_PESAGEM = S.ID_CLASSIFICACAO_PESAGEM
  JOIN "KELVO_PEC.ESPECIE_GADO" E ON E.ID_ESPECIE_GADO = CA.ID_ESPECIE_GADO
  JOIN "KELVO_PEC.V_PRAZO_ORDEM_COMPRA" PZ ON PZ.ID_ORDEM_COMPRA_GADO = S.ID_ORDEM_COMPRA_GADO
  LEFT JOIN "KELVO_PEC.ASSESSOR" ASS ON ASS.CODIGO_ASSESSOR = OC.CODIGO_ASSESSOR
       ) G)";
    // S sums the lines, and its window sum totals the nominal value over settlement, company and
    // slaughter date. HAVING acts before the window, so a group without heads leaves the
    // denominator too and the shares still add up to 1. Nominal values of 6000 and 4000 under a
    // settlement total of 9500 give TOTAL 5700 and 3800; a freight of 500 splits into 300 and 200.
    // MIN only picks a value that is equal across its group, and MAX skips the NULL base price of
    // lines of the other kind. The zero tests give 0 where SQLite's division by zero would give
    // NULL.
    return sql;
}

// One row per item of a receipt that was not cancelled. The term is the average of the days
// from issue to original due date of the receipt's payable titles, else the days of its payment
// form, else 0; it may be fractional.
const char* const rawMaterialAnalyticView = R"(CREATE VIEW "KELVO_PEC.V_RELACAO_MATPRIMA_ANALITICO" AS
SELECT NE.SEQUENCIAL_NOTA_ENTRADA, NE.NUMERO_NOTA_ENTRADA, NE.CODIGO_EMPRESA, NE.CODIGO_FORNECEDOR,
       NE.DATA_EMISSAO, NE.DATA_RECEPCAO, NE.TIPO_RECEPCAO, IT.ITEM,
       P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO AS DESCRICAO_PRODUTO,
       IT.QTDE_NOTA, IT.PESO_NOTA, IT.QTDE_RECEPCAO, IT.PESO_RECEPCAO, IT.VALOR_UNITARIO,
       IT.VALOR_ICMS, IT.FRETE, IT.VALOR_UNITARIO * IT.PESO_NOTA AS VALOR_TOTAL,
       COALESCE((SELECT AVG(TP.DATA_VENCIMENTO_ORIGINAL - TP.DATA_EMISSAO)
                   FROM "KELVO_FIN.TITULO_PAGAR" TP
                  WHERE TP.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA),
                FP.DIAS, 0) AS PRAZO_MEDIO
  FROM "KELVO_MAT.NOTA_ENTRADA" NE
  JOIN "KELVO_MAT.NOTA_ENTRADA_ITEM" IT ON IT.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA
  JOIN "KELVO_VEN.PRODUTO" P ON P.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
  LEFT JOIN "KELVO_MAT.FORMA_PAGAMENTO" FP ON FP.CODIGO_FORMA_PAGAMENTO = NE.CODIGO_FORMA_PAGAMENTO
 WHERE NE.CANCELADA = 0)";

// The synthetic report's view of the same receipts.
const char* const rawMaterialView = R"(CREATE VIEW "KELVO_PEC.V_RELACAO_MATERIAPRIMA" AS
SELECT SEQUENCIAL_NOTA_ENTRADA, NUMERO_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, DATA_EMISSAO,
       DATA_RECEPCAO, TIPO_RECEPCAO, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_PRODUTO,
       QTDE_NOTA, PESO_NOTA, QTDE_RECEPCAO, PESO_RECEPCAO, VALOR_UNITARIO, VALOR_TOTAL, PRAZO_MEDIO
  FROM "KELVO_PEC.V_RELACAO_MATPRIMA_ANALITICO")";

// Constraints that hold every write to a table to its declared types, as the server does: text
// longer than its VARCHAR2 raises ORA-12899 (lengths in characters), text that is no number in
// a NUMBER raises ORA-01722 (SQLite's numeric affinity leaves such text as text). Each is named
// after the server's error, which the error translation reads back; they need nothing but
// SQLite, so that any handle may write.
std::string withTypeChecks(const std::string& createTable)
{
    // Captures schema and table separately because the definitions keep both in one quoted name,
    // while the server's message quotes them apart. Static, so that the expression is compiled
    // once and not for every statement.
    static const std::regex tableName(R"re(^CREATE TABLE "(\w+)\.(\w+)")re");
    // Group 3 is set only for a VARCHAR2 and holds its length. NUMBER(1) and NUMBER REAL(15,2)
    // both match as plain NUMBER; DATE and BLOB columns do not match and get no check. A
    // table-level PRIMARY KEY line does not match either, as no type follows its first word.
    static const std::regex column(R"re(\n\s*(\w+) (VARCHAR2\((\d+)\)|NUMBER))re");
    std::smatch table;
    // Indexes and views fail this match and pass through untouched, which lets erpSchemaStatements
    // feed in every definition.
    if (!std::regex_search(createTable, table, tableName))
        return createTable;
    // For "KELVO_MAT.ESTADO" this gives "KELVO_MAT"."ESTADO", the form that typeCheckConstraint
    // puts into its message.
    const std::string quotedTable = "\"" + table[1].str() + "\".\"" + table[2].str() + "\"";
    std::string checks;
    // The iterators point into createTable, so the checks are gathered in a string of their own
    // and the text stays unchanged during the scan.
    for (auto found = std::sregex_iterator(createTable.begin(), createTable.end(), column);
         found != std::sregex_iterator(); ++found) {
        // 0 tells typeCheckConstraint that the column is a NUMBER, so a VARCHAR2 needs a declared
        // length above 0 to get its length check.
        const int maximum = (*found)[3].matched ? std::stoi((*found)[3]) : 0;
        // The comma comes first because each check follows something: the last column, a
        // table-level PRIMARY KEY or the check before it.
        checks += ",\n        " + typeCheckConstraint(quotedTable, (*found)[1], maximum);
    }
    // The last parenthesis is the one that closes the column list, even when the text ends in
    // VARCHAR2(60)) or in a table-level PRIMARY KEY. SQLite wants table constraints after all the
    // columns, hence the insertion just before it. A definition with another parenthesis after the
    // list would get its checks in the wrong place.
    const size_t end = createTable.rfind(')');
    return createTable.substr(0, end) + checks + createTable.substr(end);
}

// Column names by declared type; a name declared with two types in different tables is in
// neither set.
struct DeclaredTypes {
    std::set<std::string> dates;
    std::set<std::string> numbers;

    // Reads all the definitions first and fills the sets only afterwards, since a conflicting
    // declaration may turn up in a later table. CHAVE is such a name: VARCHAR2 in
    // KELVO.MENSAGEM_ERRO, then NUMBER in KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO, so neither set
    // holds it.
    DeclaredTypes()
    {
        // VARCHAR2 and BLOB are matched although no set is kept for them, because a name that is
        // text in one table and a number in another is noticed only if both declarations are seen.
        // Lengths and precisions are left out, so VARCHAR2(60) and VARCHAR2(100) count as the same
        // type.
        static const std::regex column(R"re(\n\s*(\w+) (DATE|NUMBER|VARCHAR2|BLOB))re");
        std::map<std::string, std::string> typeOf;
        std::set<std::string> mixed;
        // Each entry is a plain C string; the std::string made from it is what the regex iterators
        // point into, and it lives for the whole loop body. Index definitions sit on one line and
        // so yield no column.
        for (const std::string table : tables) {
            for (auto found = std::sregex_iterator(table.begin(), table.end(), column);
                 found != std::sregex_iterator(); ++found) {
                // emplace keeps the type recorded first and returns that entry when the name is
                // already known, so later declarations are compared with the first one.
                const auto [known, added] = typeOf.emplace((*found)[1], (*found)[2]);
                if (!added && known->second != (*found)[2])
                    mixed.insert(known->first);
            }
        }
        for (const auto& [name, type] : typeOf) {
            if (mixed.count(name) == 0 && type == "DATE")
                dates.insert(name);
            else if (mixed.count(name) == 0 && type == "NUMBER")
                numbers.insert(name);
        }
    }
};

const DeclaredTypes& declaredTypes()
{
    // Built on the first call and kept until the program ends, so the scan runs once and the
    // references handed out stay valid. C++ guarantees a single initialisation even when several
    // threads make the first call together.
    static const DeclaredTypes types;
    return types;
}

} // namespace

// The names are held as the tables write them, in upper case, and the set compares
// case-sensitively. Only the table list is scanned, so a view column under a new alias, such as
// DATA_LOTE, is not found here.
const std::set<std::string>& declaredDateColumns()
{
    return declaredTypes().dates;
}

// Includes measures declared NUMBER REAL and flags declared NUMBER(1). A view's computed column is
// found only if a table also declares its name as a number: VALOR_FRETE is, VALOR_ARROBA is not.
const std::set<std::string>& declaredNumberColumns()
{
    return declaredTypes().numbers;
}

std::vector<std::string> erpSchemaDefinitions()
{
    // Within the list each index comes after its table, so running the statements in sequence
    // finds the table in place.
    std::vector<std::string> statements(std::begin(tables), std::end(tables));
    // The term view has to come before the slaughter view, which joins it.
    statements.emplace_back(termView);
    statements.push_back(slaughterView());
    // The analytic view goes in before rawMaterialView, which selects from it.
    statements.emplace_back(rawMaterialAnalyticView);
    statements.emplace_back(rawMaterialView);
    return statements;
}

std::vector<std::string> erpSchemaStatements()
{
    std::vector<std::string> statements = erpSchemaDefinitions();
    // Entries are replaced in place, so their number and order stay those of erpSchemaDefinitions.
    for (std::string& statement : statements)
        statement = withTypeChecks(statement);
    return statements;
}

// The error text travels as the constraint's name, because SQLite puts that name in its message
// when a CHECK fails. NULL passes both kinds of check: typeof(NULL) is 'null', and length(NULL) is
// NULL, which a CHECK does not count as a failure. Columns that must have a value rely on NOT NULL
// instead.
std::string typeCheckConstraint(const std::string& quotedTable, const std::string& column, int maximumLength)
{
    // Doubles each inner quote, as SQL requires within a quoted identifier. The ORA-12899 name
    // depends on it, since it contains quoted names itself: "UF" inside it is written ""UF"".
    const auto quoted = [](const std::string& name) {
        std::string out = "\"";
        for (const char c : name)
            out += c == '"' ? std::string("\"\"") : std::string(1, c);
        return out + '"';
    };
    // SQLite applies the column's affinity before the check, so '12' written to a NUMBER is
    // already an integer and passes, while '1x' stays text and fails. This message names no
    // column, so quotedTable is not used on this path.
    if (maximumLength <= 0)
        return "CONSTRAINT \"ORA-01722: invalid number\" CHECK (typeof(" + quoted(column) + ") <> 'text')";
    const std::string maximum = std::to_string(maximumLength);
    // For UF of KELVO_MAT.ESTADO, a VARCHAR2(2), the name before escaping reads ORA-12899: value
    // too large for column "KELVO_MAT"."ESTADO"."UF" (maximum: 2), and the check is length("UF")
    // <= 2, so a text of 2 characters fits and one of 3 is refused. The column is quoted once as
    // part of the message and then escaped again with the whole name; dropping either step changes
    // the text that the error translation reads back.
    return "CONSTRAINT "
        + quoted("ORA-12899: value too large for column " + quotedTable + "." + quoted(column)
            + " (maximum: " + maximum + ")")
        + " CHECK (length(" + quoted(column) + ") <= " + maximum + ")";
}

} // namespace erpdb::schema
