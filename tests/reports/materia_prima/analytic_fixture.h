#pragma once

// Header only: the ERP database of the analytic report's tests. Suppliers in São Paulo (one
// with its state stored in small letters), in Goiás, and one whose postal code is unknown; the
// city of São Paulo has the code 10 and the identifier 100. Each test adds its lines.

#include "synthetic_fixture.h"

namespace testsupport {

class AnalyticFixture : public SyntheticFixture {
public:
    AnalyticFixture()
    {
        exec(QStringLiteral(R"(
INSERT INTO "KELVO_MAT.ESTADO" VALUES ('SP', 'SÃO PAULO');
INSERT INTO "KELVO_MAT.ESTADO" VALUES ('GO', 'GOIÁS');
INSERT INTO "KELVO_FIN.CIDADE" (CODIGO, ID_CIDADE, DESCRICAO, UF) VALUES (10, 100, 'SÃO PAULO', 'SP');
INSERT INTO "KELVO_FIN.CIDADE" (CODIGO, ID_CIDADE, DESCRICAO, UF) VALUES (20, 200, 'GOIÂNIA', 'GO');
INSERT INTO "KELVO_FIN.CEP" (CEP, CODIGO_CIDADE) VALUES ('01000000', 10);
INSERT INTO "KELVO_FIN.CEP" (CEP, CODIGO_CIDADE) VALUES ('74000000', 20);
INSERT INTO "KELVO_MAT.FORNECEDOR" (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CEP, CODIGO_CIDADE, CIDADE, UF)
     VALUES (7, 'AGROPECUARIA SP', '01000000', 10, 'SÃO PAULO', 'SP');
INSERT INTO "KELVO_MAT.FORNECEDOR" (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CEP, CODIGO_CIDADE, CIDADE, UF)
     VALUES (8, 'FAZENDA GO', '74000000', 20, 'GOIÂNIA', 'GO');
INSERT INTO "KELVO_MAT.FORNECEDOR" (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CEP, CODIGO_CIDADE, CIDADE, UF)
     VALUES (6, 'MINUSCULA', '01000000', 10, 'SÃO PAULO', 'sp');
INSERT INTO "KELVO_MAT.FORNECEDOR" (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CEP, CODIGO_CIDADE, CIDADE, UF)
     VALUES (9, 'SEM CEP', '99999999', 10, 'SÃO PAULO', 'SP');
INSERT INTO "KELVO_VEN.PRODUTO" VALUES ('123', 123, 'SAL MINERAL', 'KG');
)"));
    }

    // A lot of ORDER (company 1) from SUPPLIER slaughtered on DATE: HEADS head of KIND weighing
    // WEIGHT kg, settled for TOTAL.
    void slaughterFrom(int order, int supplier, int kind, double total, double date, double heads = 10,
        double weight = 3000) const
    {
        slaughter(order, 1, kind, total, date, date, heads, weight);
        exec(QStringLiteral(R"(UPDATE "KELVO_PEC.ORDEM_COMPRA_GADO" SET CODIGO_PECUARISTA = %1
            WHERE ID_ORDEM_COMPRA_GADO = %2)")
                 .arg(supplier)
                 .arg(order));
    }

    // A receipt (company 1) from SUPPLIER on DATE of product CODE: one unit of WEIGHT kg at PRICE.
    void receiptFrom(int id, int supplier, double date, int code, double weight, double price = 2) const
    {
        receipt(id, 1, date, "R", code, 1, weight, price);
        exec(QStringLiteral(R"(UPDATE "KELVO_MAT.NOTA_ENTRADA" SET CODIGO_FORNECEDOR = %1
            WHERE SEQUENCIAL_NOTA_ENTRADA = %2)")
                 .arg(supplier)
                 .arg(id));
    }
};

} // namespace testsupport
