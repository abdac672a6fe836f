// The payment-term bands: the defaults of an empty table, the overlap test of a posted row, and
// the store that rewrites the table.

#include "db/error.h"
#include "db/query.h"
#include "reports/materia_prima/payment_term_bands.h"
#include "ui/message_box.h"

#include "synthetic_fixture.h"
#include "test_registry.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// "DESCRICAO VALOR_INICIAL-VALOR_FINAL" per row, in the order given.
QStringList bandsOf(db::Query& bands)
{
    QStringList rows;
    // Rows are read by position, so the loop itself does not move the dataset's cursor.
    for (int row = 0; row < bands.viewRowCount(); ++row)
        rows << u"%1 %2-%3"_s.arg(bands.viewText(row, 0), bands.viewText(row, 1), bands.viewText(row, 2));
    return rows;
}

// The bands join without gaps: each starts one day after the one before ends. Several cases below
// rely on these exact limits.
const QStringList defaultRows { u"À Vista 0-0"_s, u"5 Dias 1-5"_s, u"10 Dias 6-10"_s, u"28 Dias 11-28"_s,
    u"Acima de 28 Dias 29-9999"_s };

} // namespace

// A test opens the bands, edits the dataset as the grid would and then compares up to three
// things: the rows in memory, the list of ranges used for the overlap test, and the rows in the
// table. Posting changes only the first two; GravarParametrosPrazo() writes the table and reloads
// the dataset. The message box is scripted, so a refusal can be checked by its text.
class TestPaymentTermBands : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<testsupport::SyntheticFixture>();
        // The test object is the same for all test functions, so messages of an earlier one must
        // be dropped.
        m_messages.clear();
        // The script answers in place of a dialog, which would otherwise wait for a click, and
        // keeps each text for the test.
        ui::MessageBox::setScript([this](const ui::MessageBoxCall& call) {
            m_messages << call.text;
            return QMessageBox::Ok;
        });
    }

    void cleanup()
    {
        // The script captures this object, so it is removed before it could be called outside a
        // test.
        ui::MessageBox::setScript({});
        m_fixture.reset();
    }

    void shouldFillAnEmptyTableWithTheDefaultBands()
    {
        reports::PaymentTermBands bands(nullptr);
        bands.open();

        // open() writes the defaults to the table as well as showing them.
        QCOMPARE(storedRows(), defaultRows);
        QCOMPARE(bandsOf(bands.Q_PrazoPagamento()), defaultRows);
        QVERIFY(bands.ListaValores());
        QCOMPARE(bands.ListaValores()->size(), std::size_t(5));
        QCOMPARE(bands.ListaValores()->front().linha, u"1"_s);
        // After open() this entry is the last band, whose final value is 9999.
        QCOMPARE(bands.ValoresFormaPgto->ValorFinal, 9999.0);
    }

    void shouldShowTheStoredBandsInAscendingOrderWithoutAddingDefaults()
    {
        // The later band is stored first, so the ascending order below must come from the reading
        // and not from the order of insertion.
        store({ u"('Longo', 31, 60)"_s, u"('Curto', 0, 30)"_s });
        reports::PaymentTermBands bands(nullptr);
        bands.open();

        QCOMPARE(bandsOf(bands.Q_PrazoPagamento()), (QStringList { u"Curto 0-30"_s, u"Longo 31-60"_s }));
        QCOMPARE(storedRows().size(), 2);
    }

    void shouldTestAPostedRowAgainstTheOtherBands_data()
    {
        // The edited row counts from 0 in the default bands, so 2 is "10 Dias".
        QTest::addColumn<int>("editedRow"); // -1: a new row
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("last");
        QTest::addColumn<bool>("refused");
        QTest::newRow("20 to 60: its first day lies inside 28 Dias") << -1 << 20.0 << 60.0 << true;
        QTest::newRow("29 to 60: its first day lies inside the last band") << -1 << 29.0 << 60.0 << true;
        // The highest band ends at 9999, so neither end falls inside a stored range.
        QTest::newRow("10000 to 10005: beyond every band") << -1 << 10000.0 << 10005.0 << false;
        QTest::newRow("-5 to 3: its last day lies inside 5 Dias") << -1 << -5.0 << 3.0 << true;
        // Both 6 and 9 lie in the row's own former range 6-10. The post must pass, so a row is not
        // tested against itself.
        QTest::newRow("10 Dias edited from 6-10 to 6-9") << 2 << 6.0 << 9.0 << false;
        // The new end 12 falls in 11-28, a band of another row, so the edit is refused.
        QTest::newRow("10 Dias edited to 6-12, into 28 Dias") << 2 << 6.0 << 12.0 << true;
    }

    void shouldTestAPostedRowAgainstTheOtherBands()
    {
        QFETCH(int, editedRow);
        QFETCH(double, first);
        QFETCH(double, last);
        QFETCH(bool, refused);
        reports::PaymentTermBands bands(nullptr);
        bands.open();
        db::Query& dataset = bands.Q_PrazoPagamento();
        QCOMPARE(dataset.RecordCount(), 5);

        if (editedRow < 0) {
            dataset.Append();
            dataset.FieldByName(u"DESCRICAO").setAsString(u"Nova"_s);
        } else {
            // Record numbers start at 1, so index 2 becomes record 3.
            dataset.setRecNo(editedRow + 1);
            dataset.Edit();
        }
        dataset.FieldByName(u"VALOR_INICIAL").setAsFloat(first);
        dataset.FieldByName(u"VALOR_FINAL").setAsFloat(last);

        if (refused) {
            // The refusal reaches the caller as db::Abort, after a single message.
            QVERIFY_THROWS_EXCEPTION(db::Abort, dataset.Post());
            QCOMPARE(m_messages, QStringList { u"Operação não Permitida! Faixa Cadastrada."_s });
            // The row stays open for editing with the typed values, so the user can correct them.
            QVERIFY(dataset.State() != db::DataSetState::Browse);
            QCOMPARE(dataset.FieldByName(u"VALOR_FINAL").AsFloat(), last);
        } else {
            dataset.Post();
            QVERIFY(m_messages.isEmpty());
            QCOMPARE(dataset.State(), db::DataSetState::Browse);
            // The list of ranges follows the dataset after each post: six entries after a new row,
            // five after an edit.
            QCOMPARE(bands.ListaValores()->size(), std::size_t(dataset.RecordCount()));
        }
        // Nothing reaches the table before the store.
        QCOMPARE(storedRows(), defaultRows);
    }

    void shouldAcceptARangeThatEnclosesABandWithoutEitherEndInside()
    {
        store({ u"('A', 0, 0)"_s, u"('B', 10, 20)"_s, u"('C', 40, 50)"_s });
        reports::PaymentTermBands bands(nullptr);
        bands.open();
        db::Query& dataset = bands.Q_PrazoPagamento();
        QCOMPARE(dataset.RecordCount(), 3);

        // The test looks only at the ends of the posted row: 5 and 30 lie in none of 0-0, 10-20
        // and 40-50, so the row is accepted although 10-20 lies between them.
        appendBand(dataset, u"Envolve"_s, u"5"_s, u"30"_s);

        QVERIFY(m_messages.isEmpty());
        QCOMPARE(dataset.RecordCount(), 4);
    }

    void shouldPostARowWithABlankColumnWithoutTheTestAndStoreTheBlankAsZero()
    {
        reports::PaymentTermBands bands(nullptr);
        bands.open();
        db::Query& dataset = bands.Q_PrazoPagamento();

        // Its first day lies inside "5 Dias", but the blank final value skips the test.
        appendBand(dataset, u"Sem fim"_s, u"3"_s, QString());
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(dataset.RecordCount(), 6);

        // The blank is kept in memory until the store, which writes it as 0; the row then reads
        // 3-0.
        bands.GravarParametrosPrazo();
        QVERIFY(storedRows().contains(u"Sem fim 3-0"_s));
    }

    void shouldRemoveARowLeftAllBlank()
    {
        reports::PaymentTermBands bands(nullptr);
        bands.open();
        db::Query& dataset = bands.Q_PrazoPagamento();

        // Record 2 is "5 Dias", which is the one missing from the expected rows.
        dataset.setRecNo(2);
        dataset.Edit();
        for (const char16_t* column : { u"DESCRICAO", u"VALOR_INICIAL", u"VALOR_FINAL" })
            dataset.FieldByName(column).setAsString(QString());
        // A row with all three columns blank is dropped by the post itself, and its range leaves
        // the list with it.
        dataset.Post();

        QCOMPARE(bandsOf(dataset),
            (QStringList { defaultRows[0], defaultRows[2], defaultRows[3], defaultRows[4] }));
        QCOMPARE(bands.ListaValores()->size(), std::size_t(4));
    }

    void shouldStoreInGridOrderAndReopenSorted()
    {
        reports::PaymentTermBands bands(nullptr);
        bands.open();
        db::Query& dataset = bands.Q_PrazoPagamento();
        // The last band ends earlier, and a new first band goes at the end of the grid.
        dataset.setRecNo(5);
        dataset.Edit();
        dataset.FieldByName(u"VALOR_FINAL").setAsFloat(90);
        dataset.Post();
        // The row -30 to -1 has the lowest start but is appended last, so grid order and sorted
        // order differ.
        appendBand(dataset, u"Antecipado"_s, u"-30"_s, u"-1"_s);
        QVERIFY(m_messages.isEmpty());

        bands.GravarParametrosPrazo();

        // The table keeps the grid order, with the new band last, while the reloaded dataset sorts
        // it first. "-30--1" is the value -30, the separator and the value -1.
        QCOMPARE(storedRows(),
            QStringList(defaultRows.mid(0, 4)) << u"Acima de 28 Dias 29-90"_s << u"Antecipado -30--1"_s);
        QCOMPARE(bandsOf(dataset).first(), u"Antecipado -30--1"_s);
        QCOMPARE(dataset.RecordCount(), 6);
        // The rebuilt list lets an edited row keep its own range.
        dataset.First();
        dataset.Edit();
        // -29 lies inside the row's own range -30 to -1. The post passes only if the list was
        // rebuilt to match the new order, since the band has moved from last to first.
        dataset.FieldByName(u"VALOR_INICIAL").setAsFloat(-29);
        dataset.Post();
        QVERIFY(m_messages.isEmpty());
    }

    void shouldStopTheStoreWhenThePendingEditIsRefused()
    {
        reports::PaymentTermBands bands(nullptr);
        bands.open();
        db::Query& dataset = bands.Q_PrazoPagamento();
        dataset.Append();
        dataset.FieldByName(u"DESCRICAO").setAsString(u"Sobreposta"_s);
        dataset.FieldByName(u"VALOR_INICIAL").setAsFloat(20);
        dataset.FieldByName(u"VALOR_FINAL").setAsFloat(60);

        // The store first posts the pending row. Its start 20 lies in 11-28, so the refusal comes
        // before the table is touched.
        QVERIFY_THROWS_EXCEPTION(db::Abort, bands.GravarParametrosPrazo());
        QCOMPARE(storedRows(), defaultRows);
        QCOMPARE(dataset.State(), db::DataSetState::Insert);
    }

    void shouldLeaveTheTableAsItWasWhenAnInsertFails()
    {
        reports::PaymentTermBands bands(nullptr);
        bands.open();
        db::Query& dataset = bands.Q_PrazoPagamento();
        dataset.First();
        dataset.Edit();
        dataset.FieldByName(u"DESCRICAO").setAsString(u"Na hora"_s);
        // The post changes the name in memory only; the table still holds "À Vista".
        dataset.Post();
        // The third insert of the store fails.
        m_fixture->exec(
            uR"(CREATE TRIGGER FALHA_NA_TERCEIRA BEFORE INSERT ON "KELVO_PEC.PARAM_REPORTING_MATERIAPRIMA"
            WHEN NEW.DESCRICAO = '10 Dias' BEGIN SELECT RAISE(ABORT, 'falha injetada'); END;)"_s);

        // "Na hora" and "5 Dias" go in before "10 Dias" raises the error, so the store is
        // interrupted halfway.
        QVERIFY_THROWS_EXCEPTION(std::exception, bands.GravarParametrosPrazo());

        // The table is back to its former rows as a whole, while the dataset keeps the user's edit
        // for another attempt.
        QCOMPARE(storedRows(), defaultRows);
        QCOMPARE(bandsOf(dataset).first(), u"Na hora 0-0"_s);
        QCOMPARE(dataset.RecordCount(), 5);
        // The connection is usable again: a store without the fault goes through.
        m_fixture->exec(u"DROP TRIGGER FALHA_NA_TERCEIRA"_s);
        bands.GravarParametrosPrazo();
        QCOMPARE(storedRows().first(), u"Na hora 0-0"_s);
    }

    void shouldKeepTheDefaultBandsInMemoryForARunOutsideTheWindow()
    {
        reports::PaymentTermBands bands(nullptr);
        // Unlike open(), this leaves the empty table empty and still offers the five defaults.
        bands.openWithoutStoring();

        QCOMPARE(bandsOf(bands.Q_PrazoPagamento()), defaultRows);
        QVERIFY(storedRows().isEmpty());
    }

private:
    void appendBand(db::Query& dataset, const QString& descricao, const QString& first, const QString& last)
    {
        dataset.Append();
        dataset.FieldByName(u"DESCRICAO").setAsString(descricao);
        // The limits are set as text so that an empty string can leave a column blank, which a
        // number could not express.
        dataset.FieldByName(u"VALOR_INICIAL").setAsString(first);
        dataset.FieldByName(u"VALOR_FINAL").setAsString(last);
        dataset.Post();
    }

    // Each value is a complete SQL tuple of name, first and last day, inserted as it stands. It
    // must run before open(), which fills an empty table with the defaults.
    void store(const QStringList& values)
    {
        for (const QString& row : values)
            m_fixture->exec(uR"(INSERT INTO "KELVO_PEC.PARAM_REPORTING_MATERIAPRIMA" VALUES %1)"_s.arg(row));
    }

    // The table's rows in the order they were written.
    QStringList storedRows() const
    {
        // The rows are read through a handle of its own rather than the dataset's, so they show
        // what has been committed to the table and not what is only in memory.
        sqlite3* handle = m_fixture->database().open();
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(handle,
            R"(SELECT DESCRICAO, VALOR_INICIAL, VALOR_FINAL FROM "KELVO_PEC.PARAM_REPORTING_MATERIAPRIMA" ORDER BY ROWID)",
            -1, &statement, nullptr);
        QStringList rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // SQLite's text pointer is valid only until the next step, so it is copied into a
            // QString at once. Whole numbers print without decimals, which matches the default
            // rows.
            rows << u"%1 %2-%3"_s
                        .arg(QString::fromUtf8(
                            reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))))
                        .arg(sqlite3_column_double(statement, 1))
                        .arg(sqlite3_column_double(statement, 2));
        }
        // The statement is finalized first, because sqlite3_close refuses to close a connection
        // that still has one.
        sqlite3_finalize(statement);
        sqlite3_close(handle);
        return rows;
    }

    std::unique_ptr<testsupport::SyntheticFixture> m_fixture;
    QStringList m_messages;
};

MP_TEST(TestPaymentTermBands)
#include "tst_payment_term_bands.moc"
