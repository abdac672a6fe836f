#pragma once

#include <QStringList>

namespace reports {

// The analytic report's one statement, as lines, written for the ERP's server: every slaughter
// line and every raw-material receipt of the period that the filters keep, with the group caption
// QUEBRA. Parameters: CODIGO_EMPRESA, CODIGO_FORNECEDOR, ID_ESPECIE_GADO, CIDADE and
// CODIGO_PRODUTO (0: all), UF ("E": every state stored in capitals), DATA_INICIAL and DATA_FINAL
// (both inclusive, the final date not extended to its day's end). Rows: females, males, then the
// lines without sex.
//
// The sums per sex and overall and their averages are columns of the statement that it gives as
// 0: the client computes them from the fetched lines (AnalyticData), in one pass where the
// server would sort and buffer every line for each window sum.
QStringList Q_AnaliticoSQL();

// A column of the lines summed per sex and overall, and the stem of its sums' names (stem +
// "_TOTAL_SEXO", stem + "_TOTAL_GERAL").
struct AnalyticSum {
    const char* column;
    const char* stem;
};
extern const AnalyticSum analyticSums[13];

// An average of a scope: the scope's purchase, freight and commission (VALOR_COMPRA_BRUTO,
// VALOR_FRETE and COMISSAO sums) per head, per arroba of 15 kg or per kilogram, 0 when the scope
// has no heads or no weight, rounded to 2 decimals; named NAME + scope.
struct AnalyticAverage {
    enum class Divisor { Heads, Arrobas, Kilograms };
    const char* name;
    Divisor divisor;
};
extern const AnalyticAverage analyticAverages[3];

// The scopes of the sums and averages, as their names end: the line's sex, then every line.
extern const char* const analyticScopes[2];

} // namespace reports
