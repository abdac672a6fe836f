/*
 * Opens logged-in connections on one temporary database file and checks what a session sees, and
 * what it is refused, while another holds a lock or an open transaction. In each test a
 * DatabaseFile creates the file with its user, logIn opens sessions on it, and statements go
 * through those connections, while raw SQLite handles serve to take a lock or read the journal
 * mode. The DatabaseFile is declared before the connections, so they close before its temporary
 * directory goes away.
 */
#include "erpdb_fixture.h"
#include "test_registry.h"

#include "erpdb/erp_database_file.h"

using namespace erpdbtest;

namespace {

// Uses the user and password that DatabaseFile's constructor stored. A refused login raises a
// ServerError, so the callers wrap it in QVERIFY_SERVER.
std::unique_ptr<erpdb::Connection> logIn(const DatabaseFile& file)
{
    return erpdb::Connection::open(file.path, QStringLiteral("quelmiro"), QStringLiteral("S3nha!"));
}

// Works on whichever session it is given, so two sessions can be asked the same question. A query
// without rows yields a null value, which text() shows as "<null>".
backend::Value scalar(erpdb::Connection& connection, const QString& sql)
{
    auto statement = connection.prepare(sql);
    statement->execute();
    if (!statement->next())
        return std::monostate();
    return statement->value(0);
}

QString journalMode(sqlite3* handle)
{
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(handle, "PRAGMA journal_mode", -1, &read, nullptr);
    QString mode;
    if (sqlite3_step(read) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)));
    sqlite3_finalize(read);
    return mode;
}

} // namespace

// Two sessions on one database file, as two programs would open it.
class TestConcurrentSessions : public QObject {
    Q_OBJECT
private slots:
    void shouldReadWhileAnotherSessionHoldsTheWriteLock()
    {
        DatabaseFile file;
        std::unique_ptr<erpdb::Connection> writer;
        QVERIFY_SERVER(writer = logIn(file));
        QVERIFY_SERVER(writer->execute(QStringLiteral("create table kelvo_pec.lote(id number)")));
        // Without begin() this row is committed at once. The BEGIN EXCLUSIVE below would fail
        // inside an open transaction.
        QVERIFY_SERVER(writer->execute(QStringLiteral("insert into kelvo_pec.lote(id) values (1)")));
        // The lock a writer takes to write its pages out.
        QCOMPARE(
            sqlite3_exec(writer->sqliteHandle(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        QVERIFY_SERVER(writer->execute(QStringLiteral("insert into kelvo_pec.lote(id) values (2)")));

        // The file check and the login both have to succeed while the writer still holds its lock.
        QCOMPARE(erpdb::whyNotAnErpDatabase(file.path), std::nullopt);
        std::unique_ptr<erpdb::Connection> reader;
        QVERIFY_SERVER(reader = logIn(file));
        reader->setLockTimeout(50);
        // Row 2 is not committed yet, so the reader counts only row 1 instead of waiting or
        // failing.
        QVERIFY_SERVER(QCOMPARE(text(scalar(*reader, QStringLiteral("select count(*) from kelvo_pec.lote"))),
            QStringLiteral("1")));
        // Ends the transaction that was started on the raw handle, not by begin(); the next count
        // of 2 shows that it did.
        writer->commit();
        QVERIFY_SERVER(QCOMPARE(text(scalar(*reader, QStringLiteral("select count(*) from kelvo_pec.lote"))),
            QStringLiteral("2")));
    }

    void shouldHoldATableLockedUntilTheTransactionEnds()
    {
        DatabaseFile file;
        std::unique_ptr<erpdb::Connection> first;
        std::unique_ptr<erpdb::Connection> second;
        QVERIFY_SERVER(first = logIn(file));
        QVERIFY_SERVER(second = logIn(file));
        QVERIFY_SERVER(first->execute(QStringLiteral("create table kelvo_pec.lote(id number)")));
        first->begin();
        // Before it has written anything, a session that locked the table keeps the others' writes
        // out until it ends its transaction.
        QVERIFY_SERVER(first->execute(QStringLiteral("LOCK TABLE KELVO_PEC.LOTE IN EXCLUSIVE MODE")));
        second->setLockTimeout(50);
        QCOMPARE_SERVER_ERROR(second->execute(QStringLiteral("insert into kelvo_pec.lote(id) values (2)")),
            54, "resource busy and acquire with NOWAIT specified or timeout expired");
        // Nothing was written, so the rollback only releases the lock, and the insert that was
        // refused now goes through.
        first->rollback();
        QVERIFY_SERVER(second->execute(QStringLiteral("insert into kelvo_pec.lote(id) values (2)")));
        QCOMPARE_SERVER_ERROR(second->execute(QStringLiteral("LOCK TABLE KELVO_PEC.NADA IN EXCLUSIVE MODE")),
            942, "table or view does not exist");
    }

    void shouldRaiseResourceBusyWhenTheOtherWriterKeepsItsLock()
    {
        DatabaseFile file;
        std::unique_ptr<erpdb::Connection> first;
        std::unique_ptr<erpdb::Connection> second;
        QVERIFY_SERVER(first = logIn(file));
        QVERIFY_SERVER(second = logIn(file));
        QVERIFY_SERVER(first->execute(QStringLiteral("create table kelvo_pec.lote(id number)")));
        first->begin();
        // The first write inside the transaction takes SQLite's single write lock on the file and
        // keeps it until the commit.
        QVERIFY_SERVER(first->execute(QStringLiteral("insert into kelvo_pec.lote(id) values (1)")));

        second->setLockTimeout(50);
        QCOMPARE_SERVER_ERROR(second->execute(QStringLiteral("insert into kelvo_pec.lote(id) values (2)")),
            54, "resource busy and acquire with NOWAIT specified or timeout expired");
        first->commit();
        QVERIFY_SERVER(second->execute(QStringLiteral("insert into kelvo_pec.lote(id) values (2)")));
    }

    void shouldKeepTheWriteAheadLogOnAFileItOpensOnly()
    {
        DatabaseFile file;
        QCOMPARE(journalMode(file.handle()), QStringLiteral("delete"));
        {
            // A host's handle keeps its journal.
            const auto adopted = erpdb::Connection::adopt(file.handle());
            QVERIFY_SERVER(adopted->execute(QStringLiteral("select 1 from dual")));
        }
        // Has to be checked before logIn: write-ahead logging is recorded in the file itself, so
        // afterwards this handle would report it too.
        QCOMPARE(journalMode(file.handle()), QStringLiteral("delete"));
        std::unique_ptr<erpdb::Connection> opened;
        QVERIFY_SERVER(opened = logIn(file));
        QCOMPARE(journalMode(opened->sqliteHandle()), QStringLiteral("wal"));
    }
};

MP_GUILESS_TEST(TestConcurrentSessions)
#include "tst_concurrent_sessions.moc"
