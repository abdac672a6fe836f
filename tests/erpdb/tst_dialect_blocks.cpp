/*
 * Exercises PL/SQL anonymous blocks run against an in-memory database through the SQLite schema
 * layer. The tests cover DML mixed with package calls, bind handling, cursor loops, rollback after
 * a failure, and the errors for blocks that are refused. Tests that touch data first seed a
 * one-row table, then run a block and read the table back by row count or value, so the expected
 * numbers depend on that seed row. Transaction state is checked on the connection itself after the
 * block ends.
 */
#include "erpdb_fixture.h"
#include "test_registry.h"

#include "erpdb/schema_sqlite.h"

using namespace erpdbtest;

namespace {

// Leaves exactly one row, 'Antiga', which the row counts in the tests build on. The not null on
// descricao is what makes the null insert fail in the rollback test.
void createBands(MemoryDatabase& db)
{
    db.run(
        QStringLiteral("create table kelvo_pec.param_reporting_materiaprima(descricao varchar2(40) not null, "
                       "valor_inicial number, valor_final number)"));
    db.run(QStringLiteral("insert into kelvo_pec.param_reporting_materiaprima values ('Antiga', 0, 9999)"));
}

QString count(MemoryDatabase& db)
{
    return text(db.scalar(QStringLiteral("select count(*) from kelvo_pec.param_reporting_materiaprima")));
}

} // namespace

// Qt Test runs the private slots as separate test functions. Each one builds its own
// MemoryDatabase, so rows and package settings are set up afresh.
class TestDialectBlocks : public QObject {
    Q_OBJECT
private slots:
    void shouldRunDmlAndCallsInOneBlock()
    {
        MemoryDatabase db;
        createBands(db);
        // The block names valor_final twice, in upper case for the insert and in lower case for
        // the package call. Both are one parameter, so three names are expected, in upper case and
        // in order of first appearance.
        auto block = db.connection->prepare(QStringLiteral(
            "BEGIN\n  DELETE KELVO_PEC.PARAM_REPORTING_MATERIAPRIMA;\n"
            "  INSERT INTO KELVO_PEC.PARAM_REPORTING_MATERIAPRIMA (DESCRICAO, VALOR_INICIAL, VALOR_FINAL) "
            "VALUES (:DESCRICAO, :VALOR_INICIAL, :VALOR_FINAL);\n"
            "  KELVO.PKG_KELVO.SET_EMPRESA(:valor_final);\n  COMMIT;\nEND;"));
        QCOMPARE(block->parameterNames(),
            QStringList({ QStringLiteral("DESCRICAO"), QStringLiteral("VALOR_INICIAL"),
                QStringLiteral("VALOR_FINAL") }));
        QVERIFY(!block->isQuery());
        // Lower-case names must reach the parameters reported in upper case.
        block->bind(QStringLiteral("descricao"), QStringLiteral("5 Dias"));
        block->bind(QStringLiteral("valor_inicial"), 1.0);
        block->bind(QStringLiteral("valor_final"), 5.0);
        QVERIFY_SERVER(block->execute());
        // One seeded row minus the delete plus the insert gives 1 again, so the count alone can't
        // show that the block ran. The description read next tells the new row from 'Antiga'.
        QCOMPARE(count(db), QStringLiteral("1"));
        QCOMPARE(
            text(db.scalar(QStringLiteral("select descricao from kelvo_pec.param_reporting_materiaprima"))),
            QStringLiteral("5 Dias"));
        // The single bind of 5.0 also fed SET_EMPRESA, and it reads back as "5" without a decimal
        // part.
        QCOMPARE(text(db.scalar(QStringLiteral("select kelvo.pkg_kelvo.get_empresa from dual"))),
            QStringLiteral("5"));
        QVERIFY(!db.connection->inTransaction());
    }

    void shouldUndoTheWholeBlockWhenAStatementFails()
    {
        MemoryDatabase db;
        createBands(db);
        // The insert of a null description fails after the delete has run.
        auto block = db.connection->prepare(QStringLiteral(
            "BEGIN DELETE kelvo_pec.param_reporting_materiaprima; "
            "INSERT INTO kelvo_pec.param_reporting_materiaprima (descricao) VALUES (:d); END;"));
        // A default-constructed QString is null and stands for SQL NULL here.
        block->bind(QStringLiteral("D"), QString());
        QCOMPARE_SERVER_ERROR(block->execute(), 1400,
            "cannot insert NULL into (\"KELVO_PEC\".\"PARAM_REPORTING_MATERIAPRIMA\".\"DESCRICAO\")");
        // Had the delete survived the failed insert, the count would be 0.
        QCOMPARE(count(db), QStringLiteral("1"));
        QVERIFY(!db.connection->inTransaction());
    }

    void shouldUndoOnlyTheBlockInsideAnOpenTransaction()
    {
        MemoryDatabase db;
        createBands(db);
        // Opened before the insert, so the 'Outra' row is still uncommitted when the block runs.
        erpdb::schema::SqliteTransaction transaction(db.handle());
        db.run(QStringLiteral("insert into kelvo_pec.param_reporting_materiaprima values ('Outra', 1, 2)"));
        auto block = db.connection->prepare(QStringLiteral(
            "BEGIN DELETE kelvo_pec.param_reporting_materiaprima; KELVO.PKG_KELVO.SET_EMPRESA('x'); END;"));
        // 'x' can't be converted to a number, so the call fails after the delete has already run.
        QCOMPARE_SERVER_ERROR(
            block->execute(), 6502, "PL/SQL: numeric or value error in KELVO.PKG_KELVO.SET_EMPRESA");
        QVERIFY(db.connection->inTransaction());
        // Expects 2: the seeded row and the pending 'Outra'. Keeping the block's delete would give
        // 0, and rolling back the whole transaction would give 1.
        QCOMPARE(count(db), QStringLiteral("2"));
        transaction.commit();
        // Counting again after the commit shows that the earlier insert was still part of the
        // transaction.
        QCOMPARE(count(db), QStringLiteral("2"));
    }

    void shouldLoopOverTheRowsOfACursor()
    {
        MemoryDatabase db;
        createBands(db);
        // The loop record is declared as R but also read as r, so field access must ignore case.
        // The fields take their names from the aliases in the first SELECT of the union.
        QVERIFY_SERVER(db.run(QStringLiteral(
            "BEGIN\n"
            "  FOR R IN (SELECT 'À Vista' DESCRICAO, 0 INICIAL, 0 FINAL FROM DUAL\n"
            "            UNION ALL SELECT '5 Dias', 1, 5 FROM DUAL) LOOP\n"
            "    INSERT INTO KELVO_PEC.PARAM_REPORTING_MATERIAPRIMA (DESCRICAO, VALOR_INICIAL, VALOR_FINAL)\n"
            "    VALUES (r.descricao, R.INICIAL, R.FINAL);\n"
            "  END LOOP;\n"
            "  COMMIT;\n"
            "END;")));
        // Nothing is deleted here: one seeded row plus two cursor rows.
        QCOMPARE(count(db), QStringLiteral("3"));
        // The sum is 0 + 5. Without the filter, the seeded 9999 would make it 10004.
        QCOMPARE(text(db.scalar(
                     QStringLiteral("select sum(valor_final) from kelvo_pec.param_reporting_materiaprima "
                                    "where descricao <> 'Antiga'"))),
            QStringLiteral("5"));
    }

    // Qt Test finds this by the _data suffix and runs the matching test once per row. Code 6550
    // goes with blocks that break PL/SQL's own rules, such as an unknown name, a wrong argument
    // count or bad syntax, while 900 goes with constructs the dialect reports as not supported.
    void shouldRefuseWhatABlockCannotHold_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown routine")
            << QStringLiteral("BEGIN KELVO.PKG_NADA.FAZ; END;") << 6550
            << QStringLiteral("PLS-00201: identifier 'KELVO.PKG_NADA.FAZ' must be declared");
        QTest::newRow("function called as a statement")
            << QStringLiteral("BEGIN KELVO.PKG_KELVO.GET_EMPRESA; END;") << 6550
            << QStringLiteral("PLS-00221: 'KELVO.PKG_KELVO.GET_EMPRESA' is not a procedure or is undefined");
        QTest::newRow("wrong argument count")
            << QStringLiteral("BEGIN KELVO.PKG_KELVO.SET_EMPRESA(1, 2); END;") << 6550
            << QStringLiteral(
                   "PLS-00306: wrong number or types of arguments in call to 'KELVO.PKG_KELVO.SET_EMPRESA'");
        // The body is only NULL, so the DECLARE section alone causes the refusal.
        QTest::newRow("declare section")
            << QStringLiteral("DECLARE x NUMBER; BEGIN NULL; END;") << 900
            << QStringLiteral("invalid SQL statement: a DECLARE section is not supported");
        QTest::newRow("control statement")
            << QStringLiteral("BEGIN IF 1 = 1 THEN NULL; END IF; END;") << 900
            << QStringLiteral("invalid SQL statement: PL/SQL IF in an anonymous block "
                              "is not supported");
        QTest::newRow("assignment") << QStringLiteral("BEGIN x := 1; END;") << 900
                                    << QStringLiteral(
                                           "invalid SQL statement: an assignment in an anonymous block is "
                                           "not supported");
        QTest::newRow("missing semicolon")
            << QStringLiteral("BEGIN KELVO.SET_NLS_PARAMETERS END;") << 6550
            << QStringLiteral("PLS-00103: Encountered the symbol \"END\" when expecting \";\"");
    }

    void shouldRefuseWhatABlockCannotHold()
    {
        // The fetched names and types must match the columns added in the data function. The seed
        // table isn't created, since none of the blocks refer to it.
        QFETCH(QString, sql);
        QFETCH(int, code);
        QFETCH(QString, message);
        MemoryDatabase db;
        QCOMPARE_SERVER_ERROR(db.run(sql), code, message);
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file rather
// than in a header.
MP_GUILESS_TEST(TestDialectBlocks)
#include "tst_dialect_blocks.moc"
