// The statements the lookup dialogs write: the comparison of a word search, the lines a search
// and a title click put into the outer statement, and the global search's cut of the caller's
// statement. Whatever text arrives, each value stays one string literal and each name one
// quoted identifier, as the embedded database's tokenizer reads them.

#include "backend/server_error.h"
#include "backend/sql_tokenizer.h"
#include "db/error.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/word_search_statement.h"
#include "test_registry.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;
using backend::SqlToken;

namespace {

// Pieces that random texts are made of: quotes, comment and bind markers, keywords the dialogs
// look for, LIKE wildcards, blanks, line breaks and accented letters.
const QStringList pieces { u"'"_s, u"''"_s, u"\""_s, u"/*"_s, u"*/"_s, u"--"_s, u":WordSearch"_s, u":1"_s,
    u"%"_s, u"_"_s, u" "_s, u"\n"_s, u"\t"_s, u"WHERE"_s, u"where"_s, u"order by"_s, u"ORDER BY"_s, u"("_s,
    u")"_s, u"á"_s, u"Ç"_s, u"\\"_s, u";"_s, u"?"_s, u"$"_s, u"boi"_s, u"Descrição"_s,
    u"/* Clausula WHERE */"_s, u"/* Clausula ORDER BY */"_s, u"ROWID"_s, u"x"_s, u"1"_s };

// bounded excludes its upper limit, so the + 1 lets maximumPieces itself come up, and a count of 0
// gives an empty text. Pieces may repeat and touch, so two single quotes in a row or a keyword
// glued to a letter can occur as well.
QString randomText(QRandomGenerator& random, int maximumPieces = 12)
{
    QString text;
    const int count = random.bounded(maximumPieces + 1);
    for (int index = 0; index < count; ++index)
        text += pieces.at(random.bounded(int(pieces.size())));
    return text;
}

QStringList allComparisons()
{
    return QStringList { u"Contendo"_s, u"Iniciado"_s, u"Finalizado"_s } + lookup::comparisonOperators();
}

// The pattern a comparison searches for with VALUE.
QString expectedLiteralText(const QString& comparison, const QString& value)
{
    // Quotes are not doubled here: the result is compared with a token's text, in which the
    // tokenizer has turned '' back into one quote. For Contendo and d'água it is %d'água%, though
    // the statement holds '%d''água%'.
    const QString v = value.trimmed();
    if (comparison == u"Contendo")
        return u'%' + v + u'%';
    if (comparison == u"Iniciado")
        return v + u'%';
    if (comparison == u"Finalizado")
        return u'%' + v;
    return v;
}

} // namespace

// Calls the statement writers directly, with no dialog or database. The table-driven slots pin the
// exact text for chosen input; the random one checks what must hold for whatever input.
class TestLookupStatements : public QObject {
    Q_OBJECT

private slots:
    void shouldWriteTheComparisonPart_data()
    {
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("part");
        QTest::newRow("containing") << u"Contendo"_s << u"boi"_s << u"LIKE '%boi%' "_s;
        QTest::newRow("starting") << u"Iniciado"_s << u"BOI"_s << u"LIKE 'BOI%' "_s;
        QTest::newRow("ending") << u"Finalizado"_s << u"boi"_s << u"LIKE '%boi' "_s;
        QTest::newRow("equal") << u"="_s << u"12"_s << u"= '12' "_s;
        QTest::newRow("different") << u"<>"_s << u"12"_s << u"<> '12' "_s;
        QTest::newRow("less or equal") << u"<="_s << u"B"_s << u"<= 'B' "_s;
        QTest::newRow("greater") << u">"_s << u"B"_s << u"> 'B' "_s;
        QTest::newRow("trimmed at both ends") << u"Iniciado"_s << u"  boi \t"_s << u"LIKE 'boi%' "_s;
        QTest::newRow("single quote doubled") << u"Contendo"_s << u"d'água"_s << u"LIKE '%d''água%' "_s;
        // Two typed quotes become four when doubled, and the pair around the literal makes six.
        QTest::newRow("only quotes") << u"="_s << u"''"_s << u"= '''''' "_s;
        QTest::newRow("wildcards keep their meaning") << u"Iniciado"_s << u"10%_x"_s << u"LIKE '10%_x%' "_s;
        QTest::newRow("comment markers stay text") << u"="_s << u"*/ -- /*"_s << u"= '*/ -- /*' "_s;
        QTest::newRow("bind-like word stays text") << u"="_s << u":WordSearch"_s << u"= ':WordSearch' "_s;
        QTest::newRow("empty word") << u"Contendo"_s << QString() << u"LIKE '%%' "_s;
    }

    void shouldWriteTheComparisonPart()
    {
        QFETCH(QString, operador);
        QFETCH(QString, valor);
        QFETCH(QString, part);
        QCOMPARE(TF_PesquisaGlobal5::Predicado(operador, valor), part);
    }

    void shouldRefuseAComparisonItDoesNotKnow_data()
    {
        QTest::addColumn<QString>("operador");
        // The operator is written outside the quotes, so a text that is not in the list, differs
        // in case or is empty must raise db::Error instead of reaching the statement.
        QTest::newRow("none chosen") << QString();
        QTest::newRow("SQL in place of a comparison") << u"= 1 OR 1 ="_s;
        QTest::newRow("another case") << u"contendo"_s;
    }

    void shouldRefuseAComparisonItDoesNotKnow()
    {
        QFETCH(QString, operador);
        QVERIFY_THROWS_EXCEPTION(db::Error, TF_PesquisaGlobal5::Predicado(operador, u"boi"_s));
    }

    void shouldCutTheStatementAtItsKeywords_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("sorted");
        // With no keyword to cut at, the order is appended to the whole text and the caller's line
        // break stays before it.
        QTest::newRow("neither keyword")
            << u"SELECT A FROM T\n"_s << u"A"_s << u"SELECT A FROM T\n order by \"A\" ASC /* ORDER ASC */"_s;
        // The condition, with its :X parameter, is kept; the keyword is written anew in lower case
        // with its own leading blank, hence two blanks, and the closing line break goes.
        QTest::newRow("where only") << u"SELECT A FROM T WHERE A > :X\n"_s << u"A"_s
                                    << u"SELECT A FROM T  where A > :X order by \"A\" ASC /* ORDER ASC */"_s;
        // The caller's ORDER BY B is replaced, not extended: what followed the keyword is gone.
        QTest::newRow("order by only") << u"SELECT A, B FROM T ORDER BY B\n"_s << u"A"_s
                                       << u"SELECT A, B FROM T  order by \"A\" ASC /* ORDER ASC */"_s;
        // Keywords are found in any case and across lines; the line break before Order By goes
        // with the cut.
        QTest::newRow("both") << u"SELECT A FROM T\nWhere A > 1\nOrder By B\n"_s << u"A"_s
                              << u"SELECT A FROM T\n where A > 1 order by \"A\" ASC /* ORDER ASC */"_s;
        // No direction is passed in, so the last one has to be found in the statement itself: an
        // earlier ASC on the same column gives DESC, and the next row leads back.
        QTest::newRow("ascending turns descending")
            << u"SELECT A FROM T order by \"A\" ASC /* ORDER ASC */\n"_s << u"A"_s
            << u"SELECT A FROM T  order by \"A\" DESC /* ORDER DESC */"_s;
        QTest::newRow("descending turns ascending")
            << u"SELECT A FROM T order by \"A\" DESC /* ORDER DESC */\n"_s << u"A"_s
            << u"SELECT A FROM T  order by \"A\" ASC /* ORDER ASC */"_s;
        QTest::newRow("another column starts ascending")
            << u"SELECT A, B FROM T order by \"A\" ASC /* ORDER ASC */\n"_s << u"B"_s
            << u"SELECT A, B FROM T  order by \"B\" ASC /* ORDER ASC */"_s;
        // An order on the same column without the ORDER ASC or ORDER DESC remark is not turned
        // round: the result has no order by at all.
        QTest::newRow("own order on the column dropped")
            << u"SELECT A FROM T ORDER BY \"A\"\n"_s << u"A"_s << u"SELECT A FROM T "_s;
        // The cut looks for text, not syntax, so it takes the where inside the brackets; the order
        // still lands after X, outside them.
        QTest::newRow("where inside a sub-query")
            << u"SELECT * FROM (SELECT A FROM T WHERE A > 1) X\n"_s << u"A"_s
            << u"SELECT * FROM (SELECT A FROM T  where A > 1) X order by \"A\" ASC /* ORDER ASC */"_s;
        QTest::newRow("where inside a column name")
            << u"SELECT NOWHERE_A FROM T\n"_s << u"A"_s
            << u"SELECT NO where A FROM T order by \"A\" ASC /* ORDER ASC */"_s;
        QTest::newRow("order by before where")
            << u"SELECT A FROM T ORDER BY (SELECT 1 FROM U WHERE 1 = 1)\n"_s << u"A"_s
            << u"SELECT A FROM T ORDER BY (SELECT 1 FROM U  order by \"A\" ASC /* ORDER ASC */"_s;
        // A where with no condition after it is left out, so the order follows the table name
        // directly.
        QTest::newRow("where as the last word") << u"SELECT A FROM T WHERE\n"_s << u"A"_s
                                                << u"SELECT A FROM T  order by \"A\" ASC /* ORDER ASC */"_s;
        QTest::newRow("order by as the last words")
            << u"SELECT A FROM T order by\n"_s << u"A"_s
            << u"SELECT A FROM T  order by \"A\" ASC /* ORDER ASC */"_s;
        QTest::newRow("empty statement") << QString() << u"A"_s << u" order by \"A\" ASC /* ORDER ASC */"_s;
        // The field A"B is written as "A""B", the same spelling the caller's alias has.
        QTest::newRow("quote in the field name")
            << u"SELECT 1 AS \"A\"\"B\" FROM T\n"_s << u"A\"B"_s
            << u"SELECT 1 AS \"A\"\"B\" FROM T\n order by \"A\"\"B\" ASC "
               u"/* ORDER ASC */"_s;
    }

    void shouldCutTheStatementAtItsKeywords()
    {
        QFETCH(QString, statement);
        QFETCH(QString, field);
        QFETCH(QString, sorted);
        QCOMPARE(lookup::statementSortedBy(statement, field), sorted);
    }

    void shouldWriteTheSearchAndOrderLinesBetweenTheMarkers()
    {
        QStringList lines = lookup::outerStatement(u"SELECT 1 AS \"Descrição\" FROM DUAL"_s);
        lookup::setWhereLine(lines, u"WHERE \"Descrição\" = '1' "_s);
        lookup::setOrderByLine(lines, lookup::orderByLine(u"Descrição"_s));
        // Writing both lines again must replace the first pair, so '2' stands where '1' did and
        // the list keeps seven entries. The repeated order line is the same text, with no change
        // of direction.
        lookup::setWhereLine(lines, u"WHERE \"Descrição\" = '2' "_s);
        lookup::setOrderByLine(lines, lookup::orderByLine(u"Descrição"_s));

        const QStringList expected { u"SELECT * FROM ("_s, u"SELECT 1 AS \"Descrição\" FROM DUAL"_s, u")"_s,
            u"/* Clausula WHERE */"_s, u"WHERE \"Descrição\" = '2' "_s, u"/* Clausula ORDER BY */"_s,
            u"ORDER BY \"Descrição\""_s };
        QCOMPARE(lines, expected);
    }

    // A bounded fuzz run with a fixed seed: arbitrary words, names and statements through every
    // writer, each result read back by the embedded database's tokenizer.
    void shouldKeepEveryTypedValueOneLiteral()
    {
        // The fixed seed makes each run draw the same texts, so a failing round can be repeated.
        QRandomGenerator random(20261215);
        const QStringList comparisons = allComparisons();
        const lookup::LetterCase cases[]
            = { lookup::LetterCase::Upper, lookup::LetterCase::Lower, lookup::LetterCase::AsTyped };
        QStringList lines = lookup::outerStatement(randomText(random));
        const QStringList callersLines = lines.mid(0, 3);
        for (int round = 0; round < 3000; ++round) {
            const QString word = randomText(random);
            // The leading letter keeps the column name from being empty.
            const QString column = u'c' + randomText(random, 4);
            const QString comparison = comparisons.at(random.bounded(int(comparisons.size())));
            const lookup::LetterCase option = cases[random.bounded(3)];
            const QString value = lookup::caseValue(word, option);
            const QString whereLine = u"WHERE "_s + lookup::columnExpression(column, option) + u' '
                + TF_PesquisaGlobal5::Predicado(comparison, value);

            std::vector<SqlToken> tokens;
            try {
                tokens = backend::tokenizeSql(whereLine);
            } catch (const backend::ServerError& error) {
                // Turned into a failure that prints the line, since the exception alone would not
                // show which random text caused it.
                QFAIL(qPrintable(u"%1 in: %2"_s.arg(error.message(), whereLine)));
            }
            int literals = 0;
            for (const SqlToken& token : tokens) {
                // Words and names may hold :1 or :WordSearch; a Bind token would mean that one of
                // them had ended up outside its quotes.
                QVERIFY2(token.kind != SqlToken::Kind::Bind, qPrintable(whereLine));
                if (token.kind == SqlToken::Kind::String) {
                    ++literals;
                    QCOMPARE(token.text, expectedLiteralText(comparison, value));
                }
                if (token.kind == SqlToken::Kind::Quoted)
                    QCOMPARE(token.text, column);
            }
            // Exactly one literal also means that tokens is not empty, which back() on the next
            // line relies on; with that literal last, nothing of the word can trail behind it.
            QVERIFY2(literals == 1, qPrintable(whereLine));
            QCOMPARE(tokens.back().kind, SqlToken::Kind::String);

            // The lines around the caller's statement stay in their places.
            if (random.bounded(2) == 0)
                lookup::setWhereLine(lines, whereLine);
            else
                lookup::setOrderByLine(lines, lookup::orderByLine(column));
            QCOMPARE(lines.mid(0, 3), callersLines);
            QCOMPARE(lines.count(lookup::whereMarker()), 1);
            const qsizetype where = lines.indexOf(lookup::whereMarker());
            const qsizetype orderBy = lines.lastIndexOf(lookup::orderByMarker());
            QCOMPARE(where, 3);
            // After the caller's three lines the where marker is at 3. The order marker is at 4,
            // or at 5 once a where line has been set, and at most one line follows it.
            QVERIFY(orderBy == 4 || orderBy == 5);
            QVERIFY(lines.size() - orderBy <= 2);
            // Reading starts at entry 3 because the caller's random text before it need not be
            // well formed.
            QVERIFY_THROWS_NO_EXCEPTION(backend::tokenizeSql(lines.mid(3).join(u'\n')));

            // The global search's cut reads only inside the text.
            const QString statement = randomText(random, 16) + u'\n';
            const QString field = randomText(random, 4);
            const QString sorted = lookup::statementSortedBy(statement, field);
            // The exact result is predicted only where neither keyword occurs, and a piece such as
            // the Clausula WHERE marker counts as one. For the other texts the call just has to
            // return.
            const bool keywords = statement.contains(u"where", Qt::CaseInsensitive)
                || statement.contains(u"order by", Qt::CaseInsensitive);
            if (!keywords)
                QCOMPARE(sorted,
                    statement + u" order by "_s + backend::quoteIdentifier(field)
                        + u" ASC /* ORDER ASC */"_s);
        }
    }
};

MP_TEST(TestLookupStatements)
#include "tst_lookup_statements.moc"
