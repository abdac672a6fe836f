#pragma once

#include <QStringList>

namespace reports {

// The analytic report's one statement, as lines, written for the ERP's server: every slaughter
// line and every raw-material receipt of the period that the filters keep, with the sums per sex
// and overall, the group caption QUEBRA and the averages of each scope. Parameters:
// CODIGO_EMPRESA, CODIGO_FORNECEDOR, ID_ESPECIE_GADO, CIDADE and CODIGO_PRODUTO (0: all),
// UF ("E": every state stored in capitals), DATA_INICIAL and DATA_FINAL (both inclusive, the
// final date not extended to its day's end). Rows: females, males, then the lines without sex.
QStringList Q_AnaliticoSQL();

} // namespace reports
