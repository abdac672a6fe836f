#pragma once

#include <QStringList>

namespace reports {

// The statements behind the synthetic report, as lines, written for the ERP's server. Each takes
// the parameters CODIGO_EMPRESA (0: every company), DATA_INICIAL and DATA_FINAL; the summary
// table's takes none.

// One row: P_EMPRESA, P_PERIODO, P_USUARIO.
QStringList Q_RelatorioSQL();
// The slaughter of the lots dated in the period (the final day to its end), by sex and kind.
QStringList Q_AbateSQL();
// The raw-material purchases received in the period (the final day to its end), by product.
QStringList Q_ComprasSQL();
// Slaughter (by the orders' slaughter date) and purchase values of the period by average payment
// term, longest term first, with the period's totals on every row.
QStringList Q_ValorPorPrazoSQL();
// The one template row whose columns the in-memory summary table takes.
QStringList Q_ResumoPorPrazoPagamentoSQL();

} // namespace reports
