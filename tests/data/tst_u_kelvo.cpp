/*
 * Runs the shared routines against a real embedded database with two companies and two cattle
 * species. The routines are free functions that take no module or connection, so each test keeps
 * one data module alive for them to work through and changes its settings, session company or
 * tables to steer the result. Raw statements go in through the test database, beside the module's
 * own connection. The database must exist before the module, which is built from its settings, and
 * must outlive it.
 */
#include "backend/server_error.h"
#include "data/U_Datamodule_Library.h"
#include "data/U_KELVO.h"
#include "db/database.h"
#include "db/query.h"
#include "erp_database.h"
#include "test_registry.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QTest>
#include <QVariant>

#include <cmath>

// The shared routines, run on a data module that opens the test's database by itself.
class TestU_KELVO : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row, so company changes, stored
    // logos and consumed rows do not carry over.
    void init()
    {
        m_database = std::make_unique<testsupport::ErpDatabase>();
        // Statements given to exec name a table as one quoted identifier with the dot inside,
        // while those sent through db::Query write schema and table unquoted.
        m_database->exec(QStringLiteral(
            "INSERT INTO \"KELVO_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'São Paulo Ltda');"
            "INSERT INTO \"KELVO_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'frigorífico beta');"
            "INSERT INTO \"KELVO_PEC.ESPECIE_GADO\" (ID_ESPECIE_GADO, DESCRICAO) VALUES (10, 'BOVINO');"
            "INSERT INTO \"KELVO_PEC.ESPECIE_GADO\" (ID_ESPECIE_GADO, DESCRICAO) VALUES (11, 'BUBALINO');"));
        m_dataModule = std::make_unique<data::TDataModule_Library>(m_database->settings());
    }

    void cleanup()
    {
        // The module goes first because its connection uses the database's file.
        m_dataModule.reset();
        m_database.reset();
    }

    void shouldNameTheCompanyInAsciiCapitals_data()
    {
        QTest::addColumn<double>("code");
        QTest::addColumn<QString>("name");
        // Capitals are made for a to z alone: in "São" the "ã" stays and the "o" after it becomes
        // "O", giving "SãO".
        QTest::newRow("accented lower-case letters stay") << 1.0 << QStringLiteral("SãO PAULO LTDA");
        QTest::newRow("second company") << 2.0 << QStringLiteral("FRIGORíFICO BETA");
        // An unknown code gives an empty name, not an error.
        QTest::newRow("no company with the code") << 99.0 << QString();
        QTest::newRow("all companies") << 0.0 << QStringLiteral("<Todas>");
        // Zero and below both mean all companies.
        QTest::newRow("negative code") << -3.0 << QStringLiteral("<Todas>");
    }

    void shouldNameTheCompanyInAsciiCapitals()
    {
        QFETCH(double, code);
        QFETCH(QString, name);
        QCOMPARE(GetNomeEmpresa(code), name);
    }

    void shouldNotAskTheServerForAllCompanies()
    {
        // A connection that cannot open: any statement would fail.
        m_dataModule.reset();
        // Changes a copy of the settings to name a file that does not exist. Building the module
        // must still succeed, so connecting has to wait for the first statement.
        db::DeploymentSettings unreachable = m_database->settings();
        unreachable.serverName = m_database->file() + QStringLiteral(".missing");
        m_dataModule = std::make_unique<data::TDataModule_Library>(unreachable);
        // Code 0 is answered without a connection, while code 1 needs a row from the server and so
        // throws.
        QCOMPARE(GetNomeEmpresa(0), QStringLiteral("<Todas>"));
        QVERIFY_THROWS_EXCEPTION(std::exception, GetNomeEmpresa(1));
    }

    void shouldSetTheDefaultCompanyOnConnect_data()
    {
        QTest::addColumn<QString>("defaultCompany");
        QTest::addColumn<int>("company");
        QTest::newRow("a number") << QStringLiteral("2") << 2;
        QTest::newRow("empty") << QString() << 1;
        // Text that is no number falls back to company 1, just as an empty value does.
        QTest::newRow("not a number") << QStringLiteral("dois") << 1;
    }

    void shouldSetTheDefaultCompanyOnConnect()
    {
        QFETCH(QString, defaultCompany);
        QFETCH(int, company);
        // Without this reset, make_unique would build the new module while the old one still
        // existed, and for a moment there would be two.
        m_dataModule.reset();
        m_dataModule = std::make_unique<data::TDataModule_Library>(m_database->settings(defaultCompany));
        QCOMPARE(GetEmpresaPadrao(), QVariant(company));
    }

    void shouldSetCompanyOneWhenTheParameterIsMissing()
    {
        // Removes the whole line, unlike the empty case above where the name is present without a
        // value. It happens before this test's first query, so the connection opens with the
        // shortened list.
        QStringList parameters = m_dataModule->Database1().Params();
        parameters.removeIf(
            [](const QString& line) { return line.startsWith(QStringLiteral("DEFAULT COMPANY")); });
        m_dataModule->Database1().setParams(parameters);
        QCOMPARE(GetEmpresaPadrao(), QVariant(1));
    }

    void shouldRoundTheSessionsCompanyHalfToEven_data()
    {
        QTest::addColumn<double>("company");
        QTest::addColumn<int>("expected");
        // A half goes to the even neighbour: 2.5 to 2 but 3.5 to 4. Rounding halves up would give
        // 3 for the first.
        QTest::newRow("2.5 to 2") << 2.5 << 2;
        QTest::newRow("3.5 to 4") << 3.5 << 4;
        QTest::newRow("2.6 to 3") << 2.6 << 3;
    }

    void shouldRoundTheSessionsCompanyHalfToEven()
    {
        QFETCH(double, company);
        QFETCH(int, expected);
        m_dataModule->SetEmpresa(company);
        QCOMPARE(GetEmpresaPadrao(), QVariant(expected));
    }

    void shouldReadNoCompanyAsZeroOnAnAdoptedHandle()
    {
        // The host's handle, adopted before the first query: the module sets no company.
        sqlite3* host = m_database->open();
        // The test keeps ownership of the handle: the module borrows it, must release it, and only
        // then may it be closed here.
        const MpConnectionHandle handover
            = backend::connectionHandle(backend::ConnectionKind::Embedded, host);
        m_dataModule->Database1().adoptHandle(&handover);
        QCOMPARE(GetEmpresaPadrao(), QVariant(0));
        m_dataModule->Database1().releaseHandle();
        sqlite3_close(host);
    }

    void shouldReadTheServersClock()
    {
        const QDateTime before = QDateTime::currentDateTime();
        const double server = GetDataHoraServidor();
        // Builds the same day number by hand: whole days since 30 December 1899 plus the elapsed
        // part of the day, so noon adds 43200000 / 86400000 = 0.5.
        const double local
            = QDate(1899, 12, 30).daysTo(before.date()) + before.time().msecsSinceStartOfDay() / 86400000.0;
        // The two clocks are read one after the other, so up to two seconds of difference, 2 /
        // 86400 of a day, is accepted.
        QVERIFY2(std::fabs(server - local) < 2.0 / 86400, qPrintable(QString::number(server - local)));
    }

    void shouldGiveTheLogoOfTheSessionsCompanyOrNothing()
    {
        // The companies are inserted without a logo, so at first there is nothing to return.
        QVERIFY(!GetLogotipoEmpresa());

        // Stores a plain 8 by 4 bitmap for company 1 through the module's alias. BMP keeps the
        // pixels exact, which lets the checks below compare colours for equality.
        const auto storeLogo = [](QColor colour) {
            QImage logo(8, 4, QImage::Format_RGB32);
            logo.fill(colour);
            QByteArray bitmap;
            QBuffer buffer(&bitmap);
            logo.save(&buffer, "BMP");
            db::Query update;
            update.setDatabaseName(QStringLiteral("Data_Base"));
            update.setSQL(
                { QStringLiteral("UPDATE KELVO_FIS.EMPRESA SET LOGOTIPO = :logo WHERE CODIGO_EMPRESA = 1") });
            update.ParamByName(u"logo").setAsBytes(bitmap);
            update.ExecSQL();
        };
        storeLogo(Qt::red);
        const auto image = GetLogotipoEmpresa();
        QVERIFY(image);
        QCOMPARE(image->size(), QSize(8, 4));
        QCOMPARE(image->pixelColor(0, 0), QColor(Qt::red));
        // Read again, the same logo; changed, the new one.
        QCOMPARE(GetLogotipoEmpresa(), image);
        storeLogo(Qt::blue);
        // A changed logo must show on the next call, so an image kept from an earlier call may not
        // be returned blindly.
        QCOMPARE(GetLogotipoEmpresa()->pixelColor(0, 0), QColor(Qt::blue));

        // The logo is always the session's company's.
        m_dataModule->SetEmpresa(2);
        // Company 2 has no logo; getting the blue one here would mean the session's company was
        // ignored.
        QVERIFY(!GetLogotipoEmpresa());
    }

    void shouldGiveNoLogoForBytesThatAreNoBitmap()
    {
        m_database->exec(QStringLiteral(
            "UPDATE \"KELVO_FIS.EMPRESA\" SET LOGOTIPO = X'00112233' WHERE CODIGO_EMPRESA = 1"));
        // Four bytes that cannot be decoded count as no logo and raise no error.
        QVERIFY(!GetLogotipoEmpresa());
    }

    void shouldLookUpAFieldByItsBoundKey_data()
    {
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QVariant>("value");
        // The key may arrive as a double or as text and still match the numeric column.
        QTest::newRow("whole number as a double") << QVariant(10.0) << QVariant(QStringLiteral("BOVINO"));
        QTest::newRow("text") << QVariant(QStringLiteral("11")) << QVariant(QStringLiteral("BUBALINO"));
        QTest::newRow("no row") << QVariant(12.0) << QVariant();
        // The whole text is compared as one value, so it matches no row and the result is null.
        QTest::newRow("a quote is only a key") << QVariant(QStringLiteral("1' OR '1'='1")) << QVariant();
    }

    void shouldLookUpAFieldByItsBoundKey()
    {
        QFETCH(QVariant, key);
        QFETCH(QVariant, value);
        // The arguments are the table, the field to return, the field to search, an extra
        // condition and the key.
        const QVariant found = GetValorCampo(QStringLiteral("KELVO_PEC.ESPECIE_GADO"),
            QStringLiteral("DESCRICAO"), QStringLiteral("ID_ESPECIE_GADO"), QString(), key);
        // Null is compared first because a null variant also converts to an empty string, which
        // would hide the difference between no row and an empty value.
        QCOMPARE(found.isNull(), value.isNull());
        if (!value.isNull())
            QCOMPARE(found.toString(), value.toString());
    }

    void shouldTakeTheFirstOfSeveralRowsAndTheExtraCondition()
    {
        m_database->exec(QStringLiteral(
            "INSERT INTO \"KELVO_PEC.ESPECIE_GADO\" (ID_ESPECIE_GADO, DESCRICAO) VALUES (12, 'BOVINO');"));
        // Searches the other way round, from description to id. Rows 10 and 12 both hold BOVINO:
        // without a condition row 10 is returned, and "ID_ESPECIE_GADO > 10" leaves just row 12.
        const auto idOf = [](const QString& extraCondition) {
            return GetValorCampo(QStringLiteral("KELVO_PEC.ESPECIE_GADO"), QStringLiteral("ID_ESPECIE_GADO"),
                QStringLiteral("DESCRICAO"), extraCondition, QVariant(QStringLiteral("BOVINO")));
        };
        QCOMPARE(idOf(QString()), QVariant(10.0));
        QCOMPARE(idOf(QStringLiteral("ID_ESPECIE_GADO > 10")), QVariant(12.0));
    }

    void shouldReportAMissingTable()
    {
        // The error reaches the caller, so a missing table cannot be mistaken for a missing row,
        // which gives null.
        QVERIFY_THROWS_EXCEPTION(backend::ServerError,
            GetValorCampo(QStringLiteral("KELVO_PEC.NAO_EXISTE"), QStringLiteral("X"), QStringLiteral("Y"),
                QString(), QVariant(1.0)));
    }

    void shouldConsumeTheHandOverRows()
    {
        // The rows go in out of order on purpose: N_VALUE decides the order of the result, so
        // SERVER NAME (1) comes before LANGUAGE (2). The last two names check that the prefix must
        // match exactly, star and capitals included.
        m_database->exec(QStringLiteral(
            "INSERT INTO \"KELVO.KELVO_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '3', 2);"
            "INSERT INTO \"KELVO.KELVO_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*SERVER NAME', "
            "'erp=main', 1);"
            "INSERT INTO \"KELVO.KELVO_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES ('XBDE*OTHER', 'kept', 3);"
            "INSERT INTO \"KELVO.KELVO_SESSION\" (NAME, C_VALUE, N_VALUE) VALUES ('*bde*lower', 'kept', "
            "4);"));
        // The prefix is cut from each name, a value keeps its own "=", and each line ends with CR
        // LF.
        QCOMPARE(GetParametrosSessao(), QStringLiteral("SERVER NAME=erp=main\r\nLANGUAGE=3\r\n"));
        // The first call deleted the rows it returned, so the second finds none.
        QCOMPARE(GetParametrosSessao(), QString());

        db::Query rest;
        rest.setDatabaseName(QStringLiteral("Data_Base"));
        rest.setSQL({ QStringLiteral("select name from kelvo.kelvo_session order by n_value") });
        rest.Open();
        // The two rows without the exact prefix are still there.
        QCOMPARE(rest.RecordCount(), 2);
    }

private:
    // Members are destroyed in reverse order, so the module also goes before the database if
    // cleanup did not run.
    std::unique_ptr<testsupport::ErpDatabase> m_database;
    std::unique_ptr<data::TDataModule_Library> m_dataModule;
};

MP_TEST(TestU_KELVO)
#include "tst_u_kelvo.moc"
