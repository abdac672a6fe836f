/*
 * Checks what a session remembers (company, role, user and clock offset) and how long it does so.
 * The tests set this state through PL/SQL blocks, SET ROLE or calls on the connection, then read
 * it back through SQL functions or session(). The state belongs to the database handle and not to
 * one connection or transaction, so a second connection sees it and a rollback leaves it alone.
 * Each test opens its own database, so none depends on another having run.
 */
#include "erpdb_fixture.h"
#include "test_registry.h"

#include "backend/date_time.h"
#include "erpdb/schema_sqlite.h"

using namespace erpdbtest;

namespace {

// The ways in which work can be undone. A value is picked by the data rows and acted on by the
// switch in shouldKeepTheCompanyAndTheRoleThroughARollback, so a new one needs a case there.
enum class RollbackPath {
    Statement,
    InsideBlock,
    ConnectionRollback,
    UncommittedTransaction,
    FailedBlock,
    ToSavepoint
};

} // namespace

// Lets Qt Test carry the enum in a data column. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(RollbackPath)

class TestSession : public QObject {
    Q_OBJECT
private slots:
    void shouldHaveNoCompanyUntilOneIsSet()
    {
        MemoryDatabase db;
        // Before a company is set the function gives null, not 0, so a reader can tell "none
        // chosen" from a code.
        QVERIFY(backend::isNull(
            db.scalar(QStringLiteral("select KELVO.PKG_KELVO.Get_Empresa EMPRESA from dual"))));
        auto set
            = db.connection->prepare(QStringLiteral("BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:empresa); END;"));
        // The placeholder is written :empresa, so this also shows that parameter names match
        // whatever their case. The double 7.0 must read back as "7", without decimals.
        set->bind(QStringLiteral("EMPRESA"), 7.0);
        set->execute();
        QCOMPARE(text(db.scalar(QStringLiteral("select kelvo.pkg_kelvo.get_empresa() from dual"))),
            QStringLiteral("7"));
        // Binding null through the same prepared block takes the company away again.
        set->bind(QStringLiteral("empresa"), std::monostate());
        set->execute();
        QVERIFY(backend::isNull(db.scalar(QStringLiteral("select kelvo.pkg_kelvo.get_empresa from dual"))));
    }

    // The query is prepared before any company is set. Its functions must be evaluated at each
    // execution; a value kept from preparation or from the previous run would fail the second
    // round.
    void shouldSeeTheCompanySetSinceTheLastRunOfAPreparedQuery()
    {
        MemoryDatabase db;
        auto query
            = db.connection->prepare(QStringLiteral("select kelvo.pkg_kelvo.get_empresa, sysdate from dual"));
        auto set
            = db.connection->prepare(QStringLiteral("BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:empresa); END;"));
        for (const double company : { 1.0, 2.0 }) {
            set->bind(QStringLiteral("empresa"), company);
            set->execute();
            query->execute();
            QVERIFY(query->next());
            QCOMPARE(text(query->value(0)), QString::number(company));
        }
        // The same rule for the clock: the offset is in days and is set after the query was
        // prepared. Comparing with 9 days instead of 10 leaves a wide margin for the time between
        // the two readings.
        db.connection->setServerClockOffset(10);
        query->execute();
        QVERIFY(query->next());
        QVERIFY(std::get<double>(query->value(1)) > backend::localNow() + 9);
    }

    void shouldShareTheSessionWithEveryConnectionOnTheHandle()
    {
        // Given a host that logged in and set the company and the formats
        DatabaseFile file;
        // The login name is given in mixed case, but the session reports it in capitals, as the
        // checks below expect.
        auto host = erpdb::Connection::open(file.path, QStringLiteral("Quelmiro"), QStringLiteral("S3nha!"));
        host->execute(QStringLiteral("BEGIN KELVO.SET_NLS_PARAMETERS; END;"));
        host->execute(QStringLiteral("BEGIN KELVO.PKG_KELVO.SET_EMPRESA(3); END;"));
        // When a module adopts the host's handle
        auto module = erpdb::Connection::adopt(host->sqliteHandle());
        // Then it sees the same session
        QCOMPARE(module->user(), QStringLiteral("QUELMIRO"));
        QCOMPARE(module->session().company, std::optional<double>(3));
        QVERIFY(module->session().nlsParametersSet);
        auto statement = module->prepare(
            QStringLiteral("select user, kelvo.pkg_kelvo.get_empresa from dual where dummy = 'X'"));
        statement->execute();
        QVERIFY(statement->next());
        QCOMPARE(text(statement->value(0)), QStringLiteral("QUELMIRO"));
        QCOMPARE(text(statement->value(1)), QStringLiteral("3"));
        // And what the module sets, the host sees
        module->execute(QStringLiteral("BEGIN KELVO.PKG_KELVO.SET_EMPRESA(4); END;"));
        // Sharing works both ways: the host's session shows 4 although the module made the change.
        QCOMPARE(host->session().company, std::optional<double>(4));
    }

    void shouldShiftSysdateByTheSessionsAndTheDatabasesOffset()
    {
        MemoryDatabase db;
        const double before = backend::localNow();
        const double plain = std::get<double>(db.scalar(QStringLiteral("select sysdate from dual")));
        const double after = backend::localNow();
        // Dates are numbers of days, so the tolerance of 1e-6 is just under a tenth of a second,
        // for rounding on either side of the two clock readings.
        QVERIFY(plain >= before - 1e-6 && plain <= after + 1e-6);

        db.connection->setServerClockOffset(2);
        const double session
            = std::get<double>(db.scalar(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")));
        // 0.01 of a day is about 14 minutes, ample for the time that passes between the two
        // queries.
        QVERIFY(qAbs(session - plain - 2) < 0.01);

        // A setting in the database moves the clock of every session on it.
        erpdb::setDatabaseClockOffset(db.handle(), -0.5);
        const double shifted = std::get<double>(db.scalar(QStringLiteral("select sysdate from dual")));
        // The two offsets add up: 2 from the session and -0.5 from the database put the clock 1.5
        // days ahead of the plain reading.
        QVERIFY(qAbs(shifted - plain - 1.5) < 0.01);
    }

    void shouldKeepTheCompanyAndTheRoleThroughARollback_data()
    {
        QTest::addColumn<RollbackPath>("path");
        QTest::addColumn<bool>("inTransaction");
        // The table starts with row 1 and the test then adds row 2, so 1 means that the insert was
        // undone and 2 that it stayed.
        QTest::addColumn<int>("rowsLeft");
        QTest::newRow("ROLLBACK statement") << RollbackPath::Statement << true << 1;
        QTest::newRow("ROLLBACK inside a block") << RollbackPath::InsideBlock << true << 1;
        QTest::newRow("Connection::rollback") << RollbackPath::ConnectionRollback << true << 1;
        QTest::newRow("transaction left without commit") << RollbackPath::UncommittedTransaction << true << 1;
        // A failed block rolls back to its savepoint: what the transaction did before it stays.
        QTest::newRow("block failing inside a transaction") << RollbackPath::FailedBlock << true << 2;
        // Without an outer transaction row 2 is already stored when the block fails, so only the
        // block's own work is lost.
        QTest::newRow("block failing in its own transaction") << RollbackPath::FailedBlock << false << 2;
        QTest::newRow("ROLLBACK TO a savepoint") << RollbackPath::ToSavepoint << true << 1;
        // With no transaction open, the savepoint itself starts one; going back to it still undoes
        // row 2.
        QTest::newRow("ROLLBACK TO a savepoint that began the transaction")
            << RollbackPath::ToSavepoint << false << 1;
    }

    void shouldKeepTheCompanyAndTheRoleThroughARollback()
    {
        QFETCH(RollbackPath, path);
        QFETCH(bool, inTransaction);
        QFETCH(int, rowsLeft);
        // Given a session that enabled its role and set its company inside a transaction
        MemoryDatabase db;
        // The role's password has to be stored before SET ROLE can be accepted further down.
        erpdb::setRolePassword(db.handle(), QStringLiteral("KELVO_USER"), QStringLiteral("ROLE2024"), 1);
        // The primary key is what makes the failing block fail, when it inserts 1 a second time.
        db.run(QStringLiteral("create table t(n number primary key)"));
        db.run(QStringLiteral("insert into t values (1)"));
        // Held in an optional so that one path can destroy it halfway through the test, and so
        // that it can be left out altogether.
        std::optional<erpdb::schema::SqliteTransaction> transaction;
        if (inTransaction)
            transaction.emplace(db.handle());
        // Set before row 2, the role and the company, so that all three fall within the stretch
        // that is rolled back.
        if (path == RollbackPath::ToSavepoint)
            db.run(QStringLiteral("SAVEPOINT antes"));
        db.run(QStringLiteral("insert into t values (2)"));
        db.run(QStringLiteral("SET ROLE KELVO_USER IDENTIFIED BY ROLE2024"));
        // The %1 leaves room for one more statement after the company is set: nothing in the
        // ordinary case, a duplicate insert for the failing block.
        const QString setCompany = QStringLiteral("BEGIN KELVO.PKG_KELVO.SET_EMPRESA(5); %1 END;");
        if (path != RollbackPath::FailedBlock)
            db.run(setCompany.arg(QString()));
        // When the work is rolled back
        switch (path) {
        case RollbackPath::Statement:
            db.run(QStringLiteral("ROLLBACK"));
            break;
        case RollbackPath::InsideBlock:
            db.run(QStringLiteral("BEGIN ROLLBACK; END;"));
            break;
        case RollbackPath::ConnectionRollback:
            db.connection->rollback();
            break;
        case RollbackPath::UncommittedTransaction:
            // Destroying the transaction without a commit is the rollback being tested.
            transaction.reset();
            break;
        case RollbackPath::ToSavepoint:
            db.run(QStringLiteral("ROLLBACK TO SAVEPOINT antes"));
            break;
        case RollbackPath::FailedBlock:
            // Here the company is set by the very block that fails. The insert of row 1 is undone
            // with the block, yet the company must still be 5 afterwards.
            QCOMPARE_SERVER_ERROR(db.run(setCompany.arg(QStringLiteral("INSERT INTO t VALUES (1);"))), 1,
                "unique constraint (T_UK) violated");
            break;
        }
        // Empty after the reset above and in the cases without an outer transaction. For the block
        // failing inside a transaction, this commit is what keeps row 2.
        if (transaction)
            transaction->commit();
        // Then the data is back as it was, and the session is not
        QCOMPARE(text(db.scalar(QStringLiteral("select count(*) from t"))), QString::number(rowsLeft));
        QCOMPARE(db.connection->session().company, std::optional<double>(5));
        QCOMPARE(db.connection->session().enabledRole, QStringLiteral("KELVO_USER"));
        QCOMPARE(text(db.scalar(QStringLiteral("select kelvo.pkg_kelvo.get_empresa from dual"))),
            QStringLiteral("5"));
    }

    // Three rows must yield one distinct time. If sysdate were read anew for each row, the clock
    // could move on between them and the count would exceed 1.
    void shouldKeepOneSysdateForTheWholeStatement()
    {
        MemoryDatabase db;
        db.run(QStringLiteral("create table t(n number)"));
        db.run(QStringLiteral(
            "insert into t select 1 from dual union all select 2 from dual union all select 3 from dual"));
        QCOMPARE(
            text(db.scalar(QStringLiteral("select count(distinct sysdate) from t"))), QStringLiteral("1"));
    }
};

MP_GUILESS_TEST(TestSession)
#include "tst_session.moc"
