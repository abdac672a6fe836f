#pragma once

#include "db/query.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <span>
#include <vector>

class QWidget;

namespace reports {

// A band's first and last day.
class TValoresFormaPgto {
public:
    double ValorInicial = 0;
    double ValorFinal = 0;
};

// An entry of the band list: the row's LINHA as text (empty for a row added in the grid), the
// row's identity in the band dataset, and the band as the row held it when the list was built.
struct BandEntry {
    QString linha;
    db::Bookmark row;
    std::unique_ptr<TValoresFormaPgto> valores;
};

// The bands written into an empty table.
struct DefaultBand {
    QString descricao;
    double valorInicial;
    double valorFinal;
};
std::span<const DefaultBand> defaultBands();

// The payment-term bands of KELVO_PEC.PARAM_REPORTING_MATERIAPRIMA as the report window edits
// them: Q_PrazoPagamento, an in-memory copy of the table that the grid edits; the band list
// ListaValores against which each posted row is tested; and the store that writes the grid back.
// Nothing typed reaches the table before GravarParametrosPrazo.
class PaymentTermBands : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(PaymentTermBands)

public:
    // Messages show over MESSAGE_PARENT.
    explicit PaymentTermBands(QWidget* messageParent, QObject* parent = nullptr);
    ~PaymentTermBands() override;

    db::Query& Q_PrazoPagamento() const { return *m_Q_PrazoPagamento; }

    // The window's show step: opens the bands, writes the default ones into an empty table, and
    // builds the band list.
    void open();
    // The bands of a run outside the window: as stored, or the default ones when none are, kept
    // in memory without writing them.
    void openWithoutStoring();
    // The window's close step: drops the edits that were not stored and releases the band list.
    void close();

    // Inserts the default bands into the table, commits, and reopens Q_PrazoPagamento.
    void InserirFaixasPadrao();
    // Builds ListaValores from the rows of DATASET, which ends on the row it was on.
    void CarregarListaValores(db::Query& dataset);
    void LiberarListaValores();
    // Whether the row DATASET is posting has its first or last day inside another band of the
    // list; when it has, the refusal is shown.
    bool FaixaJaCadastrada(db::Query& dataset);
    // Settles a pending edit of the grid, then replaces the table's rows by the grid's, in grid
    // order, in one transaction, and reopens Q_PrazoPagamento. A refused edit stops it before
    // anything is written; a failed statement leaves the table as it was and the grid as the user
    // left it.
    void GravarParametrosPrazo();

    // The band list, in the dataset's order; null once released.
    const std::vector<BandEntry>* ListaValores() const { return m_ListaValores.get(); }
    // The band built last; it belongs to the list.
    TValoresFormaPgto* ValoresFormaPgto = nullptr;

    static QString refusal();

    // The grid's titles of DESCRICAO, VALOR_INICIAL and VALOR_FINAL, now and after a reopening.
    void setColumnTitles(const QString& descricao, const QString& valorInicial, const QString& valorFinal);

private:
    void Q_PrazoPagamentoBeforePost(db::Query& dataset);
    void Q_PrazoPagamentoAfterPost(db::Query& dataset);
    void Q_PrazoPagamentoAfterDelete(db::Query& dataset);
    void reopen();

    QPointer<QWidget> m_messageParent;
    db::Query* m_Q_PrazoPagamento;
    std::unique_ptr<std::vector<BandEntry>> m_ListaValores;
};

} // namespace reports
