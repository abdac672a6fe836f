#pragma once

#include <QDialog>
#include <QPointer>

// The raw-material reporting window: company, period, style and filters, and the runs of the
// synthetic and analytic reports.
class TF_RReportingMateriaPrima : public QDialog {
    Q_OBJECT
public:
    explicit TF_RReportingMateriaPrima(QWidget* parent = nullptr);
    ~TF_RReportingMateriaPrima() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
};

// The report window most recently created by the module's entry point.
extern QPointer<TF_RReportingMateriaPrima> F_RReportingMateriaPrima;
