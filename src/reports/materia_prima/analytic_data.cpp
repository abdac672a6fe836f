#include "reports/materia_prima/analytic_data.h"

#include "db/query.h"
#include "reports/materia_prima/analytic_statement.h"
#include "reports/materia_prima/named_query.h"

namespace reports {

AnalyticData::AnalyticData(QObject* parent)
    : QObject(parent)
    , m_Q_Analitico(newQuery(QStringLiteral("Q_Analitico"), Q_AnaliticoSQL(), this))
{
    // Through a union the server no longer knows these columns' types.
    m_Q_Analitico->declareField(QStringLiteral("DATA"), db::FieldType::Date);
    for (const char16_t* text : { u"SEXO", u"RASTREADO", u"ASSESSOR", u"CODIGO_PRODUTO", u"QUEBRA" })
        m_Q_Analitico->declareField(QString::fromUtf16(text), db::FieldType::String);
}

AnalyticData::~AnalyticData() = default;

void AnalyticData::open(const AnalyticFilter& filter)
{
    db::Query& query = *m_Q_Analitico;
    query.Close();
    query.ParamByName(u"CODIGO_EMPRESA").setAsFloat(filter.codigoEmpresa);
    query.ParamByName(u"DATA_INICIAL").setAsDate(filter.dataInicial);
    query.ParamByName(u"DATA_FINAL").setAsDate(filter.dataFinal);
    query.ParamByName(u"CODIGO_FORNECEDOR").setAsFloat(filter.codigoFornecedor);
    query.ParamByName(u"ID_ESPECIE_GADO").setAsFloat(filter.idEspecieGado);
    query.ParamByName(u"CODIGO_PRODUTO").setAsFloat(filter.codigoProduto);
    query.ParamByName(u"CIDADE").setAsFloat(filter.cidade);
    query.ParamByName(u"UF").setAsString(filter.uf);
    query.Open();
}

} // namespace reports
