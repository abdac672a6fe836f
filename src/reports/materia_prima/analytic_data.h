#pragma once

#include <QDate>
#include <QObject>
#include <QString>

namespace db {
class Query;
}

namespace reports {

// What an analytic run filters on: 0 for a code means all, and the state "E" means every state.
struct AnalyticFilter {
    double codigoEmpresa = 0;
    QDate dataInicial;
    QDate dataFinal;
    double codigoFornecedor = 0;
    double idEspecieGado = 0;
    double codigoProduto = 0;
    double cidade = 0;
    QString uf = QStringLiteral("E");
};

// The analytic report's dataset Q_Analitico on "Data_Base": every slaughter line and receipt that
// the filter keeps, with its group sums and averages, which the dataset computes from the fetched
// lines as it opens. It stays open after a run until the next one rebinds it.
class AnalyticData : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(AnalyticData)

public:
    explicit AnalyticData(QObject* parent = nullptr);
    ~AnalyticData() override;

    db::Query& Q_Analitico() const { return *m_Q_Analitico; }

    // Closes Q_Analitico, binds FILTER and opens it; no rows is a run like any other.
    void open(const AnalyticFilter& filter);

private:
    db::Query* m_Q_Analitico;
};

} // namespace reports
