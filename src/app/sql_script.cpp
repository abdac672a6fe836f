#include "app/sql_script.h"

#include "backend/sql_tokenizer.h"

namespace app {

namespace {

using backend::SqlToken;

// BEGIN, CASE or END after a '.' is the name of a column or a routine, not a keyword.
bool isKeywordAt(const std::vector<SqlToken>& tokens, size_t index, QStringView word)
{
    return index < tokens.size() && tokens[index].isWord(word)
        && (index == 0 || !tokens[index - 1].isSymbol(u"."));
}

bool isBlankBetween(const QString& script, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (!script.at(i).isSpace())
            return false;
    }
    return true;
}

// A '/' alone on its line.
bool isSlashLine(const QString& script, const SqlToken& token)
{
    if (!token.isSymbol(u"/"))
        return false;
    const qsizetype lineStart = script.lastIndexOf(u'\n', token.position) + 1;
    const qsizetype newline = script.indexOf(u'\n', token.end);
    return isBlankBetween(script, lineStart, token.position)
        && isBlankBetween(script, token.end, newline < 0 ? script.size() : newline);
}

// Follows the nesting of an anonymous block so that only the END of its outermost BEGIN closes
// it: BEGIN and CASE open a level, END closes one, except END IF and END LOOP, which close
// levels that were never counted.
class BlockNesting {
public:
    void read(const std::vector<SqlToken>& tokens, size_t index)
    {
        if (isKeywordAt(tokens, index, u"BEGIN")) {
            ++m_depth;
            m_begun = true;
        } else if (isKeywordAt(tokens, index, u"CASE")) {
            ++m_depth;
        } else if (isKeywordAt(tokens, index, u"END")
            && !(index + 1 < tokens.size()
                && (tokens[index + 1].isWord(u"IF") || tokens[index + 1].isWord(u"LOOP")))) {
            --m_depth;
        }
    }
    // Whether a ';' read now ends the block.
    bool isClosed() const { return m_begun && m_depth <= 0; }

private:
    int m_depth = 0;
    bool m_begun = false; // a DECLARE section has no level of its own
};

} // namespace

QStringList splitStatements(const QString& script)
{
    const backend::SqlScan scan = backend::scanSql(script);
    const std::vector<SqlToken>& tokens = scan.tokens;
    QStringList statements;
    qsizetype start = 0; // where the statement being read starts in the text
    size_t first = 0; // its first token
    BlockNesting nesting;
    // Ends the statement made of the tokens before TOKENSEND at text offset END; the next one
    // starts at token NEXT and text offset RESUME.
    const auto finish = [&](size_t tokensEnd, size_t next, qsizetype end, qsizetype resume) {
        if (tokensEnd > first)
            statements.append(script.mid(start, end - start).trimmed());
        start = resume;
        first = next;
        nesting = {};
    };

    for (size_t i = 0; i < tokens.size(); ++i) {
        const SqlToken& token = tokens[i];
        if (isSlashLine(script, token)) {
            finish(i, i + 1, token.position, token.end);
            continue;
        }
        const bool block = isKeywordAt(tokens, first, u"BEGIN") || isKeywordAt(tokens, first, u"DECLARE");
        if (!block) {
            if (token.isSymbol(u";"))
                finish(i, i + 1, token.position, token.end);
            continue;
        }
        nesting.read(tokens, i);
        // A block keeps the ';' that closes it.
        if (token.isSymbol(u";") && nesting.isClosed())
            finish(i + 1, i + 1, token.end, token.end);
    }
    // What is left, an unterminated literal included, goes to the server as it is, which says
    // what is wrong with it.
    if (first < tokens.size() || scan.validLength < script.size()) {
        const QString rest = script.mid(start).trimmed();
        if (!rest.isEmpty())
            statements.append(rest);
    }
    return statements;
}

} // namespace app
