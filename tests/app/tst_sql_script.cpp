/*
 * Checks how app::splitStatements cuts a script into the statements sent one by one, with one
 * table row per rule. The _data slot fills the rows and the slot of the same name runs once for
 * each. A plain statement ends at a semicolon or at a line holding just a slash and loses that
 * mark, while a block runs to its matching END and keeps the semicolon there. Marks inside
 * literals, comments and quoted names end nothing.
 */
#include "app/sql_script.h"
#include "test_registry.h"

#include <QTest>

class TestSqlScript : public QObject {
    Q_OBJECT
private slots:
    void shouldSplitLikeASqlConsole_data()
    {
        // QFETCH finds these columns by name and type, so a rename here must be made there too.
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
        // The two quotes in a row leave the literal open, so the semicolon after the s is still
        // text.
        QTest::newRow("doubled quote inside a literal")
            << QStringLiteral("select 'it''s; fine' from dual;")
            << QStringList { QStringLiteral("select 'it''s; fine' from dual") };
        QTest::newRow("semicolon inside comments")
            << QStringLiteral("select 1 -- a; b\nfrom dual /* c; d */;")
            << QStringList { QStringLiteral("select 1 -- a; b\nfrom dual /* c; d */") };
        // PL/SQL needs the semicolon after END, so the block keeps it while the select loses its
        // own.
        QTest::newRow("anonymous block keeps its inner statements")
            << QStringLiteral("BEGIN KELVO.PKG_KELVO.SET_EMPRESA(1); COMMIT; END;\nselect 1 from dual;")
            << QStringList { QStringLiteral("BEGIN KELVO.PKG_KELVO.SET_EMPRESA(1); COMMIT; END;"),
                   QStringLiteral("select 1 from dual") };
        QTest::newRow("slash line ends a statement")
            << QStringLiteral("select 1 from dual\n/\nselect 2 from dual")
            << QStringList { QStringLiteral("select 1 from dual"), QStringLiteral("select 2 from dual") };
        // More text follows the slash on its line, so it divides 4 by 2.
        QTest::newRow("division is not a slash line") << QStringLiteral(
            "select 4\n/ 2 from dual") << QStringList { QStringLiteral("select 4\n/ 2 from dual") };
        QTest::newRow("blank script") << QStringLiteral("  \n;\n") << QStringList {};
        // The leading comment must not hide BEGIN, or the script would be cut after the first
        // NULL.
        QTest::newRow("block after a comment line")
            << QStringLiteral("-- c\nBEGIN NULL; NULL; END;\nselect 1 from dual;")
            << QStringList { QStringLiteral("-- c\nBEGIN NULL; NULL; END;"),
                   QStringLiteral("select 1 from dual") };
        // BEGIN has to be recognised although no blank separates it from the comment.
        QTest::newRow("comment right after BEGIN") << QStringLiteral(
            "BEGIN--c\nNULL; NULL; END;") << QStringList { QStringLiteral("BEGIN--c\nNULL; NULL; END;") };
        // After a dot, end is a column name; taken as the block's END it would cut the script
        // before COMMIT.
        QTest::newRow("qualified name END inside a block")
            << QStringLiteral("BEGIN UPDATE T SET A = x.end; COMMIT; END;\nselect 1 from dual")
            << QStringList { QStringLiteral("BEGIN UPDATE T SET A = x.end; COMMIT; END;"),
                   QStringLiteral("select 1 from dual") };
        // BEGIN opens one level and CASE a second, so the first END closes the expression and the
        // last one closes the block.
        QTest::newRow("CASE ... END; inside a block")
            << QStringLiteral("BEGIN X := CASE WHEN A = 1 THEN 2 END; COMMIT; END;")
            << QStringList { QStringLiteral("BEGIN X := CASE WHEN A = 1 THEN 2 END; COMMIT; END;") };
        // The semicolon after NUMBER comes before BEGIN and must not split either; END IF closes
        // the IF, not the block.
        QTest::newRow("nested block and END IF")
            << QStringLiteral(
                   "DECLARE N NUMBER; BEGIN IF N = 1 THEN BEGIN NULL; END; END IF; END;\nselect 1 from dual")
            << QStringList { QStringLiteral(
                                 "DECLARE N NUMBER; BEGIN IF N = 1 THEN BEGIN NULL; END; END IF; END;"),
                   QStringLiteral("select 1 from dual") };
        QTest::newRow("CASE ... END in a plain statement")
            << QStringLiteral("select case when 1 = 1 then 1 end from dual; select 2 from dual")
            << QStringList { QStringLiteral("select case when 1 = 1 then 1 end from dual"),
                   QStringLiteral("select 2 from dual") };
        // Blanks around the slash are allowed, and a slash after a finished block adds no empty
        // statement.
        QTest::newRow("slash lines after a block and a statement")
            << QStringLiteral("BEGIN\n  NULL;\nEND;\n/\nselect 1 from dual\n  /  \n")
            << QStringList { QStringLiteral("BEGIN\n  NULL;\nEND;"), QStringLiteral("select 1 from dual") };
        QTest::newRow("slash line inside a literal") << QStringLiteral(
            "select 'a\n/\nb' from dual;") << QStringList { QStringLiteral("select 'a\n/\nb' from dual") };
        QTest::newRow("END; inside a literal and a quoted name of a block")
            << QStringLiteral("BEGIN X('END;'); \"END;\" := 1; END;")
            << QStringList { QStringLiteral("BEGIN X('END;'); \"END;\" := 1; END;") };
        // The open literal runs to the end of the script, so the final semicolon belongs to it and
        // stays.
        QTest::newRow("unterminated literal at the end goes to the server as it is")
            << QStringLiteral("select 1 from dual; select 'a;b from dual;")
            << QStringList { QStringLiteral("select 1 from dual"), QStringLiteral("select 'a;b from dual;") };
        // Comments are kept as part of a statement, but with no statement around them they are
        // dropped.
        QTest::newRow("a comment alone is no statement") << QStringLiteral(
            "select 1 from dual;\n-- done\n") << QStringList { QStringLiteral("select 1 from dual") };
    }

    void shouldSplitLikeASqlConsole()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        QCOMPARE(app::splitStatements(script), statements);
    }
};

MP_GUILESS_TEST(TestSqlScript)
#include "tst_sql_script.moc"
