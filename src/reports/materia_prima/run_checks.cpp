/*
 * Validates the report window's period and words its refusals, looking each message up for
 * translation when it is called.
 */
#include "reports/materia_prima/run_checks.h"

#include <QCoreApplication>

namespace reports {

namespace {

QString translated(const char* text)
{
    return QCoreApplication::translate("TF_RReportingMateriaPrima", text);
}

} // namespace

QString periodProblem(QDate dataInicial, QDate dataFinal)
{
    // Validity is tested first because an invalid QDate sorts before valid ones, so a missing
    // final date would be reported as an inverted period.
    if (!dataInicial.isValid() || !dataFinal.isValid())
        return translated("Data Inicial ou Data Final Inválida!");
    if (dataFinal < dataInicial)
        return translated("Data Inicial não pode ser maior que a Data Final!");
    return QString();
}

QString noDataInPeriod()
{
    return translated("Não Existem Dados para o Período Informado!");
}

} // namespace reports
