/*
 * Rewrites one statement of the ERP server's dialect as PostgreSQL text and the binds it needs,
 * working on tokens instead of a syntax tree. translateForServer tokenizes the text, drops closing
 * semicolons and gives statementOf either the whole token list or, for an anonymous block, one
 * statement at a time. statementOf settles COMMIT, ROLLBACK, SET ROLE and procedure names itself
 * and leaves the rest to a Translator. The Translator walks token ranges recursively, copies what
 * it does not change, and adds slots and parameters to the ServerSql it was given, so the $n are
 * numbered in the order in which ranges are translated.
 */
#include "pgdb/server_dialect.h"

#include "backend/server_error.h"
#include "backend/sql_tokenizer.h"
#include "pgdb/server_routines.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pgdb {

namespace {

using backend::SqlToken;
using Tokens = std::vector<SqlToken>;

// Code 900 is also what serverErrorOf gives for PostgreSQL's own syntax errors, so callers see one
// kind of error wherever the statement was rejected.
backend::ServerError notUnderstood(const QString& what)
{
    return backend::ServerError(900, QStringLiteral("invalid SQL statement (%1)").arg(what));
}

// Words after which a sub-query in FROM has no alias of its own.
const QSet<QString>& clauseWords()
{
    // A word after the closing parenthesis counts as an alias unless it is listed here: "(SELECT
    // ...) X" keeps X, while "(SELECT ...) WHERE" gets a generated name. AS is left out on
    // purpose, since an alias follows it.
    static const QSet<QString> words { u"WHERE"_s, u"GROUP"_s, u"ORDER"_s, u"UNION"_s, u"INTERSECT"_s,
        u"MINUS"_s, u"EXCEPT"_s, u"JOIN"_s, u"LEFT"_s, u"RIGHT"_s, u"INNER"_s, u"FULL"_s, u"CROSS"_s, u"ON"_s,
        u"HAVING"_s, u"CONNECT"_s, u"START"_s, u"FETCH"_s };
    return words;
}

// Serves a single statement, because the parameter list and the sub-query counter run through all
// of its text. It keeps references only, so the text, tokens, result and options must outlive it.
class Translator {
public:
    Translator(const QString& text, const Tokens& tokens, ServerSql& sql, const DialectOptions& options)
        : m_text(text)
        , m_tokens(tokens)
        , m_sql(sql)
        , m_options(options)
    {
    }

    // The translation of tokens [BEGIN, END), with the blanks and comments between them.
    QString range(std::size_t begin, std::size_t end)
    {
        QString out;
        for (std::size_t i = begin; i < end; ++i) {
            // Only gaps inside the range are copied; those before BEGIN and after the last token
            // are left to the caller.
            if (i > begin)
                out += gap(i - 1, i);
            // token() may use up several tokens and returns the last one, so the next gap starts
            // behind the whole construct.
            i = token(i, end, out);
        }
        return out;
    }

    // The index of the ")" that closes the "(" at OPEN.
    std::size_t matching(std::size_t open) const
    {
        // OPEN itself raises the depth to 1, so it must be the index of a "(". The search runs to
        // the end of all tokens, not of the caller's range, which is why callers compare the
        // result with their own end.
        int depth = 0;
        for (std::size_t i = open; i < m_tokens.size(); ++i) {
            if (m_tokens[i].isSymbol(u"("))
                ++depth;
            else if (m_tokens[i].isSymbol(u")") && --depth == 0)
                return i;
        }
        throw backend::ServerError(907, QStringLiteral("missing right parenthesis"));
    }

private:
    QStringView source(std::size_t i) const
    {
        return QStringView(m_text).mid(m_tokens[i].position, m_tokens[i].end - m_tokens[i].position);
    }
    QStringView gap(std::size_t before, std::size_t after) const
    {
        return QStringView(m_text).mid(m_tokens[before].end, m_tokens[after].position - m_tokens[before].end);
    }
    bool symbolAt(std::size_t i, QStringView symbol) const
    {
        // The bounds check lets callers look several tokens ahead without testing for the end of
        // the statement first.
        return i < m_tokens.size() && m_tokens[i].isSymbol(symbol);
    }
    bool wordAt(std::size_t i) const
    {
        return i < m_tokens.size() && m_tokens[i].kind == SqlToken::Kind::Word;
    }

    // The top-level arguments of the call whose "(" is at OPEN, as token ranges.
    std::vector<std::pair<std::size_t, std::size_t>> arguments(std::size_t open, std::size_t close) const
    {
        // Commas inside nested parentheses do not split: "(A, F(B, C), D)" gives three ranges, the
        // second covering the whole call of F. An empty "()" gives an empty list.
        std::vector<std::pair<std::size_t, std::size_t>> list;
        int depth = 0;
        std::size_t start = open + 1;
        for (std::size_t i = open + 1; i < close; ++i) {
            if (m_tokens[i].isSymbol(u"("))
                ++depth;
            else if (m_tokens[i].isSymbol(u")"))
                --depth;
            else if (depth == 0 && m_tokens[i].isSymbol(u",")) {
                list.emplace_back(start, i);
                start = i + 1;
            }
        }
        if (start < close)
            list.emplace_back(start, close);
        return list;
    }

    // The parameter $n that carries the bind NAME here: a typed one is shared by every place
    // of the bind, an untyped one belongs to its place alone.
    QString parameter(const QString& name, bool typed)
    {
        // A slot stands for a name and a parameter for a way of sending it. With typed places,
        // ":A, :B, :A" becomes "$1, $2, $1"; an untyped place of :A after that adds $3, which
        // still points to slot 0.
        qsizetype slot = m_sql.slotNames.indexOf(name);
        if (slot < 0) {
            slot = m_sql.slotNames.size();
            m_sql.slotNames << name;
        }
        const ServerSql::Parameter wanted { slot, typed };
        auto found = std::find(m_sql.parameters.begin(), m_sql.parameters.end(), wanted);
        // An untyped parameter is added even when an equal one exists, since the server types each
        // such place separately.
        if (!typed || found == m_sql.parameters.end())
            found = m_sql.parameters.insert(m_sql.parameters.end(), wanted);
        return u'$' + QString::number(found - m_sql.parameters.begin() + 1);
    }

    // DECODE(e, s1, r1, ..., default): a search matches a null expression when it is null too.
    // The result has the type of r1, as on the ERP's server: a later result that is a bind
    // travels untyped, so that the server reads it as r1's type (a number bound where r1 is a
    // text column is compared as its digits).
    QString decode(std::size_t open, std::size_t close)
    {
        // DECODE(X, 1, 'a', 2, :B, 'c') becomes CASE WHEN (X) IS NOT DISTINCT FROM (1) THEN 'a'
        // WHEN (X) IS NOT DISTINCT FROM (2) THEN $1 ELSE 'c' END. A plain "=" would never match
        // null with null.
        const auto list = arguments(open, close);
        if (list.size() < 3)
            throw backend::ServerError(938, QStringLiteral("not enough arguments for function"));
        auto later = [&](std::size_t argument) {
            const auto [begin, end] = list[argument];
            // Only a bind that is the whole argument goes untyped; one inside an expression such
            // as :B + 1 is translated by range() and stays typed.
            if (end == begin + 1 && m_tokens[begin].kind == SqlToken::Kind::Bind)
                return parameter(m_tokens[begin].upper, false);
            return range(begin, end);
        };
        // Translated once and repeated as text in each WHEN, so that a bind inside it keeps the
        // same $n throughout.
        const QString expression = range(list[0].first, list[0].second);
        QString out = QStringLiteral("CASE");
        std::size_t i = 1;
        // Takes search and result in pairs. An argument left over at the end is the default;
        // without one there is no ELSE and an unmatched CASE gives null.
        for (; i + 1 < list.size(); i += 2)
            out += QStringLiteral(" WHEN (%1) IS NOT DISTINCT FROM (%2) THEN %3")
                       .arg(expression, range(list[i].first, list[i].second),
                           i == 1 ? range(list[i + 1].first, list[i + 1].second) : later(i + 1));
        if (i < list.size())
            out += QStringLiteral(" ELSE ") + later(i);
        return out + QStringLiteral(" END");
    }

    // A pseudo-column stands alone: not part of a qualified name and not called.
    bool standsAlone(std::size_t i) const
    {
        // Keeps T.USER or a call such as USER(...) from being replaced, as these are ordinary
        // names there.
        return !(i > 0 && symbolAt(i - 1, u".")) && !symbolAt(i + 1, u".") && !symbolAt(i + 1, u"(");
    }

    // Translates the token at I (and what belongs to it) into OUT; returns the last index used.
    std::size_t token(std::size_t i, std::size_t end, QString& out)
    {
        const SqlToken& t = m_tokens[i];
        switch (t.kind) {
        case SqlToken::Kind::Bind:
            out += parameter(t.upper, true);
            return i;
        // "PEDIDO" becomes pedido, the name PostgreSQL stores for an unquoted PEDIDO, while
        // "Pedido" keeps its mixed case.
        case SqlToken::Kind::Quoted:
            // The server folds unquoted names to capitals, PostgreSQL to small letters.
            out += backend::quoteIdentifier(t.text == t.text.toUpper() ? t.text.toLower() : t.text);
            return i;
        case SqlToken::Kind::String:
            // The server keeps no empty texts: '' is null.
            out += t.text.isEmpty() ? QStringLiteral("NULL") : source(i).toString();
            return i;
        case SqlToken::Kind::Symbol:
            out += source(i);
            if (t.isSymbol(u"(") && i > 0
                && (m_tokens[i - 1].isWord(u"FROM") || m_tokens[i - 1].isWord(u"JOIN"))
                && (m_tokens.size() > i + 1
                    && (m_tokens[i + 1].isWord(u"SELECT") || m_tokens[i + 1].isWord(u"WITH")))) {
                // The sub-query is translated here as a whole because its alias can only be placed
                // once its closing parenthesis is known.
                const std::size_t close = matching(i);
                // When the parenthesis closes outside this range, only the "(" is written and
                // range() goes on with the next token.
                if (close < end) {
                    out += range(i + 1, close);
                    // range() stops at the last token of the sub-query, so the blanks or comment
                    // before the ")" are added separately.
                    out += gap(close - 1, close);
                    out += u')';
                    // PostgreSQL wants a name for every sub-query in FROM.
                    const bool named = close + 1 < m_tokens.size()
                        && ((wordAt(close + 1) && !clauseWords().contains(m_tokens[close + 1].upper))
                            || m_tokens[close + 1].kind == SqlToken::Kind::Quoted);
                    // The inner text is already translated at this point, so nested sub-queries
                    // take the lower numbers: the inner one is mp_subquery_1, the outer one
                    // mp_subquery_2.
                    if (!named)
                        out += QStringLiteral(" mp_subquery_%1").arg(++m_subqueries);
                    return close;
                }
            }
            return i;
        case SqlToken::Kind::Number:
            out += source(i);
            return i;
        case SqlToken::Kind::Word:
            break;
        }
        if (t.upper == u"DECODE" && symbolAt(i + 1, u"(")) {
            const std::size_t close = matching(i + 1);
            out += decode(i + 1, close);
            return close;
        }
        // Only the name changes; range() carries on with the parenthesis and translates the
        // arguments like other tokens.
        if (t.upper == u"NVL" && symbolAt(i + 1, u"(")) {
            out += QStringLiteral("COALESCE");
            return i;
        }
        if (t.upper == u"MINUS" && standsAlone(i)) {
            out += QStringLiteral("EXCEPT");
            return i;
        }
        if (t.upper == u"SYSDATE" && standsAlone(i)) {
            // The precision 0 drops fractions of a second. An offset in days is cut to whole
            // seconds: 0.5 gives INTERVAL '43200 seconds'.
            out += m_options.clockOffsetDays == 0
                ? QStringLiteral("LOCALTIMESTAMP(0)")
                : QStringLiteral("(LOCALTIMESTAMP(0) + INTERVAL '%1 seconds')")
                      .arg(qint64(m_options.clockOffsetDays * 86400.0));
            return i;
        }
        if (t.upper == u"USER" && standsAlone(i)) {
            // SESSION_USER stays the login even after a SET ROLE, which changes CURRENT_USER.
            out += QStringLiteral("UPPER(SESSION_USER)");
            return i;
        }
        // SCHEMA.PACKAGE.ROUTINE: a packaged routine, called with or without parentheses.
        if (wordAt(i + 2) && wordAt(i + 4) && symbolAt(i + 1, u".") && symbolAt(i + 3, u".")
            && !symbolAt(i + 5, u".") && !(i > 0 && symbolAt(i - 1, u"."))) {
            // Exactly three words joined by two dots get here; a further dot on either side means
            // a longer name, which is copied as it stands.
            const QString name
                = serverRoutineName(t.upper + u'.' + m_tokens[i + 2].upper + u'.' + m_tokens[i + 4].upper);
            if (symbolAt(i + 5, u"(")) {
                const std::size_t close = matching(i + 5);
                const auto list = arguments(i + 5, close);
                if (close < end && list.size() == 1) {
                    // An empty result means that the routine has no inline form. The call then
                    // goes out by name, and range() translates its parentheses and arguments.
                    const QString inlined = inlineRoutineCall(name, range(list[0].first, list[0].second));
                    if (!inlined.isEmpty()) {
                        out += inlined;
                        return close;
                    }
                }
            }
            out += name;
            // PostgreSQL takes a name without parentheses for a column, so a routine written
            // without them gets an empty pair.
            if (!symbolAt(i + 5, u"("))
                out += QStringLiteral("()");
            return i + 4;
        }
        out += source(i);
        if (t.upper == u"DELETE" && i + 1 < end && !m_tokens[i + 1].isWord(u"FROM"))
            out += QStringLiteral(" FROM");
        return i;
    }

    const QString& m_text;
    const Tokens& m_tokens;
    ServerSql& m_sql;
    const DialectOptions& m_options;
    int m_subqueries = 0;
};

// Leading parentheses are skipped so that "(SELECT ...) UNION (SELECT ...)" still counts as a
// query.
bool startsQuery(const Tokens& tokens, std::size_t begin, std::size_t end)
{
    while (begin < end && tokens[begin].isSymbol(u"("))
        ++begin;
    return begin < end && (tokens[begin].isWord(u"SELECT") || tokens[begin].isWord(u"WITH"));
}

// Inside a block, a statement whose first word is not in this set is taken for a procedure call,
// so a new kind of statement must be added here to be translated as SQL.
const QSet<QString>& statementWords()
{
    static const QSet<QString> words { u"SELECT"_s, u"WITH"_s, u"INSERT"_s, u"UPDATE"_s, u"DELETE"_s,
        u"MERGE"_s, u"LOCK"_s };
    return words;
}

// One statement of tokens [BEGIN, END) of TEXT: inside a block a name that starts it is a call.
ServerSql statementOf(const QString& text, const Tokens& tokens, std::size_t begin, std::size_t end,
    const DialectOptions& options, bool inBlock)
{
    ServerSql result;
    if (begin >= end)
        throw notUnderstood(QStringLiteral("empty statement"));
    const SqlToken& first = tokens[begin];
    // Matches the bare word only. The sql member stays empty, so the caller has to act on the
    // kind.
    if (end - begin == 1 && first.isWord(u"COMMIT")) {
        result.kind = ServerSql::Kind::Commit;
        return result;
    }
    if (end - begin == 1 && first.isWord(u"ROLLBACK")) {
        result.kind = ServerSql::Kind::Rollback;
        return result;
    }
    if (first.isWord(u"SET") && begin + 1 < end && tokens[begin + 1].isWord(u"ROLE")) {
        // The shortest form has six tokens: SET, ROLE, the role, IDENTIFIED, BY and the password.
        // This check is what makes the fixed offsets below valid.
        if (end - begin < 6 || !tokens[begin + 3].isWord(u"IDENTIFIED") || !tokens[begin + 4].isWord(u"BY"))
            throw notUnderstood(QStringLiteral("SET ROLE role IDENTIFIED BY password"));
        result.kind = ServerSql::Kind::SetRole;
        const SqlToken& role = tokens[begin + 2];
        // PostgreSQL stores unquoted names in small letters, so an unquoted role is lowered; a
        // quoted one is kept exactly.
        result.role = role.kind == SqlToken::Kind::Quoted ? role.text : role.upper.toLower();
        const SqlToken& password = tokens[begin + 5];
        if (password.kind == SqlToken::Kind::Quoted && end - begin == 6) {
            result.rolePassword = password.text;
            return result;
        }
        // An unquoted password may start with a digit, which reads as a number followed by a
        // word: the tokens that touch each other are one password.
        for (std::size_t i = begin + 5; i < end; ++i) {
            const bool part
                = tokens[i].kind == SqlToken::Kind::Word || tokens[i].kind == SqlToken::Kind::Number;
            // "12ab" is read as 12 and ab, which touch and are joined again; "12 ab" has a blank
            // between them and raises 988.
            if (!part || (i > begin + 5 && tokens[i].position != tokens[i - 1].end))
                throw backend::ServerError(988, QStringLiteral("missing or invalid password(s)"));
            result.rolePassword += tokens[i].text;
        }
        return result;
    }
    Translator translator(text, tokens, result, options);
    if (inBlock && first.kind == SqlToken::Kind::Word && !statementWords().contains(first.upper)) {
        // A procedure call: NAME or NAME(arguments), NAME qualified by its schema and package.
        std::size_t nameEnd = begin + 1;
        QString fullName = first.upper;
        while (nameEnd + 1 < end && tokens[nameEnd].isSymbol(u".")
            && tokens[nameEnd + 1].kind == SqlToken::Kind::Word) {
            fullName += u'.' + tokens[nameEnd + 1].upper;
            nameEnd += 2;
        }
        // CALL needs parentheses in PostgreSQL, so a procedure named alone gets an empty pair.
        QString arguments = QStringLiteral("()");
        if (nameEnd < end) {
            // The parenthesis opened after the name must close on the statement's last token;
            // anything behind it is refused.
            if (!tokens[nameEnd].isSymbol(u"(") || translator.matching(nameEnd) != end - 1)
                throw notUnderstood(fullName);
            arguments = translator.range(nameEnd, end);
        }
        result.sql = QStringLiteral("CALL ") + serverRoutineName(fullName) + arguments;
        return result;
    }
    result.isQuery = startsQuery(tokens, begin, end);
    result.sql = translator.range(begin, end);
    return result;
}

} // namespace

QString serverRoutineName(const QString& fullName)
{
    // PostgreSQL has no packages, so the package moves into the routine's name:
    // KELVO.PKG_KELVO.SET_EMPRESA becomes kelvo.pkg_kelvo__set_empresa, while
    // KELVO.SET_NLS_PARAMETERS only changes to small letters.
    const QStringList parts = fullName.toLower().split(u'.');
    if (parts.size() == 3)
        return parts[0] + u'.' + parts[1] + QStringLiteral("__") + parts[2];
    return parts.join(u'.');
}

ServerSql translateForServer(const QString& statement, const DialectOptions& options)
{
    Tokens tokens = backend::tokenizeSql(statement);
    // Also takes the ";" off "END;", which the block check below needs in order to find END as the
    // last token.
    while (!tokens.empty() && tokens.back().isSymbol(u";"))
        tokens.pop_back();
    if (tokens.empty())
        throw backend::ServerError(900, QStringLiteral("invalid SQL statement"));
    if (!tokens.front().isWord(u"BEGIN") && !tokens.front().isWord(u"DECLARE"))
        return statementOf(statement, tokens, 0, tokens.size(), options, false);

    // An anonymous block: BEGIN statement; ... END.
    if (tokens.front().isWord(u"DECLARE") || !tokens.back().isWord(u"END"))
        throw notUnderstood(QStringLiteral("anonymous block"));
    ServerSql block;
    block.kind = ServerSql::Kind::Block;
    std::size_t start = 1;
    const std::size_t last = tokens.size() - 1;
    // Runs up to and including END, so that a last statement lacking its semicolon is noticed
    // instead of dropped.
    for (std::size_t i = 1; i <= last; ++i) {
        if (i < last && !tokens[i].isSymbol(u";"))
            continue;
        // Empty statements and a lone NULL do nothing and produce no step.
        if (i > start && !(i == start + 1 && tokens[start].isWord(u"NULL"))) {
            if (i == last)
                throw notUnderstood(QStringLiteral("a statement of the block without its \";\""));
            ServerSql step = statementOf(statement, tokens, start, i, options, true);
            // The block lists each name once for all its steps, but a step's parameters index the
            // step's own slotNames. Values must therefore be matched by name, not by the block's
            // position.
            for (const QString& name : step.slotNames) {
                if (!block.slotNames.contains(name))
                    block.slotNames << name;
            }
            block.steps.push_back(std::move(step));
        }
        start = i + 1;
    }
    return block;
}

} // namespace pgdb
