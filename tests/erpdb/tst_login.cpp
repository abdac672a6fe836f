/*
 * Checks logging in, enabling a role and keeping passwords, through erpdb::Connection and on
 * database files. The tests share no members: each builds its own DatabaseFile or, for the file
 * that is not there, a temporary folder. Refusals are checked by server error number and text, and
 * in places also by what they leave behind, such as a role still not enabled or a stored hash
 * still unchanged. The hash tests also go below the connection and read or write the stored user
 * directly.
 */
#include "erpdb_fixture.h"
#include "test_registry.h"

#include "erpdb/password_hash.h"

#include <QFile>

using namespace erpdbtest;

class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void shouldLogInWithTheRightPasswordInAnyCaseOfTheName()
    {
        // Declared before the connection, so C++ destroys it after the connection has gone.
        DatabaseFile file;
        std::unique_ptr<erpdb::Connection> connection;
        // The name goes in as "quelmiro" and must come back as "QUELMIRO", both from the
        // connection and from the SQL function USER. The password keeps its exact case.
        QVERIFY_SERVER(connection
            = erpdb::Connection::open(file.path, QStringLiteral("quelmiro"), QStringLiteral("S3nha!")));
        QVERIFY(connection->ownsHandle());
        QCOMPARE(connection->user(), QStringLiteral("QUELMIRO"));
        auto statement = connection->prepare(QStringLiteral("select trim(user) from dual"));
        statement->execute();
        QVERIFY(statement->next());
        QCOMPARE(text(statement->value(0)), QStringLiteral("QUELMIRO"));
    }

    void shouldRefuseAWrongUserOrPassword_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // Differs from the right password in the case of one letter, so a comparison that folded
        // case would let it in.
        QTest::newRow("wrong password") << QStringLiteral("QUELMIRO") << QStringLiteral("s3nha!");
        QTest::newRow("empty password") << QStringLiteral("QUELMIRO") << QString();
        QTest::newRow("unknown user") << QStringLiteral("OUTRO") << QStringLiteral("S3nha!");
    }

    void shouldRefuseAWrongUserOrPassword()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        DatabaseFile file;
        // The three cases expect the same number and text, so the answer does not tell an unknown
        // user from a wrong password.
        QCOMPARE_SERVER_ERROR(erpdb::Connection::open(file.path, user, password), 1017,
            "invalid username/password; logon denied");
    }

    void shouldRefuseAFileThatIsNotThere()
    {
        QTemporaryDir directory;
        QCOMPARE_SERVER_ERROR(erpdb::Connection::open(directory.filePath(QStringLiteral("nada.db")),
                                  QStringLiteral("QUELMIRO"), QStringLiteral("S3nha!")),
            12154, "TNS:could not resolve the connect identifier specified");
    }

    void shouldEnableTheRoleOnlyWithItsPassword()
    {
        DatabaseFile file;
        auto connection
            = erpdb::Connection::open(file.path, QStringLiteral("QUELMIRO"), QStringLiteral("S3nha!"));
        QCOMPARE_SERVER_ERROR(connection->execute(QStringLiteral("SET ROLE KELVO_USER IDENTIFIED BY ERRADA")),
            1979, "missing or invalid password for role 'KELVO_USER'");
        // A refused SET ROLE must leave the session without a role; a name stored before the
        // password is checked would show up here.
        QVERIFY(connection->session().enabledRole.isEmpty());
        QCOMPARE_SERVER_ERROR(
            connection->execute(QStringLiteral("SET ROLE OUTRO_PAPEL IDENTIFIED BY ROLE2024")), 1919,
            "role 'OUTRO_PAPEL' does not exist");
        QVERIFY_SERVER(connection->execute(QStringLiteral("SET ROLE KELVO_USER IDENTIFIED BY ROLE2024")));
        QCOMPARE(connection->session().enabledRole, QStringLiteral("KELVO_USER"));
    }

    void shouldTakeTheRolePasswordAsABind()
    {
        DatabaseFile file;
        auto connection
            = erpdb::Connection::open(file.path, QStringLiteral("QUELMIRO"), QStringLiteral("S3nha!"));
        auto statement = connection->prepare(QStringLiteral("SET ROLE KELVO_USER IDENTIFIED BY :senha"));
        // The statement writes :senha and the bind says SENHA, so bind names have to match without
        // regard to case.
        statement->bind(QStringLiteral("SENHA"), QStringLiteral("ROLE2024"));
        QVERIFY_SERVER(statement->execute());
        QCOMPARE(connection->session().enabledRole, QStringLiteral("KELVO_USER"));
    }

    void shouldDerivePasswordHashesAsPbkdf2()
    {
        // The published PBKDF2-HMAC-SHA256 result for "password" and "salt" over 4096 rounds.
        QCOMPARE(erpdb::pbkdf2Sha256("password", "salt", 4096, 32).toHex(),
            QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"));
    }

    void shouldStoreNewHashesWithTheirAlgorithmAndCost()
    {
        DatabaseFile file;
        erpdb::createUser(file.handle(), QStringLiteral("NOVO"), QStringLiteral("Outra#1"));
        // The stored text carries its algorithm and its 600000 rounds in front, so a login can
        // read the cost from the hash itself. What follows the prefix is not compared.
        QVERIFY(file.storedHash(QStringLiteral("NOVO")).startsWith("pbkdf2-sha256$600000$"));
        QVERIFY_SERVER(erpdb::Connection::open(file.path, QStringLiteral("novo"), QStringLiteral("Outra#1")));
    }

    void shouldLogInWithAHashOfTheEarlierFormatAndStoreItAnew()
    {
        // Given a user whose hash is kept as the earlier releases kept it: raw salt, hash, rounds
        DatabaseFile file;
        const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
        // The rounds used here must equal the 20000 written to the iterations column below. In
        // this format the hash is 32 raw bytes and says nothing about its own cost.
        const QByteArray hash = erpdb::pbkdf2Sha256("Antiga!9", salt, 20000, 32);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(file.handle(),
            "INSERT INTO erp_user(name, salt, hash, iterations) VALUES ('VELHO', ?1, ?2, 20000)", -1, &insert,
            nullptr);
        // SQLITE_STATIC makes SQLite keep the pointer instead of copying the bytes, so salt and
        // hash must stay alive and unchanged until the statement has been stepped.
        sqlite3_bind_blob(insert, 1, salt.constData(), int(salt.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 2, hash.constData(), int(hash.size()), SQLITE_STATIC);
        QCOMPARE(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_finalize(insert);
        // A wrong password is refused and changes nothing
        QCOMPARE_SERVER_ERROR(
            erpdb::Connection::open(file.path, QStringLiteral("VELHO"), QStringLiteral("antiga!9")), 1017,
            "invalid username/password; logon denied");
        // Storing the hash anew needs the right password, so a refused login must leave the 32 raw
        // bytes as they were.
        QCOMPARE(file.storedHash(QStringLiteral("VELHO")), hash);
        // When the user logs in
        QVERIFY_SERVER(
            erpdb::Connection::open(file.path, QStringLiteral("VELHO"), QStringLiteral("Antiga!9")));
        // Then the hash is stored again in the current format, and it still logs in
        QVERIFY(file.storedHash(QStringLiteral("VELHO")).startsWith("pbkdf2-sha256$600000$"));
        QVERIFY_SERVER(
            erpdb::Connection::open(file.path, QStringLiteral("VELHO"), QStringLiteral("Antiga!9")));
        // One character short of the right password: the rewritten hash must still refuse it, not
        // merely accept the right one.
        QCOMPARE_SERVER_ERROR(
            erpdb::Connection::open(file.path, QStringLiteral("VELHO"), QStringLiteral("Antiga!")), 1017,
            "invalid username/password; logon denied");
    }

    void shouldNeverStorePasswordsInTheClear()
    {
        DatabaseFile file;
        QFile stored(file.path);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        // Searching the raw bytes of the file covers the user and role passwords wherever they
        // might have been written, whatever the table or column.
        const QByteArray bytes = stored.readAll();
        QVERIFY(!bytes.contains("S3nha!"));
        QVERIFY(!bytes.contains("ROLE2024"));
    }
};

MP_GUILESS_TEST(TestLogin)
#include "tst_login.moc"
