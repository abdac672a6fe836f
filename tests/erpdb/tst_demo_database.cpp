/*
 * Creates demo databases as files in temporary folders and checks the rules around them: an
 * existing file is refused and kept, a failed creation leaves no file, and the credentials
 * returned are the ones that open the database. The last test follows the order a client uses,
 * which is to open with user and password, enable the role and then query.
 */
#include "backend/server_error.h"
#include "backend/statement.h"
#include "erpdb/connection.h"
#include "erpdb/erp_schema.h"
#include "test_registry.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using backend::Value;

class TestDemoDatabase : public QObject {
    Q_OBJECT
private slots:
    void shouldRefuseAFileThatExists()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("existing.db"));
        QFile existing(file);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        // Known content makes it possible to tell afterwards that the refused call did not write
        // to the file.
        existing.write("not a database");
        existing.close();

        QVERIFY_THROWS_EXCEPTION(backend::ServerError, erpdb::createDemoDatabase(file, {}));
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("not a database"));
    }

    void shouldLeaveNoFileWhenItFails()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("demo.db"));
        erpdb::DemoOptions options;
        // A scale of zero is refused, which serves here as a simple way to make the creation fail.
        options.scale = 0;
        QVERIFY_THROWS_EXCEPTION(backend::ServerError, erpdb::createDemoDatabase(file, options));
        QVERIFY(!QFile::exists(file));
    }

    void shouldLetInWithTheGeneratedCredentialsOnly()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("demo.db"));
        erpdb::DemoOptions options;
        // Pins the month, so the count of orders further down does not depend on today's date.
        options.lastMonth = QDate(2026, 5, 1);
        const erpdb::DemoCredentials credentials = erpdb::createDemoDatabase(file, options);
        QVERIFY(credentials.password.size() >= 16);
        QVERIFY(credentials.rolePassword != credentials.password);

        // The right password with one letter added must fail, so a comparison of the beginning
        // alone would not do.
        QVERIFY_THROWS_EXCEPTION(backend::ServerError,
            erpdb::Connection::open(file, credentials.user, credentials.password + u'x'));
        const auto connection = erpdb::Connection::open(file, credentials.user, credentials.password);
        // The data module enables the role with the password unquoted, and so accepts only
        // upper-case letters and digits.
        QVERIFY2(
            QRegularExpression(QStringLiteral("^[A-Z0-9]{20,}$")).match(credentials.rolePassword).hasMatch(),
            qPrintable(credentials.rolePassword));
        connection->execute(QStringLiteral("SET ROLE KELVO_USER IDENTIFIED BY ") + credentials.rolePassword);
        const auto query = connection->prepare(
            QStringLiteral("select count(*) from kelvo_pec.ordem_compra_gado where data_abate >= :d"));
        // Dates are stored as days since 30/12/1899, so the difference of the two Julian days is
        // the number to bind: 46143 for 1 May 2026.
        query->bind(QStringLiteral("d"),
            Value(double(QDate(2026, 5, 1).toJulianDay() - QDate(1899, 12, 30).toJulianDay())));
        query->execute();
        QVERIFY(query->next());
        const Value orders = query->value(0);
        // The count may arrive as a whole number or as a real. Any other type, null included,
        // makes std::get throw and fails the test.
        QVERIFY((std::holds_alternative<qint64>(orders) ? std::get<qint64>(orders)
                                                        : qint64(std::get<double>(orders)))
            > 200);

        // A second database gets passwords of its own.
        const QString second = folder.filePath(QStringLiteral("second.db"));
        // The options are the same as for the first database, so the differing passwords cannot
        // come from them.
        const erpdb::DemoCredentials other = erpdb::createDemoDatabase(second, options);
        QVERIFY(other.password != credentials.password);
        QVERIFY(other.rolePassword != credentials.rolePassword);
    }
};

MP_GUILESS_TEST(TestDemoDatabase)
#include "tst_demo_database.moc"
