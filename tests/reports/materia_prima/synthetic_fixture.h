#pragma once

// Header only: the ERP database of the synthetic report's tests, with the data module that
// reaches it through "Data_Base". Each test adds only the rows it needs.

#include "backend/date_time.h"
#include "data/U_Datamodule_Library.h"
#include "db/query.h"
#include "erp_database.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace testsupport {

// The week the tests' hand-made rows fall in, and a day inside it at HOUR.
inline const QDate weekStart(2026, 5, 4);
inline const QDate weekEnd(2026, 5, 10);
inline double inPeriod(int hour = 0)
{
    return backend::toDayNumber(QDate(2026, 5, 6), QTime(hour, 0));
}

class SyntheticFixture {
public:
    // Species kinds: BOI (males), VACA and NOVILHA (females) of the group BOVINOS, each with a
    // weighing class of the same number. Company 1 buys by the arroba, company 2 by the kilogram.
    static constexpr int boi = 1;
    static constexpr int vaca = 2;
    static constexpr int novilha = 3;

    SyntheticFixture()
    {
        m_database.exec(QStringLiteral(R"(
INSERT INTO "KELVO_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'FRIGORIFICO UM');
INSERT INTO "KELVO_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'FRIGORIFICO DOIS');
INSERT INTO "KELVO_PEC.PARAM_ORDEM_COMPRA_GADO" VALUES (1, '@');
INSERT INTO "KELVO_PEC.GRUPO_ESPECIE" VALUES (1, 'BOVINOS');
INSERT INTO "KELVO_PEC.GENERO" VALUES (1, 'BOI');
INSERT INTO "KELVO_PEC.GENERO" VALUES (2, 'VACA');
INSERT INTO "KELVO_PEC.ESPECIE_GADO" (ID_ESPECIE_GADO, DESCRICAO, SEXO, ID_GENERO, ID_GRUPO_ESPECIE)
     VALUES (1, 'BOI GORDO', 'M', 1, 1);
INSERT INTO "KELVO_PEC.ESPECIE_GADO" (ID_ESPECIE_GADO, DESCRICAO, SEXO, ID_GENERO, ID_GRUPO_ESPECIE)
     VALUES (2, 'VACA GORDA', 'F', 2, 1);
INSERT INTO "KELVO_PEC.CLASSIFICACAO_PESAGEM" VALUES (1, 'BOI', 1);
INSERT INTO "KELVO_PEC.CLASSIFICACAO_PESAGEM" VALUES (2, 'VACA', 2);
INSERT INTO "KELVO_PEC.GENERO" VALUES (3, 'NOVILHA');
INSERT INTO "KELVO_PEC.ESPECIE_GADO" (ID_ESPECIE_GADO, DESCRICAO, SEXO, ID_GENERO, ID_GRUPO_ESPECIE)
     VALUES (3, 'NOVILHA', 'F', 3, 1);
INSERT INTO "KELVO_PEC.CLASSIFICACAO_PESAGEM" VALUES (3, 'NOVILHA', 3);
)"));
        m_dataModule = std::make_unique<data::TDataModule_Library>(m_database.settings());
    }

    // The band dataset as the band grid holds it: the stored bands in ascending order, editable in
    // memory. Open it after storing bands.
    static std::unique_ptr<db::Query> bandDataset()
    {
        auto bands = std::make_unique<db::Query>();
        bands->setDatabaseName(QStringLiteral("Data_Base"));
        bands->setSQL({ QStringLiteral("SELECT DESCRICAO, VALOR_INICIAL, VALOR_FINAL"),
            QStringLiteral("  FROM KELVO_PEC.PARAM_REPORTING_MATERIAPRIMA ORDER BY VALOR_INICIAL") });
        bands->setCachedUpdates(true);
        return bands;
    }

    static double day(QDate date, QTime time = QTime(0, 0)) { return backend::toDayNumber(date, time); }

    void exec(const QString& sql) const { m_database.exec(sql); }
    const ErpDatabase& database() const { return m_database; }

    // A purchase order of COMPANY slaughtered on SLAUGHTER, priced on dead weight or on live
    // weight.
    void order(int id, int company, double slaughter, bool deadWeight = true) const
    {
        exec(QStringLiteral(R"(INSERT INTO "KELVO_PEC.ORDEM_COMPRA_GADO"
            (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA_ABATE, PESO_MORTO) VALUES (%1, %2, %3, %4))")
                 .arg(id)
                 .arg(company)
                 .arg(slaughter, 0, 'f', 6)
                 .arg(deadWeight ? 1 : 0));
    }

    // A slaughter lot of ORDER dated DATE, settled by SETTLEMENT.
    void lot(int id, int order, double date, int settlement) const
    {
        exec(QStringLiteral(R"(INSERT INTO "KELVO_PEC.LOTE_ABATE" (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, DATA)
            VALUES (%1, %2, %3);
            INSERT INTO "KELVO_PEC.ACERTO_LOTE" VALUES (%4, %1))")
                 .arg(id)
                 .arg(order)
                 .arg(date, 0, 'f', 6)
                 .arg(settlement));
    }

    // A price line of LOT: weight type 'M' (dead) or 'V' (live).
    void priceLine(int id, int lot, int kind, const char* weightType, double heads, double weight,
        double unitPrice) const
    {
        exec(QStringLiteral(
            R"(INSERT INTO "KELVO_PEC.LOTE_ABATE_PRECO" VALUES (%1, %2, %3, '%4', %5, %6, %7))")
                 .arg(id)
                 .arg(lot)
                 .arg(kind)
                 .arg(QLatin1StringView(weightType))
                 .arg(heads)
                 .arg(weight, 0, 'f', 3)
                 .arg(unitPrice, 0, 'f', 4));
    }

    // A settlement of ORDER whose total value is TOTAL.
    void settlement(int id, int order, double total, bool cancelled = false) const
    {
        exec(QStringLiteral(
            R"(INSERT INTO "KELVO_PEC.ACERTO" (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CANCELADO, VALOR_BRUTO)
            VALUES (%1, %2, %3, %4))")
                 .arg(id)
                 .arg(order)
                 .arg(cancelled ? 1 : 0)
                 .arg(total, 0, 'f', 2));
    }

    // A lot of ORDER, an order of COMPANY on dead weight slaughtered on SLAUGHTER, dated LOT_DATE,
    // with one price line of KIND (HEADS heads of WEIGHT kg at 10 the unit), settled for TOTAL by
    // the settlement of the order's number.
    void slaughter(int order, int company, int kind, double total, double lotDate, double slaughterDate,
        double heads = 10, double weight = 3000) const
    {
        this->order(order, company, slaughterDate);
        settlement(order, order, total);
        lot(order, order, lotDate, order);
        priceLine(order, order, kind, "M", heads, weight, 10);
    }

    // A payment form of DAYS, or of no days.
    void paymentForm(int code, std::optional<int> days) const
    {
        exec(
            QStringLiteral(R"(INSERT OR IGNORE INTO "KELVO_MAT.FORMA_PAGAMENTO" VALUES (%1, 'FORMA %1', %2))")
                .arg(code)
                .arg(days ? QString::number(*days) : QStringLiteral("NULL")));
    }

    // A payment row of SETTLEMENT: by FORM (0: none), and by a title due DAYS after its issue
    // (negative: no title).
    void settlementPayment(int id, int settlement, int form, int days = -1) const
    {
        if (days >= 0) {
            exec(QStringLiteral(R"(INSERT INTO "KELVO_FIN.TITULO_PAGAR"
                (SEQUENCIAL_TITULO_PAGAR, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL) VALUES (%1, 46000, %2))")
                     .arg(id)
                     .arg(46000 + days));
        }
        exec(QStringLiteral(R"(INSERT INTO "KELVO_PEC.ACERTO_FORMA_PAGAMENTO"
            (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, CODIGO_FORMA_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR)
            VALUES (%1, %2, %3, %4))")
                 .arg(id)
                 .arg(settlement)
                 .arg(form == 0 ? QStringLiteral("NULL") : QString::number(form))
                 .arg(days >= 0 ? QString::number(id) : QStringLiteral("NULL")));
    }

    void orderPayment(int id, int order, int form) const
    {
        exec(
            QStringLiteral(R"(INSERT INTO "KELVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA" VALUES (%1, %2, %3, 100))")
                .arg(id)
                .arg(order)
                .arg(form));
    }

    // A receipt of one item of product CODE ('P' + code, sequence CODE) by COMPANY on DATE,
    // of TYPE, paid by FORM.
    void receipt(int id, int company, double date, const char* type, int code, double quantity, double weight,
        double unitPrice, int form = 0) const
    {
        exec(QStringLiteral(
            R"(INSERT OR IGNORE INTO "KELVO_VEN.PRODUTO" VALUES ('P%5', %5, 'PRODUTO %5', 'KG');
            INSERT INTO "KELVO_MAT.NOTA_ENTRADA"
                (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, DATA_RECEPCAO, TIPO_RECEPCAO, CODIGO_FORMA_PAGAMENTO)
                VALUES (%1, %2, %3, '%4', %6);
            INSERT INTO "KELVO_MAT.NOTA_ENTRADA_ITEM"
                (SEQUENCIAL_NOTA_ENTRADA, ITEM, SEQUENCIAL_PRODUTO, QTDE_NOTA, PESO_NOTA, VALOR_UNITARIO)
                VALUES (%1, 1, %5, %7, %8, %9))")
                 .arg(id)
                 .arg(company)
                 .arg(date, 0, 'f', 6)
                 .arg(QLatin1StringView(type))
                 .arg(code)
                 .arg(form == 0 ? QStringLiteral("NULL") : QString::number(form))
                 .arg(quantity)
                 .arg(weight, 0, 'f', 3)
                 .arg(unitPrice, 0, 'f', 4));
    }

private:
    ErpDatabase m_database;
    std::unique_ptr<data::TDataModule_Library> m_dataModule;
};

} // namespace testsupport
