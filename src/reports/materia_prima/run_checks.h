#pragma once

#include <QDate>
#include <QString>

namespace reports {

// What refuses a run of the report window, in the module's language: the message for a period
// that cannot run (an initial or final date missing or not a date, or the final date before the
// initial one), or empty text when it can. Equal dates run.
QString periodProblem(QDate dataInicial, QDate dataFinal);

// The message of a synthetic run whose period has neither slaughter nor purchases.
QString noDataInPeriod();

} // namespace reports
