// Statements generated from the dialect's grammar, and from its mistakes, run the way the SQL
// console runs a script: split, then prepared and executed one by one on a logged-in session.
#include "app/sql_script.h"
#include "backend/server_error.h"
#include "backend/statement.h"
#include "erpdb/connection.h"
#include "erpdb/server_objects.h"
#include "test_registry.h"

#include <QRandomGenerator>
#include <QTest>

#include <sqlite3.h>

#include <functional>

namespace {

// Builds random statements over one table, KELVO_PEC.FUZZ (ID, NOME VARCHAR2(10), VALOR, DATA).
class StatementGenerator {
public:
    // Every choice is drawn from this one generator, so a seed repeats its sequence. Adding or
    // reordering a draw changes all statements after it. C++ leaves the order of arguments in a
    // call open, so another compiler may draw them in another order.
    explicit StatementGenerator(quint32 seed)
        : m_random(seed)
    {
    }

    QString statement()
    {
        // One draw in twelve per label, so select() with its two labels gets a sixth of the
        // statements. The cases mix statements that can succeed with ones built to fail.
        switch (below(12)) {
        case 0:
        case 1:
            return select();
        case 2:
            return QStringLiteral("SELECT %1 FROM DUAL").arg(expression(0));
        case 3:
            return insert();
        case 4:
            return QStringLiteral("UPDATE KELVO_PEC.FUZZ SET %1 = %2 WHERE %3")
                .arg(pick({ "VALOR", "NOME", "DATA", "ID" }), expression(0), condition(0));
        case 5:
            return QStringLiteral("DELETE KELVO_PEC.FUZZ WHERE %1").arg(condition(0));
        case 6:
            return block();
        case 7:
            return deeplyNested();
        case 8:
            // Two columns are to be filled. "ID + 100, NOME" supplies both, while "ID" alone
            // supplies one and gives a mismatch.
            return QStringLiteral(
                "INSERT INTO KELVO_PEC.FUZZ (ID, NOME) SELECT %1 FROM KELVO_PEC.FUZZ WHERE %2")
                .arg(below(2) ? QStringLiteral("ID + 100, NOME") : QStringLiteral("ID"), condition(0));
        case 9:
            // Fixed mistakes: a wrong role password, an unknown savepoint, table and procedure,
            // too few and too many values, an ORDER BY position past the list, and a subquery with
            // two columns where one belongs.
            return pick({ "SET ROLE KELVO_USER IDENTIFIED BY WRONG9", "ROLLBACK TO NAO_HA",
                "SELECT * FROM KELVO_PEC.NAO_EXISTE", "BEGIN NAO.EXISTE(1); END;",
                "INSERT INTO KELVO_PEC.FUZZ VALUES (1, 'a', 2)",
                "INSERT INTO KELVO_PEC.FUZZ VALUES (1, 'a', 2, SYSDATE, 3)",
                "SELECT ID FROM KELVO_PEC.FUZZ ORDER BY 2",
                "SELECT ID FROM KELVO_PEC.FUZZ WHERE ID IN (SELECT ID, NOME FROM KELVO_PEC.FUZZ)" });
        case 10:
            // About one statement in 120 carries a NUL character inside a literal, which would cut
            // the text short wherever it is handled as a C string.
            if (below(10) == 0)
                return QStringLiteral("SELECT 'a") + QChar(0) + QStringLiteral("b' FROM DUAL");
            return tokenSoup();
        default:
            return QStringLiteral("SELECT %1, %2 FROM KELVO_PEC.FUZZ GROUP BY %1").arg(column(), aggregate());
        }
    }

private:
    // Gives 0 to bound - 1, so bound must be positive.
    int below(int bound) { return int(m_random.bounded(bound)); }

    QString pick(std::initializer_list<const char*> choices)
    {
        const int index = below(int(choices.size()));
        return QString::fromUtf8(*(choices.begin() + index));
    }

    QString column()
    {
        // Only select() names the table F, so F.ID is an unknown name in other statements. The
        // quoted and plain NAO_EXISTE are no columns of the table.
        return pick({ "ID", "NOME", "VALOR", "DATA", "F.ID", "\"NOME\"", "\"NAO_EXISTE\"", "NAO_EXISTE" });
    }

    QString aggregate()
    {
        return QStringLiteral("%1(%2)").arg(pick({ "SUM", "COUNT", "MIN", "MAX", "AVG" }), expression(2));
    }

    QString literal()
    {
        switch (below(4)) {
        case 0:
            return pick({ "0", "1", "-7", "2.5", "104.0", "1e3", ".5", "999999999999" });
        case 1:
            // Several of these are traps: 'x;y' and '--' must not end a statement or start a
            // comment inside quotes, 31/02/2020 is no real date, and the last has 25 letters and
            // spaces for a column of 10.
            return pick({ "'abc'", "''", "'it''s'", "'01/01/2000'", "'12'", "'x;y'", "'--'", "'áé'",
                "'31/02/2020'", "'muito mais que dez letras'" });
        case 2:
            return pick(
                { "SYSDATE", "DATE '2020-01-31'", "TO_DATE('31/01/2020', 'DD/MM/YYYY')", "USER", "NULL" });
        default:
            // The test binds :P1 and :P2 but not :NAO_LIGADO, so a statement that uses the latter
            // runs with a parameter left unset.
            return pick({ ":P1", ":P2", ":NAO_LIGADO", "KELVO.PKG_KELVO.GET_EMPRESA" });
        }
    }

    QString expression(int depth)
    {
        // Past depth 3 only a literal or a column can be drawn, which ends the recursion. Each
        // nested call must therefore pass depth + 1. Callers that start at 2 instead of 0 get
        // shorter expressions.
        const int choice = depth > 3 ? below(2) : below(8);
        switch (choice) {
        case 0:
            return literal();
        case 1:
            return column();
        case 2:
        case 3: {
            static const char* const functions[]
                = { "DECODE", "NVL", "NVL2", "SUBSTR", "LPAD", "RPAD", "TRIM", "UPPER", "LOWER", "TO_CHAR",
                      "TO_DATE", "TO_NUMBER", "ROUND", "TRUNC", "MOD", "LENGTH", "REPLACE", "GREATEST",
                      "LEAST", "FLOOR", "CEIL", "ADD_MONTHS", "LAST_DAY", "INSTR", "NAO_EXISTE" };
            QStringList arguments;
            // Takes 0 to 4 arguments whatever the function expects, so wrong counts and types
            // arise as often as chance gives them.
            const int count = below(5);
            for (int i = 0; i < count; ++i)
                arguments << expression(depth + 1);
            return QStringLiteral("%1(%2)").arg(
                QString::fromLatin1(functions[below(int(std::size(functions)))]), arguments.join(u", "));
        }
        case 4:
            return QStringLiteral("%1 %2 %3")
                .arg(expression(depth + 1), pick({ "+", "-", "*", "/", "||" }), expression(depth + 1));
        case 5:
            return QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END")
                .arg(condition(depth + 1), expression(depth + 1), expression(depth + 1));
        case 6:
            return QStringLiteral("(%1)").arg(expression(depth + 1));
        default:
            return QStringLiteral("(SELECT %1 FROM DUAL)").arg(expression(depth + 1));
        }
    }

    QString condition(int depth)
    {
        // Past depth 3 only the comparison remains. Its operands are then deep enough to be
        // leaves, so condition() and expression() cannot call each other forever.
        switch (depth > 3 ? 0 : below(6)) {
        case 0:
            return QStringLiteral("%1 %2 %3")
                .arg(expression(depth + 1), pick({ "=", "<>", ">=", "<", "!=" }), expression(depth + 1));
        case 1:
            return QStringLiteral("%1 IS %2NULL")
                .arg(expression(depth + 1), below(2) ? QString() : QStringLiteral("NOT "));
        case 2:
            return QStringLiteral("%1 LIKE %2").arg(expression(depth + 1), pick({ "'a%'", "'%'", "'_b'" }));
        case 3:
            return QStringLiteral("%1 IN (%2, %3)").arg(expression(depth + 1), literal(), literal());
        case 4:
            return QStringLiteral("NOT (%1)").arg(condition(depth + 1));
        default:
            // Left without parentheses, so that AND and OR mix and their precedence comes into
            // play.
            return QStringLiteral("%1 %2 %3")
                .arg(condition(depth + 1), pick({ "AND", "OR" }), condition(depth + 1));
        }
    }

    QString select()
    {
        QStringList items;
        const int count = 1 + below(3);
        for (int i = 0; i < count; ++i)
            items << (below(4) == 0 ? QStringLiteral("%1 X%2").arg(expression(0)).arg(i) : expression(0));
        QString sql = QStringLiteral("SELECT %1 FROM KELVO_PEC.FUZZ F").arg(items.join(u", "));
        if (below(2))
            sql += QStringLiteral(" WHERE ") + condition(0);
        // The position is 1 to 3 whatever the number of items, so a SELECT with one item may ask
        // for ORDER BY 3.
        if (below(3) == 0)
            sql += QStringLiteral(" ORDER BY %1").arg(1 + below(3));
        return sql;
    }

    QString insert()
    {
        QStringList values;
        // Draws 3, 4 or 5 values for four columns, so about two in three of these inserts have the
        // wrong count.
        const int count = 3 + below(3);
        for (int i = 0; i < count; ++i)
            values << expression(2);
        return QStringLiteral("INSERT INTO KELVO_PEC.FUZZ (ID, NOME, VALOR, DATA) VALUES (%1)")
            .arg(values.join(u", "));
    }

    QString block()
    {
        // The second opening puts a comment before BEGIN and another directly against it. The line
        // break after "--c" is needed, or the comment would swallow the first statement of the
        // block.
        QString sql = below(2) ? QStringLiteral("BEGIN\n") : QStringLiteral("-- bloco\nBEGIN--c\n");
        const int count = 1 + below(4);
        for (int i = 0; i < count; ++i) {
            switch (below(5)) {
            case 0:
                sql += insert();
                break;
            case 1:
                sql += QStringLiteral("UPDATE KELVO_PEC.FUZZ SET VALOR = %1 WHERE %2")
                           .arg(expression(1), condition(1));
                break;
            case 2:
                sql += QStringLiteral("KELVO.PKG_KELVO.SET_EMPRESA(%1)").arg(expression(2));
                break;
            case 3:
                sql += QStringLiteral("NULL");
                break;
            default:
                sql += QStringLiteral("DELETE KELVO_PEC.FUZZ WHERE %1").arg(condition(1));
                break;
            }
            // The semicolons inside the block must not split it: it has to reach the server whole,
            // up to END.
            sql += QStringLiteral(";\n");
        }
        return sql + QStringLiteral("END;");
    }

    QString deeplyNested()
    {
        // Nests 500 to 4999 levels, so code that recurses once per level is driven that deep. With
        // a depth of 3 the first form would read "SELECT ((( 1 ))) FROM DUAL".
        const int depth = 500 + below(4500);
        switch (below(3)) {
        case 0:
            return QStringLiteral("SELECT %1 1 %2 FROM DUAL").arg(QString(depth, u'('), QString(depth, u')'));
        case 1:
            return QStringLiteral("SELECT %1 1 %2 FROM DUAL")
                .arg(QStringLiteral("CASE WHEN 1 = 1 THEN ").repeated(depth),
                    QStringLiteral(" END").repeated(depth));
        default:
            return QStringLiteral("SELECT %1'a'%2 FROM DUAL")
                .arg(QStringLiteral("UPPER(").repeated(depth), QString(depth, u')'));
        }
    }

    QString tokenSoup()
    {
        // "--c" brings its own line break, so the words after it still count. A ";" can cut one
        // soup into several statements.
        static const char* const tokens[] = { "SELECT", "FROM", "WHERE", "(", ")", ",", "'x'", "1", "DUAL",
            "KELVO_PEC.FUZZ", "CASE", "END", "BEGIN", ";", "AND", "=", "||", ":P1", "\"Q\"", "OVER", "BY",
            "ORDER", "UNION", "NULL", "IS", "INTO", "VALUES", "SET", "/", "--c\n", "/* c */", "." };
        QStringList words;
        const int count = 1 + below(25);
        for (int i = 0; i < count; ++i)
            words << QString::fromLatin1(tokens[below(int(std::size(tokens)))]);
        return words.join(u' ');
    }

    QRandomGenerator m_random;
};

// The table's rows as SQLite stores them, read beside the dialect.
QString contents(sqlite3* handle)
{
    // Renders each row as its values, each followed by a bar, so two dumps can be compared as
    // text. Reading through the raw handle keeps the check independent of the dialect being
    // tested.
    QString text;
    auto append = [](void* out, int columns, char** values, char**) {
        auto* target = static_cast<QString*>(out);
        // SQLite passes NULL as a null pointer, which has to be replaced before it is converted.
        for (int i = 0; i < columns; ++i)
            *target += QString::fromUtf8(values[i] ? values[i] : "<null>") + u'|';
        *target += u'\n';
        // Any other value would make sqlite3_exec stop after this row.
        return 0;
    };
    // To SQLite the quoted name is one table name with a dot in it, not a table in a schema.
    // Ordering by rowid keeps the dump stable between two readings.
    sqlite3_exec(handle, R"(SELECT * FROM "KELVO_PEC.FUZZ" ORDER BY rowid)", append, &text, nullptr);
    return text;
}

} // namespace

class TestSqlConsoleGenerated : public QObject {
    Q_OBJECT
private slots:
    // Failures are expected and only counted. The test fails when a failed statement leaves the
    // table changed, when an error has code 600, or when the mix is all failures or none.
    void shouldSurviveGeneratedStatementsWithoutChangingDataOnFailure()
    {
        sqlite3* handle = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &handle), SQLITE_OK);
        // Declared before the connection and so destroyed after it, which keeps the handle open
        // for as long as the connection exists.
        const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(handle, sqlite3_close);
        erpdb::createServerObjects(handle);
        auto connection = erpdb::Connection::adopt(handle);
        connection->execute(QStringLiteral(
            "CREATE TABLE KELVO_PEC.FUZZ (ID NUMBER, NOME VARCHAR2(10), VALOR NUMBER(12,2), DATA DATE)"));
        // Puts back twelve known rows. For i = 7 the row is 7, 'n7', 10.5 and 2020-01-07; the
        // padding to two digits keeps the date literal well formed.
        const auto refill = [&] {
            connection->execute(QStringLiteral("DELETE KELVO_PEC.FUZZ"));
            for (int i = 1; i <= 12; ++i)
                connection->execute(
                    QStringLiteral("INSERT INTO KELVO_PEC.FUZZ VALUES (%1, 'n%1', %2, DATE '2020-01-%3')")
                        .arg(i)
                        .arg(i * 1.5)
                        .arg(i, 2, 10, QLatin1Char('0')));
        };

        StatementGenerator generator(20261215);
        QString script;
        // Every seventh statement, from the first on, ends with a slash on a line of its own
        // instead of a semicolon, so the splitter meets both endings.
        for (int i = 0; i < 3000; ++i)
            script += generator.statement() + (i % 7 == 0 ? QStringLiteral("\n/\n") : QStringLiteral(";\n"));

        const QStringList statements = app::splitStatements(script);
        // The count need not be exactly 3000, since token soup may hold semicolons of its own. The
        // lower limit catches a splitter that lets statements run together.
        QVERIFY2(statements.size() >= 2900, qPrintable(QString::number(statements.size())));
        int failed = 0;
        QStringList internalErrors;
        QStringList changedOnFailure;
        for (qsizetype i = 0; i < statements.size(); ++i) {
            if (i % 100 == 0)
                refill();
            // Taken after the refill, so the restored rows are not mistaken for a change made by
            // the statement.
            const QString before = contents(handle);
            try {
                auto statement = connection->prepare(statements[i]);
                // Bound only where the statement names the parameter, as most of the generated
                // text is free to leave it out.
                if (statement->parameterNames().contains(QStringLiteral("P1")))
                    statement->bind(QStringLiteral("P1"), 104.0);
                if (statement->parameterNames().contains(QStringLiteral("P2")))
                    statement->bind(QStringLiteral("P2"), QStringLiteral("texto"));
                statement->execute();
                // Reads to the last row, because an error in computing a later row appears only
                // when that row is fetched.
                if (statement->isQuery())
                    while (statement->next()) { }
            } catch (const backend::ServerError& error) {
                ++failed;
                if (error.code() == 600)
                    internalErrors << error.message() + QStringLiteral(" <- ") + statements[i].left(200);
                // Compared before the rollback below, which could otherwise undo a partial change
                // and hide it.
                if (contents(handle) != before)
                    changedOnFailure << error.message() + QStringLiteral(" <- ") + statements[i].left(200);
            }
            // Ends what the statement left open, after success as well as failure, so the next one
            // does not start inside its transaction.
            if (connection->inTransaction())
                connection->rollback();
        }
        qInfo("%d of %lld generated statements failed", failed, qlonglong(statements.size()));
        // With no failures the error paths would go untested, and with nothing but failures the
        // successful ones would.
        QVERIFY(failed > 0);
        QVERIFY2(failed < statements.size(), "every statement failed: the generator says nothing");
        QVERIFY2(changedOnFailure.isEmpty(), qPrintable(changedOnFailure.mid(0, 5).join(u'\n')));
        QVERIFY2(internalErrors.isEmpty(), qPrintable(internalErrors.mid(0, 10).join(u'\n')));
    }
};

MP_GUILESS_TEST(TestSqlConsoleGenerated)
#include "tst_sql_console_generated.moc"
