#include "reports/materia_prima/analytic_data.h"

#include "db/query.h"
#include "erpdb/sql_values.h"
#include "reports/materia_prima/analytic_statement.h"
#include "reports/materia_prima/named_query.h"

#include <array>
#include <optional>
#include <vector>

namespace reports {

namespace {

constexpr size_t sumCount = std::size(analyticSums);

// The position of a stem in analyticSums.
constexpr size_t sumOf(std::string_view stem)
{
    for (size_t sum = 0; sum < sumCount; ++sum) {
        if (stem == analyticSums[sum].stem)
            return sum;
    }
    return sumCount;
}

// The sums of one scope. A sum over no values is null, as the server's SUM is.
struct ScopeSums {
    std::array<double, sumCount> values {};
    std::array<bool, sumCount> present {};

    std::optional<double> value(size_t sum) const
    {
        return present[sum] ? std::optional<double>(values[sum]) : std::nullopt;
    }

    // The scope's purchase, freight and commission per head, arroba or kilogram, as the
    // statement's ROUND(CASE WHEN divisor = 0 THEN 0 ELSE (c + f + k) / divisor END, 2) gives it.
    std::optional<double> average(AnalyticAverage::Divisor divisor) const
    {
        const std::optional<double> base
            = value(divisor == AnalyticAverage::Divisor::Heads ? sumOf("QUANTIDADE") : sumOf("PESO"));
        if (!base)
            return std::nullopt;
        if (*base == 0)
            return 0.0;
        const std::optional<double> purchase = value(sumOf("VALOR_COMPRA_BRUTO"));
        const std::optional<double> freight = value(sumOf("VALOR_FRETE"));
        const std::optional<double> commission = value(sumOf("COMISSAO"));
        if (!purchase || !freight || !commission)
            return std::nullopt;
        const double per = divisor == AnalyticAverage::Divisor::Arrobas ? *base / 15 : *base;
        return erpdb::roundHalfAwayFromZero((*purchase + *freight + *commission) / per, 2);
    }
};

backend::Value valueOf(std::optional<double> number)
{
    return number ? backend::Value(*number) : backend::Value();
}

int columnOf(const db::Query& query, const QString& name)
{
    return query.FieldByName(name).Index();
}

// Fills the sums per sex and overall and their averages on every fetched line: the sums of the
// lines' columns over the lines of the same SEXO (the lines without sex are one group) and over
// every line.
void fillTotals(db::Query& query)
{
    std::array<int, sumCount> sourceColumns {};
    std::array<std::array<int, sumCount>, 2> sumColumns {};
    for (size_t sum = 0; sum < sumCount; ++sum) {
        sourceColumns[sum] = columnOf(query, QLatin1StringView(analyticSums[sum].column));
        for (size_t scope = 0; scope < 2; ++scope)
            sumColumns[scope][sum] = columnOf(
                query, QLatin1StringView(analyticSums[sum].stem) + QLatin1StringView(analyticScopes[scope]));
    }
    const int sexColumn = columnOf(query, QStringLiteral("SEXO"));

    // The sexes met (null: the lines without sex), each with its sums, and every line's sex.
    std::vector<std::optional<QString>> sexes;
    std::vector<ScopeSums> sexSums;
    ScopeSums overall;
    const int records = query.viewRowCount();
    std::vector<size_t> sexOfRecord(static_cast<size_t>(records));
    for (int record = 0; record < records; ++record) {
        const db::CellView sexCell = query.viewCell(record, sexColumn);
        size_t sex = 0;
        while (sex < sexes.size() && (sexCell.isNull() ? sexes[sex].has_value() : sexes[sex] != sexCell.text))
            ++sex;
        if (sex == sexes.size()) {
            sexes.push_back(
                sexCell.isNull() ? std::nullopt : std::optional<QString>(sexCell.text.toString()));
            sexSums.emplace_back();
        }
        sexOfRecord[size_t(record)] = sex;
        for (size_t sum = 0; sum < sumCount; ++sum) {
            const db::CellView cell = query.viewCell(record, sourceColumns[sum]);
            if (cell.kind != db::CellView::Kind::Number)
                continue;
            for (ScopeSums* scope : { &sexSums[sex], &overall }) {
                scope->values[sum] += cell.number;
                scope->present[sum] = true;
            }
        }
    }

    std::array<std::array<int, std::size(analyticAverages)>, 2> averageColumns {};
    for (size_t average = 0; average < std::size(analyticAverages); ++average) {
        for (size_t scope = 0; scope < 2; ++scope)
            averageColumns[scope][average] = columnOf(query,
                QLatin1StringView(analyticAverages[average].name) + QLatin1StringView(analyticScopes[scope]));
    }
    for (int record = 0; record < records; ++record) {
        const ScopeSums* scopes[2] = { &sexSums[sexOfRecord[size_t(record)]], &overall };
        for (size_t scope = 0; scope < 2; ++scope) {
            for (size_t sum = 0; sum < sumCount; ++sum)
                query.setComputedValue(record, sumColumns[scope][sum], valueOf(scopes[scope]->value(sum)));
            for (size_t average = 0; average < std::size(analyticAverages); ++average)
                query.setComputedValue(record, averageColumns[scope][average],
                    valueOf(scopes[scope]->average(analyticAverages[average].divisor)));
        }
    }
}

} // namespace

AnalyticData::AnalyticData(QObject* parent)
    : QObject(parent)
    , m_Q_Analitico(newQuery(QStringLiteral("Q_Analitico"), Q_AnaliticoSQL(), this))
{
    // Through a union the server no longer knows these columns' types.
    m_Q_Analitico->declareField(QStringLiteral("DATA"), db::FieldType::Date);
    for (const char16_t* text : { u"SEXO", u"RASTREADO", u"ASSESSOR", u"CODIGO_PRODUTO", u"QUEBRA" })
        m_Q_Analitico->declareField(QString::fromUtf16(text), db::FieldType::String);
    m_Q_Analitico->setAfterFetch(fillTotals);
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
