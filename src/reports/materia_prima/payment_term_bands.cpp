/*
 * Edits the payment-term bands in a query with cached updates and writes them to the table only on
 * request. Opening fills the query and builds a list of the bands it holds; before a complete row
 * is posted, its limits are tested against that list, and after each post or delete the list is
 * rebuilt so that the next test sees the current rows. Storing settles the pending edit, replaces
 * the table's rows in one transaction and reads them back. Since the list is a copy, whatever
 * reopens the query or changes its rows must be followed by a rebuild.
 */
#include "reports/materia_prima/payment_term_bands.h"

#include "db/database.h"
#include "db/error.h"
#include "db/session.h"
#include "db/transaction.h"
#include "db/value_text.h"
#include "ui/message_box.h"

#include <QWidget>

namespace reports {

namespace {

const QString dataBase = QStringLiteral("Data_Base");
const QString table = QStringLiteral("KELVO_PEC.PARAM_REPORTING_MATERIAPRIMA");

// The columns of Q_PrazoPagamento, in order.
enum PrazoPagamentoColumn { DESCRICAO, VALOR_INICIAL, VALOR_FINAL, LINHA };

// Runs one statement without rows in a statement object of its own.
void execute(const QStringList& sql, const std::function<void(db::Query&)>& bind = {})
{
    // The binder runs after the SQL is set, because it looks up the parameters that the text
    // names.
    db::Query statement;
    statement.setDatabaseName(dataBase);
    statement.setSQL(sql);
    if (bind)
        bind(statement);
    statement.ExecSQL();
}

// A cell of the band dataset as a number; a blank one reads as 0.
double numberAt(const db::Query& dataset, int row, int column)
{
    // Text that is not a number also reads as 0, so callers get a usable limit from each kind of
    // cell.
    const db::CellView cell = dataset.viewCell(row, column);
    switch (cell.kind) {
    case db::CellView::Kind::Number:
        return cell.number;
    case db::CellView::Kind::Text:
        return db::stringToFloat(cell.text).value_or(0);
    default:
        return 0;
    }
}

// Tests the text and not the number, since 0 is a real limit: the band "À Vista" runs from 0 to 0.
bool isBlank(const db::Field& field)
{
    return field.AsString().isEmpty();
}

// Doubles each quote so that the text cannot end the SQL literal early: D'Avila becomes
// 'D''Avila'. The replacement works on a copy, as replace() changes its string in place.
QString literal(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

// The array is static because the span returned only points at it. Both limits belong to a band,
// so each one starts the day after the last ends: 1 to 5, then 6 to 10. Posted one after another,
// none has a limit inside an earlier one.
std::span<const DefaultBand> defaultBands()
{
    static const DefaultBand bands[] = {
        { QStringLiteral("À Vista"), 0, 0 },
        { QStringLiteral("5 Dias"), 1, 5 },
        { QStringLiteral("10 Dias"), 6, 10 },
        { QStringLiteral("28 Dias"), 11, 28 },
        { QStringLiteral("Acima de 28 Dias"), 29, 9999 },
    };
    return bands;
}

PaymentTermBands::PaymentTermBands(QWidget* messageParent, QObject* parent)
    : QObject(parent)
    , m_messageParent(messageParent)
    , m_Q_PrazoPagamento(new db::Query(this))
{
    db::Query& bands = *m_Q_PrazoPagamento;
    bands.setObjectName(QStringLiteral("Q_PrazoPagamento"));
    bands.setDatabaseName(dataBase);
    // LINHA tells the rows of one read apart.
    bands.setSQL({ QStringLiteral("SELECT DESCRICAO, VALOR_INICIAL, VALOR_FINAL,"),
        QStringLiteral("       ROW_NUMBER() OVER (ORDER BY VALOR_INICIAL) AS LINHA"),
        QStringLiteral("  FROM ") + table, QStringLiteral(" ORDER BY VALOR_INICIAL") });
    // Declares the three fields with empty titles before the first opening; the titles can be
    // given later through the same method.
    setColumnTitles(QString(), QString(), QString());
    bands.declareField(QStringLiteral("LINHA"), db::FieldType::Float);
    // Edits stay in memory until the store.
    bands.setCachedUpdates(true);
    // The three hooks keep the list in step with the rows: the first may refuse a post, the other
    // two rebuild the list once the rows have changed.
    bands.setBeforePost([this](db::Query& dataset) { Q_PrazoPagamentoBeforePost(dataset); });
    bands.setAfterPost([this](db::Query& dataset) { Q_PrazoPagamentoAfterPost(dataset); });
    bands.setAfterDelete([this](db::Query& dataset) { Q_PrazoPagamentoAfterDelete(dataset); });
}

PaymentTermBands::~PaymentTermBands() = default;

QString PaymentTermBands::refusal()
{
    return tr("Operação não Permitida! Faixa Cadastrada.");
}

void PaymentTermBands::setColumnTitles(
    const QString& descricao, const QString& valorInicial, const QString& valorFinal)
{
    const std::pair<QString, std::pair<db::FieldType, QString>> columns[] = {
        { QStringLiteral("DESCRICAO"), { db::FieldType::String, descricao } },
        { QStringLiteral("VALOR_INICIAL"), { db::FieldType::Float, valorInicial } },
        { QStringLiteral("VALOR_FINAL"), { db::FieldType::Float, valorFinal } },
    };
    for (const auto& [name, declaration] : columns) {
        // The declaration serves later openings, while a field that already exists has its label
        // changed at once. FindField may give null when there is no such field yet.
        m_Q_PrazoPagamento->declareField(name, declaration.first, declaration.second);
        if (db::Field* field = m_Q_PrazoPagamento->FindField(name))
            field->setDisplayLabel(declaration.second);
    }
}

void PaymentTermBands::open()
{
    m_Q_PrazoPagamento->Open();
    // The default rows are inserted and read back before the list is built, so the list describes
    // the stored rows. The release comes first because CarregarListaValores adds to a list that
    // exists.
    if (m_Q_PrazoPagamento->IsEmpty())
        InserirFaixasPadrao();
    LiberarListaValores();
    CarregarListaValores(*m_Q_PrazoPagamento);
}

void PaymentTermBands::openWithoutStoring()
{
    db::Query& bands = *m_Q_PrazoPagamento;
    bands.Open();
    // The list must exist before the rows are appended: each Post below is tested against it and
    // then rebuilds it. After the fifth band it holds all five, with no further call needed.
    LiberarListaValores();
    CarregarListaValores(bands);
    if (!bands.IsEmpty())
        return;
    for (const DefaultBand& band : defaultBands()) {
        bands.Append();
        bands.FieldByName(u"DESCRICAO").setAsString(band.descricao);
        bands.FieldByName(u"VALOR_INICIAL").setAsFloat(band.valorInicial);
        bands.FieldByName(u"VALOR_FINAL").setAsFloat(band.valorFinal);
        bands.Post();
    }
}

void PaymentTermBands::close()
{
    m_Q_PrazoPagamento->Close();
    LiberarListaValores();
}

// Leaves the band list alone; the callers' paths rebuild it afterwards, since its row identities
// were taken from the earlier opening.
void PaymentTermBands::reopen()
{
    m_Q_PrazoPagamento->Close();
    m_Q_PrazoPagamento->Open();
}

void PaymentTermBands::InserirFaixasPadrao()
{
    // Makes one INSERT from a SELECT per band, the first being SELECT 'À Vista', 0, 0 FROM DUAL.
    // The values are written into the text, which is why the description goes through literal().
    QStringList rows;
    for (const DefaultBand& band : defaultBands())
        rows << QStringLiteral("    SELECT %1, %2, %3 FROM DUAL")
                    .arg(literal(band.descricao))
                    .arg(band.valorInicial)
                    .arg(band.valorFinal);
    // The COMMIT inside the block makes the defaults permanent at once, whether or not the user
    // stores anything later.
    execute({ QStringLiteral("BEGIN"),
        QStringLiteral("  INSERT INTO %1 (DESCRICAO, VALOR_INICIAL, VALOR_FINAL)").arg(table),
        rows.join(QStringLiteral(" UNION ALL\n")) + u';', QStringLiteral("  COMMIT;"),
        QStringLiteral("END;") });
    reopen();
}

// Appends to the current list and creates one only when none exists, so callers release it first;
// otherwise the old entries would stay and be tested along with the new.
void PaymentTermBands::CarregarListaValores(db::Query& dataset)
{
    if (!m_ListaValores)
        m_ListaValores = std::make_unique<std::vector<BandEntry>>();
    // Read in place: the grid's cursor stays where the user has it.
    const int rows = dataset.viewRowCount();
    for (int row = 0; row < rows; ++row) {
        auto valores = std::make_unique<TValoresFormaPgto>();
        valores->ValorInicial = numberAt(dataset, row, VALOR_INICIAL);
        valores->ValorFinal = numberAt(dataset, row, VALOR_FINAL);
        // Taken before the move, the pointer stays valid: growing the vector moves the
        // unique_ptrs, not the bands they own. After the loop it points at the last row's band.
        ValoresFormaPgto = valores.get();
        m_ListaValores->push_back(
            { dataset.viewText(row, LINHA), dataset.viewBookmark(row), std::move(valores) });
    }
}

// ValoresFormaPgto points into the list, so it is cleared together with it and does not outlive
// its band.
void PaymentTermBands::LiberarListaValores()
{
    m_ListaValores.reset();
    ValoresFormaPgto = nullptr;
}

bool PaymentTermBands::FaixaJaCadastrada(db::Query& dataset)
{
    // The entry built from this very row is left out; a row inserted since has none. A row being
    // inserted has no bookmark, which no entry holds.
    const db::Bookmark own = dataset.GetBookmark();
    const double s = dataset.FieldByName(u"VALOR_INICIAL").AsFloat();
    const double e = dataset.FieldByName(u"VALOR_FINAL").AsFloat();
    if (!m_ListaValores)
        return false;
    for (const BandEntry& entry : *m_ListaValores) {
        if (own.isValid() && entry.row == own)
            continue;
        const double a = entry.valores->ValorInicial;
        const double b = entry.valores->ValorFinal;
        // The limits count as inside. Against a band of 6 to 10, a row of 8 to 12 is refused
        // because 8 lies in it, and one of 10 to 15 because of 10, while 11 to 28 passes.
        if ((a <= s && s <= b) || (a <= e && e <= b)) {
            ui::MessageBox::warning(
                m_messageParent, m_messageParent ? m_messageParent->windowTitle() : QString(), refusal());
            return true;
        }
    }
    return false;
}

void PaymentTermBands::Q_PrazoPagamentoBeforePost(db::Query& dataset)
{
    // A row with a blank field is not tested, because a blank limit would read as day 0 and could
    // clash with "À Vista".
    const bool complete = !isBlank(dataset.FieldByName(u"DESCRICAO"))
        && !isBlank(dataset.FieldByName(u"VALOR_INICIAL")) && !isBlank(dataset.FieldByName(u"VALOR_FINAL"));
    // The user has already seen the refusal, so the exception only has to stop the post.
    if (complete && FaixaJaCadastrada(dataset))
        throw db::Abort();
}

// A wholly blank row is removed again after its post. Delete runs the AfterDelete hook, which
// rebuilds the list, so this path returns without doing it twice. A partly filled row stays, and
// its blank limits enter the list as 0.
void PaymentTermBands::Q_PrazoPagamentoAfterPost(db::Query& dataset)
{
    const bool empty = isBlank(dataset.FieldByName(u"DESCRICAO"))
        && isBlank(dataset.FieldByName(u"VALOR_INICIAL")) && isBlank(dataset.FieldByName(u"VALOR_FINAL"));
    if (empty) {
        dataset.Delete();
        return;
    }
    LiberarListaValores();
    CarregarListaValores(dataset);
}

// Without the rebuild the deleted band would go on refusing rows that take over its days.
void PaymentTermBands::Q_PrazoPagamentoAfterDelete(db::Query& dataset)
{
    LiberarListaValores();
    CarregarListaValores(dataset);
}

void PaymentTermBands::GravarParametrosPrazo()
{
    db::Query& bands = *m_Q_PrazoPagamento;
    // Posts the row still being edited, with the same test as in the grid. It stands before the
    // transaction so that a refusal leaves with nothing locked or deleted.
    bands.CheckBrowseMode();

    db::Transaction transaction(db::Session::defaultSession().databaseByName(dataBase));
    // Another user storing at the same moment waits here, and then replaces this whole set rather
    // than mixing the two.
    execute({ QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(table) });
    // Runs under the lock taken above and in the same transaction as the inserts, so other
    // sessions go on reading the old rows until the commit.
    execute({ QStringLiteral("BEGIN"), QStringLiteral("  DELETE ") + table + u';', QStringLiteral("END;") });
    // Reads the rows by index and leaves the grid's cursor where it is. LINHA is not written, as
    // the query computes it on each read.
    for (int row = 0; row < bands.viewRowCount(); ++row) {
        execute({ QStringLiteral("BEGIN"),
                    QStringLiteral("  INSERT INTO %1 (DESCRICAO, VALOR_INICIAL, VALOR_FINAL)").arg(table),
                    QStringLiteral("  VALUES (:DESCRICAO, :VALOR_INICIAL, :VALOR_FINAL);"),
                    QStringLiteral("END;") },
            [&](db::Query& insert) {
                insert.ParamByName(u"DESCRICAO").setAsString(bands.viewText(row, DESCRICAO));
                insert.ParamByName(u"VALOR_INICIAL").setAsFloat(numberAt(bands, row, VALOR_INICIAL));
                insert.ParamByName(u"VALOR_FINAL").setAsFloat(numberAt(bands, row, VALOR_FINAL));
            });
    }
    // This COMMIT makes the delete and the inserts permanent together and releases the table lock;
    // the transaction object is then told that the work is complete.
    execute({ QStringLiteral("BEGIN"), QStringLiteral("  COMMIT;"), QStringLiteral("END;") });
    transaction.commit();
    // Replaces the cached edits by the stored rows, now sorted by first day and numbered in LINHA.
    // The list is rebuilt next, because its entries identify rows of the previous opening.
    reopen();
    LiberarListaValores();
    CarregarListaValores(bands);
}

} // namespace reports
