/*
 * Cuts SQL text into tokens, and quotes text so that it can be read back. Both entry points share
 * readTokens(), which returns a fault instead of raising it: tokenizeSql() turns it into a
 * ServerError, while scanSql() keeps the tokens read so far and reports where the fault starts. At
 * each position the branches are tried in order, and the one that matches moves past its text
 * before the loop goes on.
 */
#include "backend/sql_tokenizer.h"

#include "backend/server_error.h"

#include <optional>

namespace backend {

namespace {

bool startsWord(QChar c)
{
    // Digits, $ and # may continue a word but not start one.
    return c.isLetter() || c == u'_';
}
bool continuesWord(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Reads a run delimited by QUOTE in which a doubled quote stands for one. Returns the
// position after the closing quote, or -1 when the run never closes.
int readDelimited(const QString& sql, int start, QChar quote, QString& out)
{
    int i = start + 1;
    const int n = sql.size();
    while (i < n) {
        if (sql[i] == quote) {
            // A doubled quote has to be ruled out before this one can count as closing: 'it''s'
            // yields it's.
            if (i + 1 < n && sql[i + 1] == quote) {
                out += quote;
                i += 2;
                continue;
            }
            return i + 1;
        }
        out += sql[i];
        ++i;
    }
    return -1;
}

// Why the text stops being valid, and where.
struct Fault {
    // The start of the broken token, not the place where the text ran out; scanSql() passes it on
    // as validLength.
    int position;
    int code;
    QString text;
};

enum class Strictness { RaiseOnAnyCharacter, PassUnknownCharacters };

// Appends the tokens of SQL to TOKENS up to the end or the first fault, which it returns.
std::optional<Fault> readTokens(const QString& sql, Strictness strictness, std::vector<SqlToken>& tokens)
{
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Comments are tested before symbols, or the dashes would become two minus signs. A line
        // comment may end with the text, without a fault.
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                return Fault { i, 1742, QStringLiteral("comment not terminated properly") };
            i = end + 2;
            continue;
        }
        if (c == u'\'') {
            SqlToken token { SqlToken::Kind::String, {}, {}, i };
            token.end = readDelimited(sql, i, u'\'', token.text);
            if (token.end < 0)
                return Fault { i, 1756, QStringLiteral("quoted string not properly terminated") };
            i = token.end;
            tokens.push_back(std::move(token));
            continue;
        }
        if (c == u'"') {
            SqlToken token { SqlToken::Kind::Quoted, {}, {}, i };
            token.end = readDelimited(sql, i, u'"', token.text);
            if (token.end < 0)
                return Fault { i, 1740, QStringLiteral("missing double quote in identifier") };
            if (token.text.isEmpty())
                return Fault { i, 1741, QStringLiteral("illegal zero-length identifier") };
            // Quoted names keep their case here, unlike words. isWord() is false for them, so a
            // quoted "BEGIN" is not taken for the keyword.
            token.upper = token.text;
            i = token.end;
            tokens.push_back(std::move(token));
            continue;
        }
        if (startsWord(c)) {
            int j = i + 1;
            while (j < n && continuesWord(sql[j]))
                ++j;
            const QString word = sql.mid(i, j - i);
            tokens.push_back({ SqlToken::Kind::Word, word, word.toUpper(), i, j });
            i = j;
            continue;
        }
        // A dot starts a number only before a digit; otherwise it becomes a Symbol, so A.B gives
        // three tokens.
        if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            int j = i;
            while (j < n && sql[j].isDigit())
                ++j;
            if (j < n && sql[j] == u'.') {
                ++j;
                while (j < n && sql[j].isDigit())
                    ++j;
            }
            if (j < n && (sql[j] == u'e' || sql[j] == u'E')) {
                // Looks ahead with k and moves j only once a digit is found. 1e-3 is one number,
                // but 1em is the number 1 followed by the word em.
                int k = j + 1;
                if (k < n && (sql[k] == u'+' || sql[k] == u'-'))
                    ++k;
                if (k < n && sql[k].isDigit()) {
                    j = k;
                    while (j < n && sql[j].isDigit())
                        ++j;
                }
            }
            const QString number = sql.mid(i, j - i);
            tokens.push_back({ SqlToken::Kind::Number, number, number, i, j });
            i = j;
            continue;
        }
        // The next character may be a digit, which admits :1. An assignment's ":=" fails this test
        // and the next one and is matched among the two-character symbols.
        if (c == u':' && i + 1 < n && (continuesWord(sql[i + 1]))) {
            int j = i + 1;
            while (j < n && continuesWord(sql[j]))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            tokens.push_back({ SqlToken::Kind::Bind, sql.mid(i, j - i), name.toUpper(), i, j });
            i = j;
            continue;
        }
        // The name is capitalised even though it is quoted, so :"Empresa" and :empresa are the
        // same parameter.
        if (c == u':' && i + 1 < n && sql[i + 1] == u'"') {
            QString name;
            const int end = readDelimited(sql, i + 1, u'"', name);
            if (end < 0)
                return Fault { i, 1740, QStringLiteral("missing double quote in identifier") };
            tokens.push_back({ SqlToken::Kind::Bind, sql.mid(i, end - i), name.toUpper(), i, end });
            i = end;
            continue;
        }
        static const QString twoCharacterSymbols[]
            = { QStringLiteral("||"), QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("^="),
                  QStringLiteral("<="), QStringLiteral(">="), QStringLiteral(":=") };
        bool matched = false;
        // Tried before the single symbols, or "<=" would be split into "<" and "=".
        for (const QString& symbol : twoCharacterSymbols) {
            if (QStringView(sql).mid(i, 2) == symbol) {
                tokens.push_back({ SqlToken::Kind::Symbol, symbol, symbol, i, i + 2 });
                i += 2;
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        // The usual symbols share one text each: a long list holds as many commas as values.
        static const QString singles = QStringLiteral("(),;.+-*/%=<>");
        static const std::vector<QString> singleTexts = [] {
            std::vector<QString> texts;
            for (const QChar symbol : singles)
                texts.emplace_back(symbol);
            return texts;
        }();
        const qsizetype single = singles.indexOf(c);
        // A lone ":", "|" or "!" also ends up here, as none of them is a symbol by itself.
        if (single < 0 && strictness == Strictness::RaiseOnAnyCharacter)
            return Fault { i, 911, QStringLiteral("invalid character") };
        const QString symbol = single >= 0 ? singleTexts[size_t(single)] : QString(c);
        tokens.push_back({ SqlToken::Kind::Symbol, symbol, symbol, i, i + 1 });
        ++i;
    }
    return std::nullopt;
}

} // namespace

std::vector<SqlToken> tokenizeSql(const QString& sql)
{
    std::vector<SqlToken> tokens;
    if (const auto fault = readTokens(sql, Strictness::RaiseOnAnyCharacter, tokens))
        throw ServerError(fault->code, fault->text);
    return tokens;
}

SqlScan scanSql(const QString& sql)
{
    SqlScan scan;
    const auto fault = readTokens(sql, Strictness::PassUnknownCharacters, scan.tokens);
    // For SELECT 'abc the scan keeps the token SELECT and gives 7, the offset of the open quote.
    scan.validLength = fault ? fault->position : int(sql.size());
    return scan;
}

QString quoteIdentifier(const QString& text)
{
    QString out = text;
    // Inner quotes are doubled before the outer pair is added, which readDelimited() undoes. An
    // empty TEXT gives a name that tokenizeSql() refuses with ORA-01741.
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

QString quoteLiteral(const QString& text)
{
    QString out = text;
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}

} // namespace backend
