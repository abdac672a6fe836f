#pragma once

#include <QString>

#include <vector>

namespace backend {

// One lexical unit of the server's SQL. Blanks and comments are dropped: nothing the
// translator does depends on them, and a name inside a comment or a literal never turns
// into a token of its own.
struct SqlToken {
    enum class Kind {
        Word, // unquoted identifier or keyword; `upper` holds it in capitals
        Quoted, // "quoted identifier"; `text` holds it without the quotes
        String, // 'literal'; `text` holds it without the quotes, doubled quotes undone
        Number, // 12, 1.5, .5, 1e3
        Bind, // :NAME or :1; `upper` holds the name in capitals, without the colon
        Symbol, // ( ) , ; . + - * / % || = <> != ^= < > <= >= :=
    };
    Kind kind;
    QString text;
    QString upper;
    int position; // offset in the statement's text, for error messages
    int end = 0; // offset just past the token

    bool isWord(QStringView word) const { return kind == Kind::Word && upper == word; }
    bool isSymbol(QStringView symbol) const { return kind == Kind::Symbol && text == symbol; }
};

// Splits a statement into tokens. Raises ServerError for an unterminated literal, quoted
// name or comment, and for a character that has no meaning in the dialect.
std::vector<SqlToken> tokenizeSql(const QString& sql);

// What a lenient scan of a script read.
struct SqlScan {
    std::vector<SqlToken> tokens;
    // Where the text stops being valid: the start of an unterminated literal, quoted name or
    // comment, or of an empty quoted name; the text's size when it has none of these.
    int validLength = 0;
};

// Splits a script (which may hold several statements and "/" lines, or be cut short) into tokens
// as tokenizeSql does, without raising: it stops where the text stops being valid, and gives a
// character that has no meaning in the dialect as a Symbol of its own. For the client's tools
// (bind names, a console's statements), which must read what the server would.
SqlScan scanSql(const QString& sql);

// Writes TEXT as a quoted identifier ("A""B" for A"B).
QString quoteIdentifier(const QString& text);
// Writes TEXT as a string literal ('it''s' for it's).
QString quoteLiteral(const QString& text);

} // namespace backend
