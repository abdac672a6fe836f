/*
 * Sends SQL in the server's dialect to an in-memory SQLite database and checks that results,
 * column names, error codes and messages are those of the server. Most tests are tables of
 * statements, and each row gets a MemoryDatabase of its own, so no row sees another's writes.
 * createRows() gives them a small company table, while createOrder() gives the full ERP schema
 * with one order for the cases that depend on declared types. Some tests use SqlTranslator alone,
 * to show that a statement is refused or read before any database is involved.
 */
#include "erpdb_fixture.h"

#include "erpdb/erp_schema.h"
#include "erpdb/sql_translator.h"
#include "test_locale.h"
#include "test_registry.h"

using namespace erpdbtest;

namespace {

// A few rows that the dialect's cases read: a company table under a schema, with a number
// stored as a real, an accented name, nulls and two groups.
void createRows(MemoryDatabase& db)
{
    // The expected sums rest on these rows: valor is 10 + 30 = 40 in group A and 5 in group B, 45
    // in all over three values, with a null in company 4.
    db.run(QStringLiteral("create table kelvo_fis.empresa(codigo_empresa number, razao_social varchar2(60), "
                          "grupo varchar2(1), valor number(12,2), data date)"));
    db.run(QStringLiteral(
        "insert into kelvo_fis.empresa values (1.0, 'São Paulo Ltda', 'A', 10, DATE '2024-03-01')"));
    db.run(QStringLiteral(
        "insert into kelvo_fis.empresa values (2, 'Frigorífico Sul', 'A', 30, DATE '2024-03-05')"));
    db.run(QStringLiteral("insert into kelvo_fis.empresa values (3, 'Norte', 'B', 5, null)"));
    db.run(QStringLiteral("insert into kelvo_fis.empresa values (4, null, 'B', null, DATE '2024-02-29')"));
}

// The ERP's schema, whose declared types the dialect follows, with one purchase order.
void createOrder(MemoryDatabase& db)
{
    erpdb::createErpSchema(db.handle());
    // The columns not listed stay null. The nvl cases need that of data_compra and
    // codigo_assessor.
    db.run(QStringLiteral("insert into kelvo_pec.ordem_compra_gado (id_ordem_compra_gado, data_abate) "
                          "values (7, DATE '2024-03-05')"));
}

// COUNT copies of TERM joined by OPERATOR.
QString terms(const QString& term, const QString& op, int count)
{
    // COUNT terms are joined by one operator fewer, so 1001 terms hold 1000 operators.
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << term;
    return list.join(op);
}

} // namespace

class TestDialect : public QObject {
    Q_OBJECT
private slots:
    // With the locale pinned, results that follow the machine's settings show up the same way
    // everywhere.
    void initTestCase() { testsupport::pinBrazilianLocale(); }

    void shouldEvaluateTheServersConstructs_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // The literals hold accented letters in UTF-8, so they are converted explicitly. Expected
        // values are text, whatever type the query returns, because the test compares the output
        // of text().
        auto row = [](const char* name, const char* sql, const char* expected) {
            QTest::newRow(name) << QString::fromUtf8(sql) << QString::fromUtf8(expected);
        };
        row("schema-qualified name in small letters", "select count(*) from kelvo_fis.empresa", "4");
        row("schema-qualified name in mixed case", "select count(*) from KELVO_FIS.Empresa e", "4");
        row("schema, table and column",
            "select kelvo_fis.empresa.razao_social from kelvo_fis.empresa where "
            "kelvo_fis.empresa.codigo_empresa = 3",
            "Norte");
        row("dual", "select dummy from dual", "X");
        row("decode matches a value", "select decode(2, 1, 'um', 2, 'dois', 'outro') from dual", "dois");
        row("decode falls to its default", "select decode(9, 1, 'um', 'outro') from dual", "outro");
        // "<null>" is how text() writes a null, which keeps it apart from any text a query here
        // returns.
        row("decode without default gives null", "select decode(9, 1, 'um') from dual", "<null>");
        // Unlike the = operator, decode treats two nulls as equal.
        row("decode matches null with null", "select decode(null, null, 'nulo', 'outro') from dual", "nulo");
        // Company 1 is stored as 1.0 and must still match the whole number 1.
        row("decode compares a real with a whole number",
            "select decode(codigo_empresa, 1, 'um', 'outro') from kelvo_fis.empresa where grupo = 'A' and "
            "valor = 10",
            "um");
        // The first two arguments are equal, so decode returns the row's own code and the filter
        // compares each code with itself: all 4 rows pass.
        row("decode zero lets every row through",
            "select count(*) from kelvo_fis.empresa where codigo_empresa = decode(0, 0, codigo_empresa, 0)",
            "4");
        row("nvl", "select nvl(valor, -1) from kelvo_fis.empresa where codigo_empresa = 4", "-1");
        row("empty text is null", "select nvl('', 'vazio') from dual", "vazio");
        row("case", "select case when 1 > 2 then 'a' when 2 > 1 then 'b' else 'c' end from dual", "b");
        row("round halves away from zero", "select round(2.5) from dual", "3");
        row("round negative halves away from zero", "select round(-2.5) from dual", "-3");
        // The nearest double to 1.005 lies slightly below it, so rounding the binary value would
        // give 1. The expected 1.01 needs rounding of the decimal digits.
        row("round with digits", "select round(1.005, 2) from dual", "1.01");
        // Negative digits round to the left of the decimal point: 12.5 hundreds become 13.
        row("round to hundreds", "select round(1250, -2) from dual", "1300");
        row("substr", "select substr('abcdef', 2, 3) from dual", "bcd");
        row("substr from the end", "select substr('abcdef', -2) from dual", "ef");
        // Position zero counts as position one. SQLite's own substr would spend one of the two
        // characters on the place before the text and return only 'a'.
        row("substr from position zero", "select substr('abcdef', 0, 2) from dual", "ab");
        // The stored 1.0 has to be written as '1' before it is padded; '1.0' would be cut to '1.'.
        row("lpad of a number stored as real",
            "select lpad(codigo_empresa, 2, '0') from kelvo_fis.empresa where valor = 10", "01");
        // Text longer than the width keeps its left end.
        row("lpad cuts longer text", "select lpad(12345, 2, '0') from dual", "12");
        row("trim", "select '[' || trim('  a b  ') || ']' from dual", "[a b]");
        row("trim of blanks only is null", "select nvl(trim('   '), 'nulo') from dual", "nulo");
        row("to_char of a date",
            "select to_char(data, 'DD/MM/YYYY') from kelvo_fis.empresa where codigo_empresa = 2",
            "05/03/2024");
        row("to_char of a date and time",
            "select to_char(DATE '2024-03-05' + 0.5, 'DD/MM/YYYY HH24:MI') from dual", "05/03/2024 12:00");
        // SQLite's built-in upper and lower change ASCII letters only, so the accented letters
        // need a conversion of their own.
        row("upper with accents",
            "select upper(razao_social) from kelvo_fis.empresa where codigo_empresa = 1", "SÃO PAULO LTDA");
        row("lower with accents", "select lower('FRIGORÍFICO ÇÃO') from dual", "frigorífico ção");
        // In SQLite a null on either side of || makes the whole result null.
        row("concatenation treats null as empty", "select 'a' || null || 'b' from dual", "ab");
        row("concatenation writes whole reals without decimals",
            "select codigo_empresa || ' - ' || razao_social from kelvo_fis.empresa where valor = 10",
            "1 - São Paulo Ltda");
        // The product is worked out first: 2 * 3 = 6, then 'x6'.
        row("concatenation binds looser than multiplication", "select 'x' || 2 * 3 from dual", "x6");
        // On one level with + and read from the left, this is (1 + 2) || 'a' = '3a'. SQLite binds
        // || tighter, which would make it 1 + '2a' = 3.
        row("concatenation binds like addition, from the left", "select 1 + 2 || 'a' from dual", "3a");
        // SQLite's LIKE ignores the case of ASCII letters by default, which would give 1 here.
        row("like tells capitals apart", "select count(*) from dual where 'Abc' like 'a%'", "0");
        row("like matches the same case", "select count(*) from dual where 'Abc' like 'A%'", "1");
        // SQLite divides two whole numbers without a fraction, which would give 3.
        row("division never truncates", "select 7 / 2 from dual", "3.5");
        // The null value of company 4 is left out of both the sum and the count: 45 / 3 = 15.
        row("division of whole columns", "select sum(valor) / count(valor) from kelvo_fis.empresa", "15");
        // 6 / 4 is 1.5, times 2 is 3, plus 1 is 4. A truncated quotient would give 3.
        row("division inside an expression", "select 1 + 6 / 4 * 2 from dual", "4");
        // 2024 is a leap year: one day to 29 February and five more to 5 March.
        row("date minus date in days", "select DATE '2024-03-05' - DATE '2024-02-28' from dual", "6");
        row("date plus days", "select to_char(DATE '2024-02-28' + 2, 'DD/MM/YYYY') from dual", "01/03/2024");
        row("window sum by partition",
            "select s from (select codigo_empresa c, sum(valor) over (partition by grupo) s from "
            "kelvo_fis.empresa) "
            "where c = 2",
            "40");
        // The inner sums are 40 and 5 per group. The outer sum runs over these grouped rows and
        // gives 45 in both of them.
        row("window sum over grouped sums",
            "select sum(sum(valor)) over () from kelvo_fis.empresa group by grupo order by grupo", "45");
        row("row_number",
            "select max(n) from (select row_number() over (order by codigo_empresa) n from "
            "kelvo_fis.empresa)",
            "4");
        row("union removes duplicates", "select count(*) from (select 1 from dual union select 1 from dual)",
            "1");
        row("union all keeps duplicates",
            "select count(*) from (select 1 from dual union all select 1 from dual)", "2");
        // scalar() returns the first row. With nulls last going up, they come first going down, so
        // company 4 leads. SQLite by itself takes nulls as the smallest values and would put them
        // at the end here.
        row("nulls sort last going up",
            "select nvl(razao_social, 'nulo') from kelvo_fis.empresa order by razao_social desc", "nulo");
        row("literal holding a schema name is left alone", "select 'kelvo_fis.empresa' from dual",
            "kelvo_fis.empresa");
        // The semicolon within the literal must not end the statement either.
        row("literal holding a routine name is left alone",
            "select 'KELVO.PKG_KELVO.GET_EMPRESA' || ';' from dual", "KELVO.PKG_KELVO.GET_EMPRESA;");
        // A line comment ends at the line break, so the FROM that follows it still belongs to the
        // statement.
        row("comments holding names are left alone",
            "select /* kelvo.pkg_kelvo.get_empresa */ 1 -- kelvo_fis.empresa\n from dual", "1");
        row("quoted alias with accents", "select 'x' \"Razão\" from dual", "x");
        row("user-visible aliases in subqueries",
            "select nome from (select razao_social nome from kelvo_fis.empresa where codigo_empresa = 3)",
            "Norte");
        // The fraction 0.75 stands for 18:00 and is dropped, leaving midnight of the same day.
        row("trunc of a date",
            "select to_char(trunc(DATE '2024-03-05' + 0.75), 'DD/MM/YYYY HH24:MI') from dual",
            "05/03/2024 00:00");
        // FM drops the padding, G is the group separator and D the decimal one. The expected text
        // has a comma and a point even though the Brazilian locale is pinned.
        row("to_char of a number with a model", "select to_char(1234.5, 'FM999G990D00') from dual",
            "1,234.50");
        row("mod", "select mod(7, 3) from dual", "1");
        row("union ordered by position",
            "select u from (select razao_social u, 1 ordem from kelvo_fis.empresa "
            "union select '<Todos>', 0 from dual order by 2, 1)",
            "<Todos>");
        row("exists",
            "select count(*) from dual where exists (select 1 from kelvo_fis.empresa where grupo = 'B')",
            "1");
        row("in a subquery",
            "select count(*) from kelvo_fis.empresa where codigo_empresa in (select codigo_empresa from "
            "kelvo_fis.empresa where grupo = 'A')",
            "2");
        // 0.99999 of a day reaches 23:59:59 on 4 March. Of the three dates, 1 March falls within
        // the period while 29 February and 5 March do not.
        row("period filter to the end of the day",
            "select count(*) from kelvo_fis.empresa where data between DATE '2024-03-01' and DATE "
            "'2024-03-04' + "
            "0.99999",
            "1");
        // LIKE and NOT LIKE on a null name are both unknown, so company 4 drops out as well as
        // 'Norte', leaving 2.
        row("not like and is not null",
            "select count(*) from kelvo_fis.empresa where razao_social not like 'N%' and razao_social is not "
            "null",
            "2");
        // The companies with a value have codes 1, 2 and 3: 45 / 6 = 7.5, times 100 is 750.
        // Division without a fraction would give 700.
        row("rounded average of a division of sums",
            "select round(sum(valor) / sum(codigo_empresa) * 100, 1) from "
            "kelvo_fis.empresa where valor is not null",
            "750");
        row("text of a bound period",
            "select to_char(DATE '2024-03-01', 'DD/MM/YYYY') || ' a ' || "
            "to_char(DATE '2024-03-31', 'DD/MM/YYYY') from dual",
            "01/03/2024 a 31/03/2024");
        row("case inside a concatenation", "select 'x' || case when 1 = 1 then 'y' end || 'z' from dual",
            "xyz");
        // The divisor runs up to END, so the whole CASE has to be taken as one operand: 10 / 4 =
        // 2.5.
        row("division by a case", "select 10 / case when 1 = 1 then 4 end from dual", "2.5");
        // SQLite's max() with a single argument is an aggregate and would fold the four companies
        // into one row. The same holds for min() in the next case.
        row("greatest of one argument is a row function",
            "select count(*) from (select greatest(codigo_empresa) g from kelvo_fis.empresa)", "4");
        row("least of one argument is a row function",
            "select count(*) from (select least(valor) l from kelvo_fis.empresa)", "4");
        // The first argument is a number, so '9' is read as one and 10 is greater. Compared as
        // texts, '9' would win.
        row("greatest compares in the type of its first argument", "select greatest(10, '9') from dual",
            "10");
        row("least compares text as text", "select least('b', 'a', 'c') from dual", "a");
        // The first result, m.codigo, is text, so the default 104.0 has to become '104'. Written
        // as '104.0' it would match nothing.
        row("decode gives a number in the type of a text first result",
            "select count(*) from (select '104' codigo from dual) m "
            "where m.codigo = decode(104.0, 0, m.codigo, 104.0)",
            "1");
        // A name that merely begins with ROWNUM must not be refused as ROWNUM is.
        row("rownumber is an ordinary name", "select rownumber from (select 1 rownumber from dual)", "1");
        // Folding to capitals has to include accented letters, or the two spellings would be
        // different names.
        row("bare name with accents resolves in capitals", "select ação from (select 1 AÇÃO from dual)", "1");
        // No code equals another code plus 10, so the right side is empty for all rows and the
        // left join still keeps the 4 companies.
        row("left join",
            "select count(*) from kelvo_fis.empresa a left join kelvo_fis.empresa b on b.codigo_empresa = "
            "a.codigo_empresa + 10",
            "4");
    }

    void shouldEvaluateTheServersConstructs()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        MemoryDatabase db;
        createRows(db);
        QVERIFY_SERVER(QCOMPARE(text(db.scalar(sql)), expected));
    }

    void shouldNameColumnsAsTheServerDoes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        // Unquoted aliases are reported in capitals however they were written; quoted ones, as in
        // the next case, keep their spelling.
        QTest::newRow("unquoted alias in capitals")
            << QStringLiteral("select RAZAO_SOCIAL nome, codigo_empresa as Codigo from kelvo_fis.empresa")
            << QStringList { QStringLiteral("NOME"), QStringLiteral("CODIGO") };
        QTest::newRow("quoted alias as written")
            << QStringLiteral("select SYSDATE \"Data\", 1 \"Código\" from DUAL")
            << QStringList { QStringLiteral("Data"), QStringLiteral("Código") };
        // Without an alias, a column loses its table prefix and an expression is named by its own
        // text in capitals.
        QTest::newRow("columns and expressions without alias") << QStringLiteral(
            "select e.razao_social, count(*), sysdate from kelvo_fis.empresa e group by e.razao_social")
                                                               << QStringList { QStringLiteral(
                                                                                    "RAZAO_SOCIAL"),
                                                                      QStringLiteral("COUNT(*)"),
                                                                      QStringLiteral("SYSDATE") };
        // The table was created with names in small letters, yet the star has to report them in
        // capitals.
        QTest::newRow("star over a table declared in small letters")
            << QStringLiteral("select * from kelvo_fis.empresa")
            << QStringList { QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                   QStringLiteral("GRUPO"), QStringLiteral("VALOR"), QStringLiteral("DATA") };
        // The quoted name in the ORDER BY must find the column that the subquery selects in small
        // letters, and the comments before it must not get in the way.
        QTest::newRow("star over a subquery keeps quoted aliases")
            << QStringLiteral(
                   "SELECT * FROM (\nselect sysdate \"Data\", razao_social from kelvo_fis.empresa\n)\n"
                   "/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"RAZAO_SOCIAL\"")
            << QStringList { QStringLiteral("Data"), QStringLiteral("RAZAO_SOCIAL") };
        QTest::newRow("bare alias with accents in capitals") << QStringLiteral(
            "select ação from (select 1 ação from dual)") << QStringList { QStringLiteral("AÇÃO") };
        QTest::newRow("routine under an alias")
            << QStringLiteral("select KELVO.PKG_KELVO.Get_Empresa EMPRESA from dual")
            << QStringList { QStringLiteral("EMPRESA") };
    }

    void shouldNameColumnsAsTheServerDoes()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        MemoryDatabase db;
        createRows(db);
        QStringList actual;
        // The names are known once the statement is prepared, so it is not executed.
        QVERIFY_SERVER({
            auto statement = db.connection->prepare(sql);
            for (int i = 0; i < statement->columnCount(); ++i)
                actual << statement->columnName(i);
        });
        QCOMPARE(actual, names);
    }

    void shouldRefuseWhatItDoesNotUnderstand_data()
    {
        // The code is the number that follows ORA- on the server, without leading zeros: 942
        // stands for ORA-00942.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("outer join operator")
            << QStringLiteral("select 1 from kelvo_fis.empresa a, dual d where a.grupo = d.dummy(+)") << 900
            << QStringLiteral(
                   "invalid SQL statement: the outer join operator (+) (use LEFT JOIN) is not supported");
        QTest::newRow("rownum")
            << QStringLiteral("select 1 from dual where rownum = 1") << 900
            << QStringLiteral("invalid SQL statement: ROWNUM (use ROW_NUMBER() OVER (...)) is not supported");
        QTest::newRow("missing table") << QStringLiteral("select 1 from kelvo_pec.nao_existe") << 942
                                       << QStringLiteral("table or view does not exist");
        QTest::newRow("missing column") << QStringLiteral("select nao_existe from dual") << 904
                                        << QStringLiteral("\"NAO_EXISTE\": invalid identifier");
        QTest::newRow("missing function") << QStringLiteral("select sem_funcao(1) from dual") << 904
                                          << QStringLiteral("\"SEM_FUNCAO\": invalid identifier");
        QTest::newRow("division by zero")
            << QStringLiteral("select 1 / 0 from dual") << 1476 << QStringLiteral("divisor is equal to zero");
        // A semicolon may close a statement, but no second one may follow it.
        QTest::newRow("two statements") << QStringLiteral("select 1 from dual; select 2 from dual") << 911
                                        << QStringLiteral("invalid character");
        QTest::newRow("unterminated literal") << QStringLiteral("select 'abc from dual") << 1756
                                              << QStringLiteral("quoted string not properly terminated");
        // SQLite can take an unknown name in double quotes for a text literal, and the query would
        // then return the name instead of failing.
        QTest::newRow("unknown quoted name") << QStringLiteral("select \"NAO_EXISTE\" from dual") << 904
                                             << QStringLiteral("\"NAO_EXISTE\": invalid identifier");
        QTest::newRow("unknown name under a schema")
            << QStringLiteral("select kelvo.nao_existe from dual") << 904
            << QStringLiteral("\"KELVO\".\"NAO_EXISTE\": invalid identifier");
        // Taken for a literal, the name would never be null and the filter would quietly count all
        // 4 rows.
        QTest::newRow("unknown quoted name in a filter")
            << QStringLiteral("select count(*) from kelvo_fis.empresa where \"RAZAO_SOCIALX\" is not null")
            << 904 << QStringLiteral("\"RAZAO_SOCIALX\": invalid identifier");
        // The searched value 1 is a number, so 'a' has to be read as one for the comparison and
        // cannot be.
        QTest::newRow("decode search that is not a number") << QStringLiteral(
            "select decode(1, 'a', 2) from dual") << 1722 << QStringLiteral("invalid number");
        QTest::newRow("subquery with too many columns")
            << QStringLiteral("select 1 from dual where 1 in (select 1, 2 from dual)") << 913
            << QStringLiteral("too many values");
        // The table has five columns and the statement gives six values.
        QTest::newRow("insert with too many values")
            << QStringLiteral("insert into kelvo_fis.empresa values (5, 'x', 'A', 1, null, 0)") << 913
            << QStringLiteral("too many values");
        QTest::newRow("insert with too few values")
            << QStringLiteral("insert into kelvo_fis.empresa values (5, 'x')") << 947
            << QStringLiteral("not enough values");
        // The column list sets the limit here: two values for one listed column, although the
        // table has room for more.
        QTest::newRow("insert with more values than listed columns")
            << QStringLiteral("insert into kelvo_fis.empresa (codigo_empresa) values (5, 'x')") << 913
            << QStringLiteral("too many values");
        QTest::newRow("order by a position past the select list")
            << QStringLiteral("select codigo_empresa from kelvo_fis.empresa order by 2") << 1785
            << QStringLiteral("ORDER BY item must be the number of a SELECT-list expression");
        // The name was written in small letters and the message gives it in capitals, like any
        // unquoted name.
        QTest::newRow("rollback to an unknown savepoint")
            << QStringLiteral("rollback to nada") << 1086
            << QStringLiteral("savepoint 'NADA' never established in this session or is invalid");
        // The NUL character is joined in as a QChar, in the middle of the text, so the statement
        // must be refused and not read as ending there.
        QTest::newRow("nul inside a literal")
            << QString(QStringLiteral("select 'a") + QChar(0) + QStringLiteral("b' from dual")) << 911
            << QStringLiteral("invalid character");
        // Nesting in parentheses, CASE or calls is counted and stops past 100 levels with an
        // ordinary error, so input thousands of levels deep does not have to be followed to its
        // end.
        const QString tooDeep = QStringLiteral("invalid SQL statement: nested more than 100 levels deep");
        QTest::newRow("5000 nested parentheses")
            << QStringLiteral("select %1 1 %2 from dual").arg(QString(5000, u'('), QString(5000, u')')) << 900
            << tooDeep;
        QTest::newRow("5000 nested case") << QStringLiteral("select %1 1 %2 from dual")
                                                 .arg(QStringLiteral("case when 1 = 1 then ").repeated(5000),
                                                     QStringLiteral(" end").repeated(5000))
                                          << 900 << tooDeep;
        QTest::newRow("3000 nested calls")
            << QStringLiteral("select %1'a'%2 from dual")
                   .arg(QStringLiteral("upper(").repeated(3000), QString(3000, u')'))
            << 900 << tooDeep;
        // 90 levels stay below the limit of 100, so the earlier message does not apply. The
        // expression is still too deep for SQLite, which is reported with a message of its own.
        QTest::newRow("expression deeper than sqlite parses")
            << QStringLiteral("select %1'a'%2 from dual")
                   .arg(QStringLiteral("upper(").repeated(90), QString(90, u')'))
            << 900 << QStringLiteral("invalid SQL statement: expression nested too deeply");
        // The comma comes while the CASE is still open. It must not be taken for the end of nvl's
        // first argument, so END is what is missing.
        QTest::newRow("case that runs past the first argument of nvl")
            << QStringLiteral("select nvl(case when 1 = 1 then 1, 2 end, 'x') from dual") << 905
            << QStringLiteral("missing keyword");
        // A procedure returns no value and so is unknown to a query. The message quotes the dotted
        // name as a whole, unlike the one for an unknown name under a schema, which quotes its
        // parts separately.
        QTest::newRow("procedure in a query")
            << QStringLiteral("select kelvo.set_nls_parameters from dual") << 904
            << QStringLiteral("\"KELVO.SET_NLS_PARAMETERS\": invalid identifier");
    }

    void shouldRefuseWhatItDoesNotUnderstand()
    {
        QFETCH(QString, sql);
        QFETCH(int, code);
        QFETCH(QString, message);
        MemoryDatabase db;
        createRows(db);
        QCOMPARE_SERVER_ERROR(db.scalar(sql), code, message);
    }

    void shouldRefuseAChainDeeperThanSqliteBeforeRunningIt_data()
    {
        QTest::addColumn<QString>("expression");
        // Operators of equal rank nest from the left, one level per operator, and SQLite's default
        // limit for the depth of an expression is 1000. One term fewer still runs, as the sum of
        // 1000 terms in the next test shows.
        QTest::newRow("sum of 1001 terms") << terms(QStringLiteral("1"), QStringLiteral("+"), 1001);
        QTest::newRow("sum of 5000 terms") << terms(QStringLiteral("1"), QStringLiteral("+"), 5000);
        QTest::newRow("product of 5000 factors") << terms(QStringLiteral("1"), QStringLiteral("*"), 5000);
        QTest::newRow("quotient of 5000 terms") << terms(QStringLiteral("1"), QStringLiteral("/"), 5000);
        QTest::newRow("concatenation of 5000 texts")
            << terms(QStringLiteral("'a'"), QStringLiteral("||"), 5000);
        // The blank after each sign matters: two adjacent minus signs would begin a comment.
        QTest::newRow("1001 signs") << QStringLiteral("- ").repeated(1001) + u'1';
    }

    void shouldRefuseAChainDeeperThanSqliteBeforeRunningIt()
    {
        QFETCH(QString, expression);
        // There is no database in this test, so the error has to come from the translation itself.
        const erpdb::SqlTranslator translator({});
        QCOMPARE_SERVER_ERROR(translator.translate(QStringLiteral("select %1 from dual").arg(expression)),
            900, "invalid SQL statement: expression nested too deeply");
    }

    void shouldRunLongChainsAndNestedCalls_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sum of 1000 terms")
            << terms(QStringLiteral("1"), QStringLiteral("+"), 1000) << QStringLiteral("1000");
        // 2000 and 999 ones are 1000 terms, as many as in the longest sum that runs: 2000 - 999 =
        // 1001.
        QTest::newRow("difference of 1000 terms")
            << QStringLiteral("2000") + QStringLiteral(" - 1").repeated(999) << QStringLiteral("1001");
        // Each call hands on the 1 from the call inside it, so none of the 'x' replacements is
        // used.
        QTest::newRow("30 nested nvl")
            << QStringLiteral("nvl(").repeated(30) + u'1' + QStringLiteral(", 'x')").repeated(30)
            << QStringLiteral("1");
        QTest::newRow("30 nested to_char")
            << QStringLiteral("to_char(").repeated(30) + u'1' + QString(30, u')') << QStringLiteral("1");
    }

    void shouldRunLongChainsAndNestedCalls()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        // The expressions read from dual alone, so no table has to be created.
        MemoryDatabase db;
        QVERIFY_SERVER(
            QCOMPARE(text(db.scalar(QStringLiteral("select %1 from dual").arg(expression))), expected));
    }

    void shouldReadTheRolePasswordAsOneToken_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("password");
        // The trailing comment belongs neither to the password nor to the words that would be
        // refused after it.
        QTest::newRow("password before a comment")
            << QStringLiteral("SET ROLE KELVO_USER IDENTIFIED BY ROLE2024 -- papel do sistema")
            << QStringLiteral("ROLE2024");
        // Read by the usual rules, 2024ROLE would split into a number and a name; after IDENTIFIED
        // BY it has to stay in one piece. The closing semicolon is not part of it.
        QTest::newRow("password starting with a digit")
            << QStringLiteral("SET ROLE KELVO_USER IDENTIFIED BY 2024ROLE;") << QStringLiteral("2024ROLE");
        QTest::newRow("password starting with a digit before a comment") << QStringLiteral(
            "SET ROLE KELVO_USER IDENTIFIED BY 2024ROLE /* papel */") << QStringLiteral("2024ROLE");
    }

    void shouldReadTheRolePasswordAsOneToken()
    {
        QFETCH(QString, sql);
        QFETCH(QString, password);
        const erpdb::SqlTranslator translator({});
        QVERIFY_SERVER(QCOMPARE(translator.translate(sql).rolePassword, password));
    }

    void shouldRefuseWordsAfterTheRolePassword()
    {
        const erpdb::SqlTranslator translator({});
        // A second word cannot belong to the password, so the statement is refused instead of the
        // word being dropped.
        QCOMPARE_SERVER_ERROR(
            translator.translate(QStringLiteral("SET ROLE KELVO_USER IDENTIFIED BY ROLE2024 OUTRA")), 933,
            "SQL command not properly ended");
    }

    void shouldHoldWritesToTheDeclaredTypes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("insert of text longer than its column")
            << QStringLiteral("insert into kelvo_mat.estado (uf, descricao) values ('MTX', 'Mato Grosso')")
            << 12899
            << QStringLiteral("value too large for column \"KELVO_MAT\".\"ESTADO\".\"UF\" (maximum: 2)");
        // This needs the row that the test inserts first; without a row to update, no value would
        // be checked.
        QTest::newRow("update to accented text longer than its column")
            << QStringLiteral("update kelvo_mat.estado set uf = 'SÃO'") << 12899
            << QStringLiteral("value too large for column \"KELVO_MAT\".\"ESTADO\".\"UF\" (maximum: 2)");
        QTest::newRow("insert of a word into a number column")
            << QStringLiteral("insert into kelvo_fin.cidade (codigo, id_cidade) values (2, 'dois')") << 1722
            << QStringLiteral("invalid number");
        QTest::newRow("update of a number column to a word")
            << QStringLiteral("update kelvo_fin.cidade set codigo_ibge = 'x'") << 1722
            << QStringLiteral("invalid number");
        // The limits also have to hold for a table created through SQL, not just for those of the
        // ERP schema.
        QTest::newRow("text longer than a column of a table created through SQL")
            << QStringLiteral("insert into kelvo_ven.nota values ('ABCD', 1)") << 12899
            << QStringLiteral("value too large for column \"KELVO_VEN\".\"NOTA\".\"SERIE\" (maximum: 3)");
        QTest::newRow("word in a number column of a table created through SQL") << QStringLiteral(
            "update kelvo_ven.nota set numero = 'um'") << 1722 << QStringLiteral("invalid number");
    }

    void shouldHoldWritesToTheDeclaredTypes()
    {
        QFETCH(QString, sql);
        QFETCH(int, code);
        QFETCH(QString, message);
        MemoryDatabase db;
        erpdb::createErpSchema(db.handle());
        // NUMERO is declared with a precision and NOT NULL, so the type has to be recognised
        // within a longer column definition.
        db.run(QStringLiteral("create table kelvo_ven.nota (serie varchar2(3), numero number(6) not null)"));
        // Lengths count characters, and numbers written as text are numbers.
        QVERIFY_SERVER(db.run(QStringLiteral("insert into kelvo_ven.nota values ('SÃO', '12')")));
        // 'SÃ' has two characters but three bytes in UTF-8, so it fits a column of length 2 only
        // if characters are counted.
        QVERIFY_SERVER(db.run(
            QStringLiteral("insert into kelvo_mat.estado (uf, descricao) values ('SÃ', 'São Paulo')")));
        QVERIFY_SERVER(db.run(
            QStringLiteral("insert into kelvo_fin.cidade (codigo, id_cidade, uf) values (1, '10', 'SÃ')")));
        QCOMPARE_SERVER_ERROR(db.run(sql), code, message);
        // Checks that the refused statement changed neither table: 'SÃ', code 1, id 10 and 0 for
        // the null codigo_ibge join to 'SÃ1100'. The id, given as the text '10', counts as a
        // number by now.
        QVERIFY_SERVER(QCOMPARE(
            text(db.scalar(QStringLiteral(
                "select e.uf || c.codigo || c.id_cidade || nvl(c.codigo_ibge, 0) from kelvo_mat.estado e, "
                "kelvo_fin.cidade c"))),
            QStringLiteral("SÃ1100")));
    }

    void shouldConvertAsTheServerDoes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // The text has to become a day number first. SQLite sorts any number below any text, so
        // comparing the two as they are would find no row.
        QTest::newRow("text compared with a date column reads the session's format") << QStringLiteral(
            "select count(*) from kelvo_pec.ordem_compra_gado where data_abate >= '01/01/2000'")
                                                                                     << QStringLiteral("1");
        QTest::newRow("date column between two texts")
            << QStringLiteral("select count(*) from kelvo_pec.ordem_compra_gado "
                              "where data_abate between '01/03/2024' and '31/03/2024'")
            << QStringLiteral("1");
        QTest::newRow("text compared with a number column") << QStringLiteral(
            "select count(*) from kelvo_pec.ordem_compra_gado where id_ordem_compra_gado = '7'")
                                                            << QStringLiteral("1");
        // The sum of a date column and a number is still a date, so the text beside it is read as
        // one: 5 March plus 1 is 6 March.
        QTest::newRow("text compared with a date plus days") << QStringLiteral(
            "select count(*) from kelvo_pec.ordem_compra_gado where data_abate + 1 = '06/03/2024'")
                                                             << QStringLiteral("1");
        QTest::newRow("texts in an IN list of a date column")
            << QStringLiteral("select count(*) from kelvo_pec.ordem_compra_gado "
                              "where data_abate in ('01/01/2000', '05/03/2024')")
            << QStringLiteral("1");
        // If the text were left as it is, it would differ from the day number and the row would be
        // counted.
        QTest::newRow("texts in a NOT IN list of a date column") << QStringLiteral(
            "select count(*) from kelvo_pec.ordem_compra_gado "
            "where data_abate not in ('05/03/2024')") << QStringLiteral("0");
        QTest::newRow("to_char of a date without a format")
            << QStringLiteral("select to_char(data_abate) from kelvo_pec.ordem_compra_gado")
            << QStringLiteral("05/03/2024");
        QTest::newRow("date concatenated with text")
            << QStringLiteral("select data_abate || '' from kelvo_pec.ordem_compra_gado")
            << QStringLiteral("05/03/2024");
        // The day comes first in the session's format, so '01/02/2020' is 1 February. The other
        // format on output makes a mix-up with 2 January visible.
        QTest::newRow("nvl reads text for a null date column in the session's format") << QStringLiteral(
            "select to_char(nvl(data_compra, '01/02/2020'), 'YYYY-MM-DD') "
            "from kelvo_pec.ordem_compra_gado") << QStringLiteral("2020-02-01");
        // '012' becomes the number 12, which has two digits. Left as text it would have a length
        // of 3.
        QTest::newRow("nvl reads text for a null number column as a number")
            << QStringLiteral("select length(nvl(codigo_assessor, '012')) from kelvo_pec.ordem_compra_gado")
            << QStringLiteral("2");
        // The date itself changes from day to day, so the check is on its length: DD/MM/YYYY has
        // 10 characters.
        QTest::newRow("sysdate concatenated with text")
            << QStringLiteral("select length(sysdate || '') from dual") << QStringLiteral("10");
    }

    void shouldConvertAsTheServerDoes()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        MemoryDatabase db;
        createOrder(db);
        QVERIFY_SERVER(QCOMPARE(text(db.scalar(sql)), expected));
    }

    void shouldCompareABoundWholeNumberAsTheNumberItIs()
    {
        MemoryDatabase db;
        db.run(QStringLiteral("create table kelvo_ven.codigo(texto varchar2(10), numero number)"));
        db.run(QStringLiteral("insert into kelvo_ven.codigo values ('104', 104)"));
        auto query = db.connection->prepare(QStringLiteral(
            "select count(*) from kelvo_ven.codigo where texto = :codigo and numero = :codigo"));
        // One value serves both places in the statement. Against the text column 104.0 has to
        // count as '104' and not '104.0', and against the number column as the number 104.
        query->bind(QStringLiteral("codigo"), 104.0);
        QVERIFY_SERVER(query->execute());
        QVERIFY(query->next());
        QCOMPARE(text(query->value(0)), QStringLiteral("1"));
    }

    void shouldRefuseWhatDoesNotConvert_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // The column decides what the text must be. Beside a date column a word fails as a date
        // with 1861, and beside a number column it fails as a number with 1722.
        QTest::newRow("text that is no date compared with a date column")
            << QStringLiteral("select count(*) from kelvo_pec.ordem_compra_gado where data_abate >= 'ontem'")
            << 1861 << QStringLiteral("literal does not match format string");
        QTest::newRow("text that is no date in an IN list of a date column")
            << QStringLiteral(
                   "select count(*) from kelvo_pec.ordem_compra_gado where data_abate in ('ontem')")
            << 1861 << QStringLiteral("literal does not match format string");
        QTest::newRow("word compared with a number column") << QStringLiteral(
            "select count(*) from kelvo_pec.ordem_compra_gado where id_ordem_compra_gado = 'sete'")
                                                            << 1722 << QStringLiteral("invalid number");
    }

    void shouldRefuseWhatDoesNotConvert()
    {
        QFETCH(QString, sql);
        QFETCH(int, code);
        QFETCH(QString, message);
        MemoryDatabase db;
        createOrder(db);
        QCOMPARE_SERVER_ERROR(db.scalar(sql), code, message);
    }

    void shouldNameTheViolatedUniqueIndex()
    {
        MemoryDatabase db;
        db.run(QStringLiteral("create table kelvo_pec.faixa(descricao varchar2(20))"));
        // The table is named here by its stored name, with schema and dot inside one pair of
        // quotes. The index goes under a schema in small letters, and the message has to give it
        // in capitals.
        db.run(QStringLiteral("create unique index kelvo_pec.uk_faixa on \"KELVO_PEC.FAIXA\"(descricao)"));
        db.run(QStringLiteral("insert into kelvo_pec.faixa values ('5 Dias')"));
        // SQLite reports a duplicate by table and column, while the server names the constraint,
        // so the index has to be traced from the failure.
        QCOMPARE_SERVER_ERROR(db.run(QStringLiteral("insert into kelvo_pec.faixa values ('5 Dias')")), 1,
            "unique constraint (KELVO_PEC.UK_FAIXA) violated");
    }

    void shouldCompareBoundTextWithNumberColumns()
    {
        // A typed code arrives as text and finds the numeric key.
        MemoryDatabase db;
        createRows(db);
        auto statement = db.connection->prepare(
            QStringLiteral("SELECT RAZAO_SOCIAL FROM KELVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1"));
        // The placeholder :1 is bound by name, and its name is the text "1".
        statement->bind(QStringLiteral("1"), QStringLiteral("2"));
        statement->execute();
        QVERIFY(statement->next());
        QCOMPARE(text(statement->value(0)), QStringLiteral("Frigorífico Sul"));
    }
};

MP_GUILESS_TEST(TestDialect)
#include "tst_dialect.moc"
