#pragma once

#include <QString>

#include <vector>

namespace erpdb {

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

    bool isWord(QStringView word) const { return kind == Kind::Word && upper == word; }
    bool isSymbol(QStringView symbol) const { return kind == Kind::Symbol && text == symbol; }
};

// Splits a statement into tokens. Raises ServerError for an unterminated literal, quoted
// name or comment, and for a character that has no meaning in the dialect.
std::vector<SqlToken> tokenizeSql(const QString& sql);

// Writes TEXT as a quoted identifier ("A""B" for A"B).
QString quoteIdentifier(const QString& text);
// Writes TEXT as a string literal ('it''s' for it's).
QString quoteLiteral(const QString& text);

} // namespace erpdb
