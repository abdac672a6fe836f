/*
 * Owns the five queries of the synthetic report and runs them for one period. open() binds the
 * period to the three printed datasets and remembers it; MontarResumoPorPrazo() then reuses it for
 * the payment-term values, so open() has to come first.
 */
#include "reports/materia_prima/synthetic_data.h"

#include "db/query.h"
#include "reports/materia_prima/named_query.h"
#include "reports/materia_prima/payment_term_summary.h"
#include "reports/materia_prima/synthetic_statements.h"

namespace reports {

SyntheticData::SyntheticData(QObject* parent)
    : QObject(parent)
    , m_Q_Relatorio(newQuery(QStringLiteral("Q_Relatorio"), Q_RelatorioSQL(), this))
    , m_Q_Abate(newQuery(QStringLiteral("Q_Abate"), Q_AbateSQL(), this))
    , m_Q_Compras(newQuery(QStringLiteral("Q_Compras"), Q_ComprasSQL(), this))
    , m_Q_ValorPorPrazo(newQuery(QStringLiteral("Q_ValorPorPrazo"), Q_ValorPorPrazoSQL(), this))
    , m_Q_ResumoPorPrazoPagamento(
          newQuery(QStringLiteral("Q_ResumoPorPrazoPagamento"), Q_ResumoPorPrazoPagamentoSQL(), this))
{
    m_Q_ValorPorPrazo->setCachedUpdates(true);
    // Its edits stay in memory: the table is the report's, never the database's.
    m_Q_ResumoPorPrazoPagamento->setCachedUpdates(true);
    for (const char16_t* number : { u"ORDEM", u"VALOR_ABATE", u"VALOR_COMPRA", u"PERCENTUAL_ABATE",
             u"PERCENTUAL_COMPRA", u"VALOR_RESUMO", u"PERCENTUAL_RESUMO" })
        m_Q_ResumoPorPrazoPagamento->declareField(QString::fromUtf16(number), db::FieldType::Float);
    // A longer band caption is cut to the column's 30 characters.
    m_Q_ResumoPorPrazoPagamento->declareField(QStringLiteral("DESCRICAO"), db::FieldType::String, {}, 30);
}

SyntheticData::~SyntheticData() = default;

void SyntheticData::open(const SyntheticPeriod& period)
{
    m_period = period;
    for (db::Query* query : { m_Q_Relatorio, m_Q_Abate, m_Q_Compras })
        openForPeriod(*query, period);
}

bool SyntheticData::isEmpty() const
{
    // Both have to be empty: with rows in just one of them the run still prints, and
    // SyntheticReport hides the other section.
    return m_Q_Compras->IsEmpty() && m_Q_Abate->IsEmpty();
}

void SyntheticData::MontarResumoPorPrazo(db::Query& Q_PrazoPagamento)
{
    // The statement's one row gives the table its columns and goes.
    m_Q_ResumoPorPrazoPagamento->Close();
    m_Q_ResumoPorPrazoPagamento->Open();
    // Reopening drops the rows of an earlier summary and brings back the single seed row, so one
    // Delete leaves the table empty, as fillPaymentTermSummary requires.
    m_Q_ResumoPorPrazoPagamento->First();
    m_Q_ResumoPorPrazoPagamento->Delete();
    openForPeriod(*m_Q_ValorPorPrazo, m_period);
    fillPaymentTermSummary(*m_Q_ValorPorPrazo, Q_PrazoPagamento, *m_Q_ResumoPorPrazoPagamento);
}

void openForPeriod(db::Query& query, const SyntheticPeriod& period)
{
    query.Close();
    query.ParamByName(u"CODIGO_EMPRESA").setAsFloat(period.codigoEmpresa);
    query.ParamByName(u"DATA_INICIAL").setAsDate(period.dataInicial);
    // Bound as a bare date; Q_Abate and Q_Compras add 0.99999 to it in their SQL to take in the
    // whole last day.
    query.ParamByName(u"DATA_FINAL").setAsDate(period.dataFinal);
    query.Open();
}

} // namespace reports
