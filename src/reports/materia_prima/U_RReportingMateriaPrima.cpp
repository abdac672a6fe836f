#include "reports/materia_prima/U_RReportingMateriaPrima.h"

#include <QEvent>

QPointer<TF_RReportingMateriaPrima> F_RReportingMateriaPrima;

TF_RReportingMateriaPrima::TF_RReportingMateriaPrima(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("F_RReportingMateriaPrima"));
    resize(614, 401);
    retranslateUi();
}

TF_RReportingMateriaPrima::~TF_RReportingMateriaPrima() = default;

void TF_RReportingMateriaPrima::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_RReportingMateriaPrima::retranslateUi()
{
    setWindowTitle(tr("Reporting Matéria-Prima"));
}
