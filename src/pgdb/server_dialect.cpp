#include "pgdb/server_dialect.h"

#include "backend/server_error.h"
#include "backend/sql_tokenizer.h"

namespace pgdb {

namespace {

using backend::SqlToken;

bool dotAt(const std::vector<SqlToken>& tokens, std::size_t index)
{
    return index < tokens.size() && tokens[index].isSymbol(u".");
}

// A pseudo-column stands alone: not part of a qualified name and not called.
bool standsAlone(const std::vector<SqlToken>& tokens, std::size_t index)
{
    const bool qualified = index > 0 && dotAt(tokens, index - 1);
    const bool followed
        = index + 1 < tokens.size() && (tokens[index + 1].isSymbol(u".") || tokens[index + 1].isSymbol(u"("));
    return !qualified && !followed;
}

} // namespace

ServerSql translateForServer(const QString& statement)
{
    std::vector<SqlToken> tokens = backend::tokenizeSql(statement);
    while (!tokens.empty() && tokens.back().isSymbol(u";"))
        tokens.pop_back();
    if (tokens.empty())
        throw backend::ServerError(900, QStringLiteral("invalid SQL statement"));

    ServerSql result;
    const SqlToken& first = tokens.front();
    if (tokens.size() == 1 && first.isWord(u"COMMIT")) {
        result.kind = ServerSql::Kind::Commit;
        return result;
    }
    if (tokens.size() == 1 && first.isWord(u"ROLLBACK")) {
        result.kind = ServerSql::Kind::Rollback;
        return result;
    }
    std::size_t start = 0;
    while (start < tokens.size() && tokens[start].isSymbol(u"("))
        ++start;
    result.isQuery
        = start < tokens.size() && (tokens[start].isWord(u"SELECT") || tokens[start].isWord(u"WITH"));

    QString sql;
    sql.reserve(statement.size() + statement.size() / 8);
    int copied = tokens.front().position;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const SqlToken& token = tokens[i];
        // What lies between tokens (blanks, comments) stays as it was.
        sql += QStringView(statement).mid(copied, token.position - copied);
        copied = token.end;
        switch (token.kind) {
        case SqlToken::Kind::Bind: {
            qsizetype slot = result.slotNames.indexOf(token.upper);
            if (slot < 0) {
                slot = result.slotNames.size();
                result.slotNames << token.upper;
            }
            sql += u'$' + QString::number(slot + 1);
            continue;
        }
        case SqlToken::Kind::Quoted:
            // The server folds unquoted names to capitals, PostgreSQL to small letters.
            sql += backend::quoteIdentifier(
                token.text == token.text.toUpper() ? token.text.toLower() : token.text);
            continue;
        case SqlToken::Kind::Word:
            if (token.upper == u"SYSDATE" && standsAlone(tokens, i)) {
                sql += QStringLiteral("LOCALTIMESTAMP(0)");
                continue;
            }
            if (token.upper == u"USER" && standsAlone(tokens, i)) {
                sql += QStringLiteral("UPPER(SESSION_USER)");
                continue;
            }
            sql += QStringView(statement).mid(token.position, token.end - token.position);
            if (token.upper == u"DELETE" && i + 1 < tokens.size() && !tokens[i + 1].isWord(u"FROM"))
                sql += QStringLiteral(" FROM");
            continue;
        default:
            sql += QStringView(statement).mid(token.position, token.end - token.position);
            continue;
        }
    }
    result.sql = sql;
    return result;
}

} // namespace pgdb
