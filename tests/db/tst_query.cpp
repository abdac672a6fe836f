// Statements and datasets: binds, reading, navigation, cached updates, bookmarks.

#include "db/database.h"
#include "db/error.h"
#include "db/query.h"

#include "db_fixture.h"
#include "test_locale.h"
#include "test_registry.h"

#include "backend/server_error.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Three companies; a view whose union hides that DATA is a date.
const auto erpDdl = u"CREATE TABLE EMPRESA (CODIGO NUMBER, NOME VARCHAR2(40), DATA DATE, VALOR NUMBER);"
                    "INSERT INTO EMPRESA VALUES (1, 'Alfa', 45366, 10);"
                    "INSERT INTO EMPRESA VALUES (2, 'Beta', 45366.75, 2.5);"
                    "INSERT INTO EMPRESA VALUES (3, 'Gama', NULL, NULL);"
                    "CREATE VIEW V_EMPRESA AS SELECT CODIGO, DATA FROM EMPRESA WHERE CODIGO = 1 "
                    "UNION ALL SELECT CODIGO, DATA FROM EMPRESA WHERE CODIGO = 2;"_s;

// The in-memory table of a summary: columns from a one-row selection from DUAL.
const auto memoryTableSql = u"SELECT 0 ORDEM, 'x' DESCRICAO, 0 VALOR FROM DUAL"_s;

// Turns a query into an empty table in memory. The constructor does all the work and the object
// keeps nothing, so the query remains the thing to use. A fixture must be alive first, since the
// columns come from a statement run on its database.
class MemoryTable {
public:
    explicit MemoryTable(db::Query& query)
    {
        query.setDatabaseName(u"Data_Base"_s);
        query.setSQL({ memoryTableSql });
        // Needed before the Delete() below, because a dataset without cached updates refuses to be
        // changed.
        query.setCachedUpdates(true);
        // The template value 'x' is a single character, so the declared size of 10 is what sets
        // the room for text. Longer text is cut to it.
        query.declareField(u"DESCRICAO"_s, db::FieldType::String, u"Descrição"_s, 10);
        query.Open();
        query.Delete(); // the template row
    }
};

// Leaves the cursor on the new record. If a before-post handler throws, the exception passes
// through and the record stays in insert state, not yet counted.
void appendRow(db::Query& query, double ordem, const QString& descricao, double valor)
{
    query.Append();
    query.FieldByName(u"ORDEM").setAsFloat(ordem);
    query.FieldByName(u"DESCRICAO").setAsString(descricao);
    query.FieldByName(u"VALOR").setAsFloat(valor);
    query.Post();
}

// Reads one column from top to bottom and then returns to the record where it started. A null
// comes out as an empty string. Call it in browse state, because moving off a record that is being
// edited posts it.
QStringList column(db::Query& query, const QString& name)
{
    QStringList values;
    const db::Bookmark bookmark = query.GetBookmark();
    for (query.First(); !query.Eof(); query.Next())
        values << query.FieldByName(name).AsString();
    // An empty dataset has no record to go back to, so the bookmark is tested before use.
    if (bookmark.isValid())
        query.GotoBookmark(bookmark);
    return values;
}

} // namespace

class TestQuery : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. The expected texts with a decimal comma, such as 2,5, and with
    // the day first depend on this locale.
    void initTestCase() { testsupport::pinBrazilianLocale(); }

    void shouldGiveEveryOccurrenceOfANameTheOneValue_data()
    {
        QTest::addColumn<double>("company");
        QTest::addColumn<int>("rows");
        // With 0, DECODE returns CODIGO itself, so the condition compares the column with itself
        // and all three rows match. With 2 it returns the parameter, and one row matches.
        QTest::newRow("0 means every company") << 0.0 << 3;
        QTest::newRow("one company") << 2.0 << 1;
        QTest::newRow("no such company") << 9.0 << 0;
    }

    void shouldGiveEveryOccurrenceOfANameTheOneValue()
    {
        QFETCH(double, company);
        QFETCH(int, rows);
        testsupport::DbFixture fixture(erpDdl);
        db::Query query;
        query.setDatabaseName(u"Data_Base"_s);
        query.setSQL({ u"SELECT CODIGO FROM EMPRESA"_s,
            u"WHERE CODIGO = DECODE(:Codigo_Empresa, 0, CODIGO, :CODIGO_EMPRESA)"_s });
        // The two spellings in the statement are one parameter, so a single assignment fills both
        // places.
        QCOMPARE(query.ParamCount(), 1);
        // Bound twice in other cases: the last value counts.
        query.ParamByName(u"CODIGO_EMPRESA").setAsFloat(7);
        // Had the 7 set just before stayed in force, no row would match, and the cases that expect
        // 3 and 1 would fail.
        query.ParamByName(u"codigo_empresa").setAsFloat(company);
        query.Open();
        QCOMPARE(query.RecordCount(), rows);
    }

    void shouldRefuseUnknownAndUnboundParameters()
    {
        testsupport::DbFixture fixture(erpDdl);
        db::Query query;
        // The object name becomes the prefix of the error messages checked below.
        query.setObjectName(u"Q_Empresa"_s);
        query.setDatabaseName(u"Data_Base"_s);
        query.setSQL({ u"SELECT NOME FROM EMPRESA WHERE CODIGO = :CODIGO"_s });
        try {
            // An unknown name is refused at once, while a known parameter without a value is
            // refused only when the query opens.
            query.ParamByName(u"EMPRESA");
            QFAIL("found a parameter that the statement does not have");
        } catch (const db::Error& error) {
            QCOMPARE(error.message(), u"Q_Empresa: Parameter 'EMPRESA' not found"_s);
        }
        try {
            query.Open();
            QFAIL("opened with a parameter that has no value");
        } catch (const db::Error& error) {
            QCOMPARE(error.message(), u"Q_Empresa: No value for parameter 'CODIGO'"_s);
        }
        // Opening now succeeds, but a comparison with null is never true, so the result has no
        // rows.
        query.ParamByName(u"CODIGO").Clear(); // null is a value
        query.Open();
        QVERIFY(query.IsEmpty());
    }

    void shouldKeepParameterValuesWhenTheStatementChanges()
    {
        testsupport::DbFixture fixture(erpDdl);
        db::Query query;
        query.setDatabaseName(u"Data_Base"_s);
        query.setSQL({ u"SELECT NOME FROM EMPRESA WHERE CODIGO = :CODIGO"_s });
        query.ParamByName(u"CODIGO").setAsFloat(2);
        query.Open();

        // The new text spells the parameter in lower case. The 2 bound earlier must carry over
        // without being set again, and it selects Beta.
        query.setSQL({ u"SELECT NOME FROM EMPRESA WHERE CODIGO = :codigo ORDER BY NOME"_s });
        QVERIFY(!query.Active()); // changing the statement closed it
        query.Open();
        QCOMPARE(query.FieldByName(u"NOME").AsString(), u"Beta"_s);
    }

    void shouldPassServerErrorsThroughUnchanged()
    {
        testsupport::DbFixture fixture(erpDdl);
        db::Query query;
        query.setDatabaseName(u"Data_Base"_s);
        query.setSQL({ u"SELECT * FROM KELVO_PEC.TABELA_QUE_NAO_EXISTE"_s });
        try {
            query.Open();
            QFAIL("opened a table that does not exist");
        } catch (const backend::ServerError& error) {
            // The server's own exception type and code must reach the caller, not a db::Error
            // wrapped around them.
            QCOMPARE(error.code(), 942);
        }
        QVERIFY(!query.Active());
    }

    void shouldDeliverNumbersAsDoubles()
    {
        testsupport::DbFixture fixture(erpDdl);
        db::Query query;
        query.setDatabaseName(u"Data_Base"_s);
        // SETE is a whole literal and the CODIGO values are whole as well. Both must still arrive
        // as doubles, so callers meet one numeric type whatever the stored value looks like.
        query.setSQL({ u"SELECT CODIGO, VALOR, NOME, 7 SETE FROM EMPRESA ORDER BY CODIGO"_s });
        query.Open();

        QCOMPARE(query.FieldCount(), 4);
        QCOMPARE(query.FieldByName(u"codigo").DataType(), db::FieldType::Float);
        QCOMPARE(query.FieldByName(u"SETE").DataType(), db::FieldType::Float);
        QCOMPARE(query.FieldByName(u"CODIGO").AsVariant().metaType().id(), QMetaType::Double);
        QCOMPARE(query.FieldByName(u"SETE").AsVariant().metaType().id(), QMetaType::Double);
        QCOMPARE(query.FieldByName(u"CODIGO").AsString(), u"1"_s);
        query.Next();
        QCOMPARE(query.FieldByName(u"VALOR").AsFloat(), 2.5);
        QCOMPARE(query.FieldByName(u"VALOR").AsString(), u"2,5"_s);
        QCOMPARE(query.FieldByName(u"VALOR").AsInteger(), 2); // halves to the even neighbour
        // Access by position counts from 0, so 2 is NOME.
        QCOMPARE(query.Fields(2).AsString(), u"Beta"_s);
        query.Next();
        // The third row holds a null. Read as a number it is 0 and as text it is empty, so
        // IsNull() or the variant is needed to tell it from a stored zero.
        QVERIFY(query.FieldByName(u"VALOR").IsNull());
        QVERIFY(query.FieldByName(u"VALOR").AsVariant().isNull());
        QCOMPARE(query.FieldByName(u"VALOR").AsFloat(), 0.0);
        QCOMPARE(query.FieldByName(u"VALOR").AsString(), QString());
    }

    void shouldFillComputedColumnsBeforeTheRowsAreSeen()
    {
        testsupport::DbFixture fixture(erpDdl);
        db::Query query;
        query.setDatabaseName(u"Data_Base"_s);
        // The constant 0 only reserves a numeric column, which the handler below overwrites.
        query.setSQL({ u"SELECT CODIGO, VALOR, 0 TOTAL FROM EMPRESA ORDER BY CODIGO"_s });
        // Given a handler that puts the sum of VALOR on every record
        query.setAfterFetch([](db::Query& fetched) {
            // Column 1 is VALOR: 10 plus 2.5 plus a null, which adds nothing, makes 12.5. The sum
            // needs a full pass of its own before the second loop can write it to column 2 of each
            // record.
            double total = 0;
            for (int record = 0; record < fetched.viewRowCount(); ++record)
                total += fetched.viewCell(record, 1).number;
            for (int record = 0; record < fetched.viewRowCount(); ++record)
                fetched.setComputedValue(record, 2, total);
        });
        QList<double> totalsAtOpen;
        // The total is read in the after-open handler, so the test fails if the fetch handler runs
        // later than that.
        query.setAfterOpen(
            [&](db::Query& opened) { totalsAtOpen << opened.FieldByName(u"TOTAL").AsFloat(); });

        query.Open();
        // The reopen fetches the rows anew and must compute the total again. A sum carried over
        // from the first open would show as 25.
        query.Close();
        query.Open();

        // Then the records hold it from the start, at every open, unmodified
        QCOMPARE(totalsAtOpen, QList<double>({ 12.5, 12.5 }));
        QCOMPARE(column(query, u"TOTAL"_s), QStringList({ u"12,5"_s, u"12,5"_s, u"12,5"_s }));
        // Computed values are not edits: the dataset is neither put into edit state nor marked as
        // modified.
        QCOMPARE(query.State(), db::DataSetState::Browse);
        QVERIFY(!query.Modified());
    }

    void shouldNameAMissingField()
    {
        testsupport::DbFixture fixture(erpDdl);
        db::Query query;
        query.setObjectName(u"Q_Empresa"_s);
        query.setDatabaseName(u"Data_Base"_s);
        query.setSQL({ u"SELECT NOME FROM EMPRESA"_s });
        query.Open();
        // FindField() answers a missing column with a null pointer, while FieldByName() raises an
        // error that names the dataset and the field.
        QVERIFY(query.FindField(u"CODIGO") == nullptr);
        QCOMPARE(query.FindField(u"nome"), &query.FieldByName(u"NOME"));
        try {
            query.FieldByName(u"CODIGO");
            QFAIL("found a field that the dataset does not have");
        } catch (const db::Error& error) {
            QCOMPARE(error.message(), u"Q_Empresa: Field 'CODIGO' not found"_s);
        }
    }

    void shouldReadDatesThroughAViewByTheDeclaredType()
    {
        testsupport::DbFixture fixture(erpDdl);
        db::Query query;
        query.setDatabaseName(u"Data_Base"_s);
        query.setSQL({ u"SELECT CODIGO, DATA FROM V_EMPRESA ORDER BY CODIGO"_s });
        // The declared type, not the one found in the result, decides how the number is read, and
        // the name matches without regard to case. The third argument becomes the display name; a
        // column without a declaration shows its own name.
        query.declareField(u"data"_s, db::FieldType::Date, u"Data do Abate"_s);
        query.Open();

        // The reference follows the cursor: after Next() the same object reads the second row.
        const db::Field& data = query.FieldByName(u"DATA");
        QCOMPARE(data.DataType(), db::FieldType::Date);
        QCOMPARE(data.DisplayName(), u"Data do Abate"_s);
        QCOMPARE(query.FieldByName(u"CODIGO").DisplayName(), u"CODIGO"_s);
        // Dates are day numbers whose fraction is the time of day. A whole number is midnight and
        // prints without a time, while .75 of 24 hours gives 18:00.
        QCOMPARE(data.AsDateTime(), 45366.0);
        QCOMPARE(data.AsString(), u"15/03/2024"_s);
        QCOMPARE(data.AsVariant().toDateTime().date(), QDate(2024, 3, 15));
        query.Next();
        QCOMPARE(data.AsString(), u"15/03/2024 18:00:00"_s);
        QCOMPARE(data.AsVariant().toDateTime().time(), QTime(18, 0));
    }

    void shouldStandAtBofAndEofAsTheClientDoes()
    {
        testsupport::DbFixture fixture(erpDdl);
        db::Query query;
        query.setDatabaseName(u"Data_Base"_s);
        // The parameter sets the number of rows, so 0, 1 and 3 give the three cases below from one
        // statement.
        query.setSQL({ u"SELECT NOME FROM EMPRESA WHERE CODIGO <= :N ORDER BY CODIGO"_s });

        // Empty
        query.ParamByName(u"N").setAsFloat(0);
        query.Open();
        QVERIFY(query.Bof() && query.Eof() && query.IsEmpty());
        QCOMPARE(query.RecordCount(), 0);
        QCOMPARE(query.RecNo(), 0);
        // Moving in an empty dataset raises nothing and changes nothing, and a field read there
        // gives an empty value.
        query.Next();
        query.Prior();
        QVERIFY(query.Bof() && query.Eof());
        QCOMPARE(query.FieldByName(u"NOME").AsString(), QString());

        // One row
        query.Close();
        query.ParamByName(u"N").setAsFloat(1);
        query.Open();
        // A fresh open stands at the beginning, and Eof stays false even though the first row is
        // also the last.
        QVERIFY(query.Bof() && !query.Eof());
        // Eof comes true when a move tries to pass the last row. The cursor itself stays on row 1
        // but no longer counts as being at the beginning.
        query.Next();
        QVERIFY(!query.Bof() && query.Eof());
        QCOMPARE(query.RecNo(), 1);
        query.Prior();
        QVERIFY(query.Bof() && !query.Eof());

        // Three rows: prior at the first stays there
        query.Close();
        query.ParamByName(u"N").setAsFloat(3);
        query.Open();
        query.Prior();
        QVERIFY(query.Bof());
        QCOMPARE(query.FieldByName(u"NOME").AsString(), u"Alfa"_s);
        // Unlike a step onto the last row, Last() sets Eof at once.
        query.Last();
        QVERIFY(query.Eof() && !query.Bof());
        QCOMPARE(query.RecNo(), 3);
        // MoveBy() returns the distance really covered. From row 3 only two rows lie above, so -5
        // yields -2 and leaves the cursor at the beginning.
        QCOMPARE(query.MoveBy(-5), -2);
        QVERIFY(query.Bof());
        QCOMPARE(query.MoveBy(1), 1);
        QCOMPARE(query.FieldByName(u"NOME").AsString(), u"Beta"_s);
        QCOMPARE(column(query, u"NOME"_s), (QStringList { u"Alfa"_s, u"Beta"_s, u"Gama"_s }));
        QCOMPARE(query.RecNo(), 2); // column() went back to its bookmark
    }

    void shouldRefuseReadsOnAClosedDataset()
    {
        testsupport::DbFixture fixture(erpDdl);
        db::Query query;
        query.setDatabaseName(u"Data_Base"_s);
        query.setSQL({ u"SELECT NOME FROM EMPRESA"_s });
        QVERIFY_THROWS_EXCEPTION(db::Error, query.RecordCount());
        QVERIFY_THROWS_EXCEPTION(db::Error, query.First());
        query.Open();
        db::Field& nome = query.FieldByName(u"NOME");
        QCOMPARE(nome.AsString(), u"Alfa"_s);
        query.Close();
        // A closed dataset reports Eof instead of raising, so a loop that runs until Eof simply
        // ends.
        QVERIFY(query.Eof());
        QVERIFY_THROWS_EXCEPTION(db::Error, query.FieldByName(u"NOME"));
        QVERIFY_THROWS_EXCEPTION(db::Error, nome.AsString());

        // A field held across a reopen reads the new rows, wherever its column now stands.
        query.setSQL({ u"SELECT CODIGO, NOME FROM EMPRESA ORDER BY CODIGO DESC"_s });
        query.Open();
        // The dataset keeps its field objects across a change of statement, so a held reference
        // stays valid. NOME has moved from column 0 to 1, and the descending order puts Gama
        // first.
        QCOMPARE(&query.FieldByName(u"nome"), &nome);
        QCOMPARE(nome.Index(), 1);
        QCOMPARE(nome.AsString(), u"Gama"_s);
        query.setSQL({ u"SELECT CODIGO FROM EMPRESA"_s });
        query.Open();
        // The new statement has no NOME. The object still exists with index -1, and reading it
        // raises an error.
        QCOMPARE(nome.Index(), -1);
        QVERIFY_THROWS_EXCEPTION(db::Error, nome.AsString());
    }

    void shouldRefuseEditsWithoutCachedUpdates()
    {
        testsupport::DbFixture fixture(erpDdl);
        db::Query query;
        query.setDatabaseName(u"Data_Base"_s);
        query.setSQL({ u"SELECT NOME FROM EMPRESA"_s });
        query.Open();
        // The dataset is open and has rows, so the missing cached updates are the one reason left
        // for the refusal.
        QVERIFY_THROWS_EXCEPTION(db::Error, query.Edit());
        QVERIFY_THROWS_EXCEPTION(db::Error, query.Delete());
        // Setting a field in browse mode
        query.setCachedUpdates(true);
        // Cached updates are on by now, so this refusal comes from the state: a value can be set
        // only after Edit(), Insert() or Append().
        QVERIFY_THROWS_EXCEPTION(db::Error, query.FieldByName(u"NOME").setAsString(u"x"_s));
    }

    void shouldKeepARefusedRecordInEditingWithItsValues()
    {
        testsupport::DbFixture fixture;
        db::Query query;
        MemoryTable table(query);
        int afterPosts = 0;
        // Refuses a record whose VALOR exceeds 10 by throwing from the handler, which stops the
        // post before anything is stored.
        query.setBeforePost([](db::Query& dataSet) {
            if (dataSet.FieldByName(u"VALOR").AsFloat() > 10)
                throw db::Abort();
        });
        query.setAfterPost([&](db::Query&) { ++afterPosts; });
        QVERIFY(query.IsEmpty());

        query.Append();
        query.FieldByName(u"DESCRICAO").setAsString(u"Acima de 28 Dias"_s); // cut to the declared size
        query.FieldByName(u"VALOR").setAsString(u"60"_s);
        QVERIFY_THROWS_EXCEPTION(db::Abort, query.Post());
        // The refused record keeps its values, 60 and the text cut to ten characters, so the user
        // can correct it. It is not counted among the records until it is posted.
        QCOMPARE(query.State(), db::DataSetState::Insert);
        QCOMPARE(query.FieldByName(u"VALOR").AsFloat(), 60.0);
        QCOMPARE(query.FieldByName(u"DESCRICAO").AsString(), u"Acima de 2"_s);
        QCOMPARE(afterPosts, 0);
        QCOMPARE(query.RecordCount(), 0);

        // The correction goes into the same pending record without a new Append(), and 9 passes
        // the handler.
        query.FieldByName(u"VALOR").setAsFloat(9);
        query.Post();
        QCOMPARE(query.State(), db::DataSetState::Browse);
        QCOMPARE(afterPosts, 1);
        QCOMPARE(query.RecordCount(), 1);

        // An edit refused the same way, while moving away from the record
        appendRow(query, 2, u"b"_s, 5);
        query.First();
        query.Edit();
        query.FieldByName(u"VALOR").setAsFloat(11);
        // Next() posts the edited record before it moves. The refused post stops the move, so the
        // cursor stays on record 1 with the new value still in editing.
        QVERIFY_THROWS_EXCEPTION(db::Abort, query.Next());
        QCOMPARE(query.State(), db::DataSetState::Edit);
        QCOMPARE(query.RecNo(), 1);
        QCOMPARE(query.FieldByName(u"VALOR").AsFloat(), 11.0);
    }

    void shouldRestoreTheRecordOnCancel()
    {
        testsupport::DbFixture fixture;
        db::Query query;
        MemoryTable table(query);
        appendRow(query, 1, u"À Vista"_s, 0);
        appendRow(query, 2, u"5 Dias"_s, 5);

        query.First();
        query.Edit();
        query.FieldByName(u"DESCRICAO").setAsString(u"mudado"_s);
        query.FieldByName(u"VALOR").Clear();
        QVERIFY(query.Modified());
        query.Cancel();
        QCOMPARE(query.FieldByName(u"DESCRICAO").AsString(), u"À Vista"_s);
        QCOMPARE(query.FieldByName(u"VALOR").AsFloat(), 0.0);
        // The field was cleared during the edit, and a cleared field also reads as 0. Only this
        // check shows that Cancel() brought back the stored zero and not a null.
        QVERIFY(!query.FieldByName(u"VALOR").IsNull());

        // A new record cancelled leaves the cursor where it was
        query.Next();
        // The new record goes in before the second one. Cancelling must drop it and return to that
        // second record, not to the first.
        query.Insert();
        query.FieldByName(u"DESCRICAO").setAsString(u"novo"_s);
        query.Cancel();
        QCOMPARE(query.RecordCount(), 2);
        QCOMPARE(query.FieldByName(u"DESCRICAO").AsString(), u"5 Dias"_s);
        // An untouched new record is dropped when the cursor moves on
        query.Append();
        // No field was set, so moving away drops the new record instead of posting it, and the
        // count stays at 2.
        query.First();
        QCOMPARE(query.RecordCount(), 2);
    }

    void shouldInsertBeforeTheCurrentRecord()
    {
        // Rows written from the last band to the first end in ascending order.
        testsupport::DbFixture fixture;
        db::Query query;
        MemoryTable table(query);
        for (int ordem = 5; ordem >= 1; --ordem) {
            // Each post leaves the cursor on the new record, so the next one lands in front of it:
            // 5, then 4 5, then 3 4 5, down to 1.
            query.Insert();
            query.FieldByName(u"ORDEM").setAsInteger(ordem);
            query.Post();
            QCOMPARE(query.FieldByName(u"ORDEM").AsInteger(), ordem);
        }
        QCOMPARE(column(query, u"ORDEM"_s), (QStringList { u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s }));
    }

    void shouldDeleteTheCurrentRecord()
    {
        testsupport::DbFixture fixture;
        db::Query query;
        MemoryTable table(query);
        int beforeDeletes = 0;
        int afterDeletes = 0;
        // Set after the table was prepared, so the deletion of the template row is not counted and
        // both totals come to 3.
        query.setBeforeDelete([&](db::Query&) { ++beforeDeletes; });
        query.setAfterDelete([&](db::Query& dataSet) {
            ++afterDeletes;
            // The after-delete handler runs when the dataset is back in browse state.
            QCOMPARE(dataSet.State(), db::DataSetState::Browse);
        });
        appendRow(query, 1, u"a"_s, 1);
        appendRow(query, 2, u"b"_s, 2);
        appendRow(query, 3, u"c"_s, 3);

        // Record numbers start at 1, so this is the record b. Deleting it moves the cursor to c;
        // deleting c, which has no successor, moves it back to a.
        query.setRecNo(2);
        query.Delete();
        QCOMPARE(query.FieldByName(u"DESCRICAO").AsString(), u"c"_s); // the next record
        query.Delete();
        QCOMPARE(query.FieldByName(u"DESCRICAO").AsString(), u"a"_s); // the last was deleted
        query.Delete();
        QVERIFY(query.IsEmpty() && query.Bof() && query.Eof());
        QCOMPARE(afterDeletes, 3);
        QCOMPARE(beforeDeletes, 3);
        // With no record left, a delete is an error and not a silent no-op.
        QVERIFY_THROWS_EXCEPTION(db::Error, query.Delete());

        // A refused delete keeps the record
        appendRow(query, 4, u"d"_s, 4);
        // Replaces the counting handler. Its exception reaches the caller and the record stays.
        query.setBeforeDelete([](db::Query&) { throw db::Abort(); });
        QVERIFY_THROWS_EXCEPTION(db::Abort, query.Delete());
        QCOMPARE(query.RecordCount(), 1);
    }

    void shouldNeverWriteAnInMemoryTableToTheDatabase()
    {
        testsupport::DbFixture fixture(erpDdl);
        db::Query query;
        query.setDatabaseName(u"Data_Base"_s);
        query.setSQL({ u"SELECT CODIGO, NOME FROM EMPRESA ORDER BY CODIGO"_s });
        // The rows come from a real table this time. Post() and Delete() must change only the
        // query's own copy of them.
        query.setCachedUpdates(true);
        query.Open();
        query.Edit();
        query.FieldByName(u"NOME").setAsString(u"Mudado"_s);
        query.Post();
        query.Last();
        query.Delete();
        query.Append();
        // NOME is left unset in the new record, so it reads as an empty string in the last
        // comparison.
        query.FieldByName(u"CODIGO").setAsFloat(9);
        query.Post();

        // A second query reads the table afresh. It must still find Alfa, Beta and Gama, while the
        // edited query shows one renamed, one untouched and one added record.
        db::Query check;
        check.setDatabaseName(u"Data_Base"_s);
        check.setSQL({ u"SELECT NOME FROM EMPRESA ORDER BY CODIGO"_s });
        check.Open();
        QCOMPARE(column(check, u"NOME"_s), (QStringList { u"Alfa"_s, u"Beta"_s, u"Gama"_s }));
        QCOMPARE(column(query, u"NOME"_s), (QStringList { u"Mudado"_s, u"Beta"_s, QString() }));
    }

    void shouldFindABookmarkedRecordAfterChangesAround()
    {
        testsupport::DbFixture fixture;
        db::Query query;
        MemoryTable table(query);
        appendRow(query, 1, u"a"_s, 1);
        appendRow(query, 2, u"b"_s, 2);
        // Marks the record b, not its place: a record put in front moves b from position 2 to 3,
        // and deleting that record moves it back.
        const db::Bookmark second = query.GetBookmark();
        query.First();
        query.Insert();
        query.FieldByName(u"DESCRICAO").setAsString(u"antes"_s);
        query.Post();
        query.First();
        query.Delete();
        query.GotoBookmark(second);
        QCOMPARE(query.FieldByName(u"DESCRICAO").AsString(), u"b"_s);
        query.Delete();
        // Once its record is deleted, a bookmark is dead. BookmarkValid() lets a caller ask first,
        // since going to such a bookmark raises an error.
        QVERIFY(!query.BookmarkValid(second));
        QVERIFY_THROWS_EXCEPTION(db::Error, query.GotoBookmark(second));
    }
};

MP_GUILESS_TEST(TestQuery)
#include "tst_query.moc"
