#include "app/sql_script.h"

#include <QtTest>

class TestSqlScript : public QObject {
    Q_OBJECT
private slots:
    void shouldSplitLikeASqlConsole_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");

        QTest::newRow("one statement without a semicolon")
            << QStringLiteral("select 1 from dual") << QStringList { QStringLiteral("select 1 from dual") };
        QTest::newRow("two statements on separate lines")
            << QStringLiteral("select 1 from dual;\nselect 2 from dual;\n")
            << QStringList { QStringLiteral("select 1 from dual"), QStringLiteral("select 2 from dual") };
        QTest::newRow("semicolon inside a literal")
            << QStringLiteral("select 'a;b' from dual; select 2 from dual")
            << QStringList { QStringLiteral("select 'a;b' from dual"), QStringLiteral("select 2 from dual") };
        QTest::newRow("doubled quote inside a literal")
            << QStringLiteral("select 'it''s; fine' from dual;")
            << QStringList { QStringLiteral("select 'it''s; fine' from dual") };
        QTest::newRow("semicolon inside comments")
            << QStringLiteral("select 1 -- a; b\nfrom dual /* c; d */;")
            << QStringList { QStringLiteral("select 1 -- a; b\nfrom dual /* c; d */") };
        QTest::newRow("anonymous block keeps its inner statements")
            << QStringLiteral("BEGIN KELVO.PKG_KELVO.SET_EMPRESA(1); COMMIT; END;\nselect 1 from dual;")
            << QStringList { QStringLiteral("BEGIN KELVO.PKG_KELVO.SET_EMPRESA(1); COMMIT; END;"),
                   QStringLiteral("select 1 from dual") };
        QTest::newRow("slash line ends a statement")
            << QStringLiteral("select 1 from dual\n/\nselect 2 from dual")
            << QStringList { QStringLiteral("select 1 from dual"), QStringLiteral("select 2 from dual") };
        QTest::newRow("division is not a slash line")
            << QStringLiteral("select 4\n/ 2 from dual") << QStringList { QStringLiteral("select 4\n/ 2 from dual") };
        QTest::newRow("blank script") << QStringLiteral("  \n;\n") << QStringList {};
    }

    void shouldSplitLikeASqlConsole()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        QCOMPARE(app::splitStatements(script), statements);
    }
};

QTEST_GUILESS_MAIN(TestSqlScript)
#include "tst_sql_script.moc"
