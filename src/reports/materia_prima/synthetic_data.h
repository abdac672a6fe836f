#pragma once

#include <QDate>
#include <QObject>

namespace db {
class Query;
}

namespace reports {

// What a synthetic run binds to every statement: the company (0 for all) and the period.
struct SyntheticPeriod {
    double codigoEmpresa = 0;
    QDate dataInicial;
    QDate dataFinal;
};

// The datasets of the synthetic report, each under its component name on "Data_Base": the header
// Q_Relatorio, the slaughter Q_Abate, the purchases Q_Compras, the values by payment term
// Q_ValorPorPrazo, and the in-memory summary table Q_ResumoPorPrazoPagamento that
// MontarResumoPorPrazo fills. They stay open after a run until the next one rebinds them.
class SyntheticData : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(SyntheticData)

public:
    explicit SyntheticData(QObject* parent = nullptr);
    ~SyntheticData() override;

    db::Query& Q_Relatorio() const { return *m_Q_Relatorio; }
    db::Query& Q_Abate() const { return *m_Q_Abate; }
    db::Query& Q_Compras() const { return *m_Q_Compras; }
    db::Query& Q_ValorPorPrazo() const { return *m_Q_ValorPorPrazo; }
    db::Query& Q_ResumoPorPrazoPagamento() const { return *m_Q_ResumoPorPrazoPagamento; }

    // Closes Q_Relatorio, Q_Abate and Q_Compras, binds PERIOD to them and opens them, in this
    // order. The period is kept for the summary.
    void open(const SyntheticPeriod& period);
    // Neither slaughter nor purchases in the period: the run has nothing to print.
    bool isEmpty() const;

    // Rebuilds Q_ResumoPorPrazoPagamento for the period of the last open(): reopens
    // Q_ValorPorPrazo and collects its values into the bands of Q_PrazoPagamento (DESCRICAO,
    // VALOR_INICIAL, VALOR_FINAL, rows in grid order), whose attached views stay still meanwhile.
    // See fillPaymentTermSummary.
    void MontarResumoPorPrazo(db::Query& Q_PrazoPagamento);

private:
    db::Query* m_Q_Relatorio;
    db::Query* m_Q_Abate;
    db::Query* m_Q_Compras;
    db::Query* m_Q_ValorPorPrazo;
    db::Query* m_Q_ResumoPorPrazoPagamento;
    SyntheticPeriod m_period;
};

// Closes QUERY, binds CODIGO_EMPRESA, DATA_INICIAL and DATA_FINAL and opens it.
void openForPeriod(db::Query& query, const SyntheticPeriod& period);

} // namespace reports
