/*
 * Turns one statement of the server's SQL dialect, or one anonymous block, into text that SQLite
 * can run. The tokens go into a Context, whose constructor pairs the parentheses and limits
 * nesting before anything recurses; readItems then makes a flat list of items of each level, with
 * inner levels already rendered to text, and renderItems runs the rewriting passes over that list
 * and joins it. Bind variables and loop record columns share one numbered slot table in the
 * Context, so takeSlots has to come after the last rendering. Blocks go through BlockReader, which
 * cuts them into steps and renders each query, DML statement or argument list through the same
 * Context. Statements that SQLite has no equal for, such as SET ROLE and LOCK TABLE, are
 * recognised from their tokens before a Context is built.
 */
#include "erpdb/sql_translator.h"

#include "backend/date_time.h"
#include "backend/server_error.h"
#include "backend/sql_tokenizer.h"
#include "erpdb/routines.h"
#include "erpdb/schema_ddl.h"
#include "erpdb/sqlite_errors.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace erpdb {

// Gives the names the caller has to supply values for, in slot order. Slots of loop record columns
// are left out: with the slots A and R.ID flagged false and true, the result is just A. The
// position in this list is therefore not the slot number once an internal slot comes before a
// name.
QStringList Translation::parameterNames() const
{
    // Relies on slotNames and slotIsInternal having the same length; Context::slot appends to both
    // together.
    QStringList names;
    for (qsizetype i = 0; i < slotNames.size(); ++i) {
        if (!slotIsInternal[size_t(i)])
            names << slotNames[i];
    }
    return names;
}

namespace {

using TokenKind = backend::SqlToken::Kind;

// Refuses a construct that is recognised but not translated, naming it in the message. Being
// noreturn, it can end a branch that would otherwise need a return value or leave a variable
// unset.
[[noreturn]] void notUnderstood(const QString& what)
{
    throw backend::ServerError(900, QStringLiteral("invalid SQL statement: %1 is not supported").arg(what));
}

// Reports an error inside a block under the server's single code for PL/SQL compilation errors;
// the specific PLS number travels in TEXT.
[[noreturn]] void plsqlError(const QString& text)
{
    throw backend::ServerError(6550, text);
}

// Words that readItems turns into keyword items instead of names. The set is consulted before the
// test for a call, so IN ( and VALUES ( are not read as function calls, and the later passes find
// their ORDER, SELECT or FROM by these items. A word followed by a dot, or a quoted one, is a name
// even if it is in here.
const QSet<QString>& keywords()
{
    // A function-local static is built on first use, once, even when several threads translate at
    // the same time; afterwards it is only read.
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char* word : { "SELECT", "FROM", "WHERE", "GROUP", "BY", "HAVING", "ORDER", "UNION", "ALL",
                 "INTERSECT", "MINUS", "EXCEPT", "ON", "USING", "JOIN", "LEFT", "RIGHT", "INNER", "OUTER",
                 "FULL", "CROSS", "NATURAL", "AND", "OR", "NOT", "CASE", "WHEN", "THEN", "ELSE", "END", "AS",
                 "IS", "IN", "LIKE", "ESCAPE", "BETWEEN", "EXISTS", "DISTINCT", "UNIQUE", "ASC", "DESC",
                 "OVER", "PARTITION", "ROWS", "RANGE", "UNBOUNDED", "PRECEDING", "FOLLOWING", "CURRENT",
                 "ROW", "SET", "VALUES", "INTO", "UPDATE", "DELETE", "INSERT", "LIMIT", "OFFSET", "NULLS",
                 "FIRST", "LAST", "WITH", "CREATE", "TABLE", "VIEW", "INDEX", "DROP", "ALTER", "PRIMARY",
                 "KEY", "REFERENCES", "DEFAULT", "CHECK", "CONSTRAINT", "FOREIGN", "TEMP", "TEMPORARY", "IF",
                 "COLLATE", "GLOB", "PRIOR", "CONNECT", "START", "FOR" })
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return words;
}

// The server's functions that SQLite lacks or computes differently, by the SQLite function
// that stands in for each.
const QHash<QString, QString>& functionNames()
{
    // Keys are in capitals, as readCall looks them up with the folded name. A function that is not
    // listed goes to SQLite under the name as written, so an entry is needed just where the name
    // or the result differs.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> map;
        const char* pairs[][2] = { { "DECODE", "erp_decode" }, { "NVL", "ifnull" }, { "NVL2", "erp_nvl2" },
            { "SUBSTR", "erp_substr" }, { "LPAD", "erp_lpad" }, { "RPAD", "erp_rpad" },
            { "TRIM", "erp_trim" }, { "LTRIM", "erp_ltrim" }, { "RTRIM", "erp_rtrim" },
            { "UPPER", "erp_upper" }, { "LOWER", "erp_lower" }, { "TO_CHAR", "erp_to_char" },
            { "TO_DATE", "erp_to_date" }, { "TO_NUMBER", "erp_to_number" }, { "ROUND", "erp_round" },
            { "TRUNC", "erp_trunc" }, { "MOD", "erp_mod" }, { "LENGTH", "erp_length" },
            { "REPLACE", "erp_replace" }, { "CONCAT", "erp_concat" }, { "GREATEST", "erp_greatest" },
            { "LEAST", "erp_least" }, { "FLOOR", "erp_floor" }, { "CEIL", "erp_ceil" },
            { "ADD_MONTHS", "erp_add_months" }, { "LAST_DAY", "erp_last_day" }, { "INSTR", "instr" } };
        for (const auto& pair : pairs)
            map.insert(QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]));
        return map;
    }();
    return names;
}

// The date format of every session of the embedded server (the one KELVO.SET_NLS_PARAMETERS
// puts in force): dates in a text context, and texts compared with dates, use it.
const QString sessionDateFormat = QStringLiteral("'DD/MM/YYYY'");

// Wraps the SQL text of a date. The format already carries its quotes, so it goes in as a literal:
// HIRED becomes erp_to_char(HIRED, 'DD/MM/YYYY'). Both texts are filled in by one call of arg, so
// that a %2 occurring inside DATE is not replaced as well.
QString dateAsText(const QString& date)
{
    return QStringLiteral("erp_to_char(%1, %2)").arg(date, sessionDateFormat);
}

// The declared type of a column name of the schemas, where every table agrees on it.
backend::ColumnType declaredType(const QString& column)
{
    // Looked up with the exact spelling: a bare name arrives in capitals, a quoted one as written.
    // A name in neither list gives Unknown, which leaves literals compared with it untouched.
    static const QHash<QString, backend::ColumnType> types = [] {
        QHash<QString, backend::ColumnType> map;
        for (const std::string& name : schema::declaredDateColumns())
            map.insert(QString::fromStdString(name), backend::ColumnType::Date);
        for (const std::string& name : schema::declaredNumberColumns())
            map.insert(QString::fromStdString(name), backend::ColumnType::Number);
        return map;
    }();
    return types.value(column, backend::ColumnType::Unknown);
}

// One operand, operator, keyword or comma of a level. A long list holds one per value: the
// fields are few and small.
struct Item {
    // Operator covers arithmetic and ||, the symbols that may join operands into one expression.
    // Comparisons and other symbols are Other, and it is this difference that ends an expression
    // in operandType and ExpressionFolder.
    enum class Type : std::uint8_t { Operand, Operator, Keyword, Comma, Other };
    // The SQL that goes to SQLite. The passes may rewrite it, while the heading keeps what the
    // user wrote: for SYSDATE the text is erp_sysdate(0) and the heading stays SYSDATE.
    QString text; // a keyword in capitals
    QString heading; // the source text as the server writes it in a column heading
    // The last part of a column reference or alias, in capitals unless it was quoted; nameColumns
    // makes the output name from it.
    QString columnName;
    Type type = Type::Other;
    // A single unquoted name without a dot. Just this and quotedIdentifier can be an alias at the
    // end of a select item.
    bool bareIdentifier = false;
    bool quotedIdentifier = false;
    bool columnReference = false;
    // A lone * or a name ending in .* ; such an item is an operand by type but may not be folded,
    // converted or given an alias.
    bool star = false;
    // Set for a text literal that is not empty. An empty one has become NULL and needs no
    // conversion.
    bool stringLiteral = false;
    // What the expression itself shows, as SYSDATE, TO_DATE or a DATE literal do. It is kept apart
    // from the declared type because nameColumns reports hints to the caller, and a plain column
    // reports none.
    backend::ColumnType hint = backend::ColumnType::Unknown;
    // What a column is declared as in the schemas, for the conversions of compared literals.
    backend::ColumnType declared = backend::ColumnType::Unknown;

    // The type used for conversions: what the expression shows comes before what the schema
    // declares for the name.
    backend::ColumnType valueType() const { return hint != backend::ColumnType::Unknown ? hint : declared; }
    bool isKeyword(QStringView keyword) const { return type == Type::Keyword && text == keyword; }
    bool isOperator(QStringView symbol) const { return type == Type::Operator && text == symbol; }
};

// WORD has to be in capitals already, since isKeyword compares exactly. The heading is filled too,
// because a select item without an alias is named by joining the headings of its items.
Item keywordItem(const QString& word)
{
    Item item;
    item.type = Item::Type::Keyword;
    item.text = word;
    item.heading = word;
    return item;
}

// The flags and types start out unset; callers that know more about the operand set them
// afterwards.
Item operandItem(const QString& text, const QString& heading)
{
    Item item;
    item.type = Item::Type::Operand;
    item.text = text;
    item.heading = heading;
    return item;
}

backend::ColumnType expressionHint(const std::vector<Item>& items, size_t begin, size_t end);
backend::ColumnType operandType(const std::vector<Item>& items, size_t at, bool forward);

// A text literal where the server expects a date is read in the session's date format
// (ORA-01861 when it does not match), where it expects a number as a number (ORA-01722).
void convertLiteral(Item& literal, backend::ColumnType type)
{
    // Columns, bind variables, numbers and calls pass through unchanged, so callers may hand over
    // either side of a comparison without looking at it first.
    if (!literal.stringLiteral)
        return;
    // With a date on the other side '01/02/2024' becomes erp_to_date('01/02/2024', 'DD/MM/YYYY');
    // with a number '12' becomes erp_to_number('12'). An Unknown type changes nothing.
    if (type == backend::ColumnType::Date)
        literal.text = QStringLiteral("erp_to_date(%1, %2)").arg(literal.text, sessionDateFormat);
    else if (type == backend::ColumnType::Number)
        literal.text = QStringLiteral("erp_to_number(%1)").arg(literal.text);
}

// A dotted name as it stands in the tokens. ERP.ORDERS.ID gives three parts; T.* gives the one
// part T and sets star, as the asterisk is not a part.
struct Chain {
    QStringList parts; // as written (quoted parts without their quotes)
    // Runs parallel to parts: each part has its flag at the same index.
    std::vector<bool> quoted;
    bool star = false;
    int end = 0; // index after the chain

    // The name as the server would look it up: capitals for a bare part, the exact spelling for a
    // quoted one.
    QString part(qsizetype i) const { return quoted[size_t(i)] ? parts[i] : parts[i].toUpper(); }
    // The key for findRoutine, and the name shown in error messages.
    QString fullName() const
    {
        QStringList names;
        for (qsizetype i = 0; i < parts.size(); ++i)
            names << part(i);
        return names.join(u'.');
    }
    // SQLite folds only ASCII letters in names: a bare name with accents goes to it quoted, in
    // the capitals the server would use.
    QString written(qsizetype i) const
    {
        if (quoted[size_t(i)])
            return backend::quoteIdentifier(parts[i]);
        const bool ascii
            = std::all_of(parts[i].cbegin(), parts[i].cend(), [](QChar c) { return c.unicode() < 0x80; });
        return ascii ? parts[i] : backend::quoteIdentifier(parts[i].toUpper());
    }
};

// Parentheses (calls and sub-queries included) and CASE expressions nest at most this deep.
// Each level costs a few frames of recursion in the translation, so that this depth stays far
// inside a thread's stack of 1 MiB; SQLite's own parser gives up on expressions much shallower
// than its depth limit of 1000.
constexpr int maximumNesting = 100;

// One cursor loop whose body is being read. The slots belong to the loop's BlockStep, which is
// held by a shared pointer, so the address stays good while the list of steps grows.
struct LoopScope {
    QString variable;
    // Pairs of a record column and the zero-based slot that its value must be put in for each row.
    std::vector<std::pair<QString, int>>* columnSlots;
};

// Holds the tokens of one statement or block with the tables built from them. Its methods pass
// ranges of token indexes, BEGIN included and END not, and may jump from a parenthesis to its
// partner because the constructor has refused unbalanced input.
class Context {
public:
    Context(const QSet<QString>& schemas, std::vector<backend::SqlToken> tokens)
        : m_schemas(schemas)
        , m_tokens(std::move(tokens))
        , m_match(m_tokens.size(), -1)
    {
        std::vector<int> open;
        // Open parentheses and open CASEs count together: 60 of the one and 41 of the other make
        // 101 and are refused, while 100 in all still passes.
        int openCases = 0;
        for (size_t i = 0; i < m_tokens.size(); ++i) {
            if (m_tokens[i].isWord(u"CASE")) {
                ++openCases;
            } else if (m_tokens[i].isWord(u"END") && openCases > 0) {
                // An END with no CASE open is ignored, since END also closes blocks and loops.
                --openCases;
            } else if (m_tokens[i].isSymbol(u"(")) {
                open.push_back(int(i));
            } else if (m_tokens[i].isSymbol(u")")) {
                if (open.empty())
                    throw backend::ServerError(933, QStringLiteral("SQL command not properly ended"));
                // The pair is recorded at the opening index only; a closing parenthesis keeps -1.
                m_match[size_t(open.back())] = int(i);
                open.pop_back();
            }
            // The translation recurses once per level; counting here, before any recursion,
            // keeps a hostile statement from overflowing the stack.
            if (int(open.size()) + openCases > maximumNesting)
                throw backend::ServerError(900,
                    QStringLiteral("invalid SQL statement: nested more than %1 levels deep")
                        .arg(maximumNesting));
        }
        if (!open.empty())
            throw backend::ServerError(907, QStringLiteral("missing right parenthesis"));
        // The sum is on the left because size() is unsigned: with fewer than two tokens, size() -
        // 2 would wrap round to a huge bound. The check runs before translation, where (+) would
        // otherwise be read as a parenthesis with a lone sign in it.
        for (size_t i = 0; i + 2 < m_tokens.size(); ++i) {
            if (m_tokens[i].isSymbol(u"(") && m_tokens[i + 1].isSymbol(u"+")
                && m_tokens[i + 2].isSymbol(u")"))
                notUnderstood(QStringLiteral("the outer join operator (+) (use LEFT JOIN)"));
        }
    }

    int size() const { return int(m_tokens.size()); }
    const backend::SqlToken& at(int i) const { return m_tokens[size_t(i)]; }
    // Unlike at(), this and isSymbolAt accept an index past the last token and answer false, which
    // lets callers look ahead without a bounds check of their own.
    bool isWordAt(int i, QStringView word) const { return i < size() && at(i).isWord(word); }
    bool isSymbolAt(int i, QStringView symbol) const { return i < size() && at(i).isSymbol(symbol); }
    // Meaningful just for the index of an opening parenthesis; at other tokens the entry is -1.
    int closing(int open) const { return m_match[size_t(open)]; }

    // Gives a name its zero-based slot, the same one each time it comes up. SQLite counts
    // parameters from 1, so callers write the index plus one: :A, :B, :A becomes ?1, ?2, ?1, and A
    // is bound once. The internal flag is fixed by the first use of the name.
    int slot(const QString& name, bool internal)
    {
        const auto found = m_slotIndex.constFind(name);
        if (found != m_slotIndex.constEnd())
            return *found;
        m_slotIndex.insert(name, int(m_slotNames.size()));
        m_slotNames << name;
        m_slotIsInternal.push_back(internal);
        return int(m_slotNames.size() - 1);
    }
    void takeSlots(Translation& translation)
    {
        translation.slotNames = m_slotNames;
        translation.slotIsInternal = m_slotIsInternal;
    }

    // The loops around the statement being read, outermost first. readLoop pushes and pops them;
    // readChainItem searches from the back.
    std::vector<LoopScope> loops;

    // Index of the next token at this nesting level that is SYMBOL, or END.
    int findAtLevel(int begin, int end, QStringView symbol) const
    {
        // A parenthesis is stepped over as a whole: i jumps to its closing partner and the loop
        // moves on from there. In F(A, B), C the comma found is the one before C.
        for (int i = begin; i < end; ++i) {
            if (at(i).isSymbol(symbol))
                return i;
            if (at(i).isSymbol(u"("))
                i = closing(i);
        }
        return end;
    }

    // Reads the name that starts at I, which must be a word or a quoted name. After a dot even a
    // keyword counts as a name. A dot followed by something else is left outside the chain, and
    // readItems then refuses it as a stray symbol.
    Chain readChain(int i) const
    {
        Chain chain;
        while (true) {
            const backend::SqlToken& token = at(i);
            chain.parts << token.text;
            chain.quoted.push_back(token.kind == TokenKind::Quoted);
            ++i;
            // A dot that is the last token is not taken either, as there is nothing behind it to
            // look at.
            if (!isSymbolAt(i, u".") || i + 1 >= size())
                break;
            const backend::SqlToken& next = at(i + 1);
            if (next.isSymbol(u"*")) {
                chain.star = true;
                i += 2;
                break;
            }
            if (next.kind != TokenKind::Word && next.kind != TokenKind::Quoted)
                break;
            ++i;
        }
        chain.end = i;
        return chain;
    }

    // Writes tokens without blanks between them and in capitals, text literals included; quoted
    // names alone keep their case. So nvl(a, 'x') gives the heading NVL(A,'X').
    QString sourceText(int begin, int end) const
    {
        QString text;
        for (int i = begin; i < end; ++i) {
            const backend::SqlToken& token = at(i);
            switch (token.kind) {
            case TokenKind::Quoted:
                text += backend::quoteIdentifier(token.text);
                break;
            case TokenKind::String:
                text += backend::quoteLiteral(token.text).toUpper();
                break;
            default:
                text += token.text.toUpper();
                break;
            }
        }
        return text;
    }

    // TOP receives the column hints of the statement. It is null for inner levels such as calls,
    // sub-queries and windows, whose columns are not those of the result.
    QString renderLevel(int begin, int end, TranslatedSql* top);
    // How many items the tokens from BEGIN to END give at most: a parenthesis, or a CASE
    // expression, is one. A long list then fills its items without growing them again and again.
    size_t itemCountAtMost(int begin, int end) const
    {
        size_t count = 0;
        int cases = 0;
        for (int i = begin; i < end; ++i) {
            const backend::SqlToken& token = at(i);
            // The word CASE is itself counted, as cases rises only further down; what follows up
            // to its END is not. DELETE counts twice because readItems may add a FROM to it.
            if (cases == 0)
                count += token.isWord(u"DELETE") ? 2 : 1;
            if (token.isSymbol(u"("))
                i = closing(i);
            else if (token.isWord(u"CASE"))
                ++cases;
            else if (token.isWord(u"END") && cases > 0)
                --cases;
        }
        return count;
    }
    // Whether a CASE that starts at this level between BEGIN and END is still open at END.
    bool caseOpenAt(int begin, int end) const
    {
        // Parentheses are stepped over whole, so a CASE inside one does not count as open here.
        int open = 0;
        for (int i = begin; i < end; ++i) {
            if (at(i).isSymbol(u"("))
                i = closing(i);
            else if (at(i).isWord(u"CASE"))
                ++open;
            else if (at(i).isWord(u"END") && open > 0)
                --open;
        }
        return open > 0;
    }

private:
    std::vector<Item> readItems(int begin, int end);
    QString renderItems(std::vector<Item> items, TranslatedSql* top);
    QString inList(const std::vector<Item>& before, int begin, int end);
    Item readChainItem(const Chain& chain, int begin);
    Item readCall(const Chain& chain, int begin, int& next);

    // Compared with the first part of a name as Chain::part gives it, so a bare schema name is
    // found by its capitals.
    QSet<QString> m_schemas;
    std::vector<backend::SqlToken> m_tokens;
    // For each opening parenthesis the index of its partner, -1 elsewhere. It must stay declared
    // after m_tokens: members are initialised in the order of declaration, and this one takes its
    // size from that one.
    std::vector<int> m_match;
    QStringList m_slotNames;
    // The way back from a name to its position in m_slotNames.
    QHash<QString, int> m_slotIndex;
    // Grows in step with m_slotNames; takeSlots hands out both.
    std::vector<bool> m_slotIsInternal;
};

// Reads name(arguments) and a window after it into one operand, and sets NEXT to the first token
// behind it. The name is tried as a routine of the server, then as a single bare name with a
// possible replacement in functionNames; other names are written as they stand.
Item Context::readCall(const Chain& chain, int begin, int& next)
{
    const int open = chain.end;
    const int close = closing(open);
    // The arguments are read once: what NVL and TO_CHAR look at is taken from these items, as
    // reading them again would repeat the work of every call nested inside, once per level.
    std::vector<Item> argumentItems = readItems(open + 1, close);
    // Filled together, and only when the arguments are one item, a comma and one item. They are
    // copies, because the list is moved into renderItems a few lines below.
    std::optional<Item> firstOfTwo;
    std::optional<Item> secondOfTwo;
    if (argumentItems.size() == 3 && argumentItems[1].type == Item::Type::Comma) {
        firstOfTwo = argumentItems[0];
        secondOfTwo = argumentItems[2];
    }
    // Has to be worked out before the list is moved away. A single column counts with its declared
    // type here, which expressionHint would not consider; an empty argument list gives Unknown.
    const backend::ColumnType argumentType = argumentItems.size() == 1
        ? argumentItems[0].valueType()
        : expressionHint(argumentItems, 0, argumentItems.size());
    const QString inner = renderItems(std::move(argumentItems), nullptr);
    QString name;
    QString arguments = inner;
    backend::ColumnType hint = backend::ColumnType::Unknown;
    if (const Routine* routine = findRoutine(chain.fullName())) {
        // A procedure has no value, so within an expression its name is as good as unknown.
        if (routine->kind != Routine::Kind::Function)
            throw backend::ServerError(904, QStringLiteral("\"%1\": invalid identifier").arg(routine->name));
        name = SqlTranslator::sqliteFunctionName(*routine);
        // The leading constant keeps the session for the call site (see sql_functions.cpp).
        arguments = inner.isEmpty() ? QStringLiteral("0") : QStringLiteral("0, ") + inner;
    } else if (chain.parts.size() == 1 && !chain.quoted[0]) {
        const QString upper = chain.part(0);
        // The form with FROM inside the parentheses has no counterpart in the function put in its
        // place, so its words are looked for and refused by name.
        if (upper == u"TRIM") {
            for (int i = open + 1; i < close; ++i) {
                if (at(i).isWord(u"LEADING") || at(i).isWord(u"TRAILING") || at(i).isWord(u"BOTH"))
                    notUnderstood(QStringLiteral("TRIM(%1 ... FROM ...)").arg(at(i).upper));
            }
        }
        // Lets TO_DATE(...) + 1 count as a date, and a text literal compared with the call be
        // converted.
        if (upper == u"TO_DATE")
            hint = backend::ColumnType::Date;
        // Functions that are not in the table, such as COUNT, keep their spelling and are left to
        // SQLite.
        name = functionNames().value(upper, chain.parts[0]);
        if (upper == u"NVL") {
            // NVL gives its result the type of its first argument.
            const int comma = findAtLevel(open + 1, close, u",");
            // Catches a comma that stands between a CASE and its END, as in NVL(CASE WHEN A, B
            // END, C): it cannot separate two arguments.
            if (caseOpenAt(open + 1, comma))
                throw backend::ServerError(905, QStringLiteral("missing keyword"));
            // With a date column HIRED, NVL(HIRED, '01/01/2000') gives ifnull(HIRED,
            // erp_to_date('01/01/2000', 'DD/MM/YYYY')). Without the conversion the column would
            // hold day numbers in some rows and text in others. Testing the first optional is
            // enough, as both are set together.
            if (firstOfTwo && secondOfTwo->stringLiteral) {
                convertLiteral(*secondOfTwo, firstOfTwo->valueType());
                arguments = renderItems({ *firstOfTwo }, nullptr) + QStringLiteral(", ") + secondOfTwo->text;
            }
        }
        // Without a format argument a date is written in the session's format: TO_CHAR(SYSDATE)
        // becomes erp_to_char(erp_sysdate(0), 'DD/MM/YYYY'). If there is a comma at this level,
        // the format given in the statement stays in force.
        if (upper == u"TO_CHAR" && findAtLevel(open + 1, close, u",") == close
            && argumentType == backend::ColumnType::Date)
            arguments = inner + QStringLiteral(", ") + sessionDateFormat;
    } else {
        QStringList written;
        for (qsizetype i = 0; i < chain.parts.size(); ++i)
            written << chain.written(i);
        name = written.join(u'.');
    }
    // The heading comes from the source, so that an unnamed column is reported as NVL(A,'X') and
    // not under the SQLite function's name.
    Item item = operandItem(name + u'(' + arguments + u')', sourceText(begin, close + 1));
    item.hint = hint;
    next = close + 1;
    // An analytic function and its window are one operand.
    if (isWordAt(next, u"OVER") && isSymbolAt(next + 1, u"(")) {
        // The window is rendered as a level of its own, which gives its ORDER BY the same placing
        // of nulls as one at the end of a query.
        const int windowClose = closing(next + 1);
        item.text += QStringLiteral(" OVER (") + renderLevel(next + 2, windowClose, nullptr) + u')';
        // Taken again over the longer range, since the column name includes the window.
        item.heading = sourceText(begin, windowClose + 1);
        next = windowClose + 1;
    }
    return item;
}

// Resolves a name that has no arguments behind it. The order decides: a routine comes first, then
// a column of an open loop's record, then an object of a known schema, and last an ordinary name.
Item Context::readChainItem(const Chain& chain, int begin)
{
    const QString heading = sourceText(begin, chain.end);
    if (!chain.star) {
        // The server allows a function without arguments to be called without parentheses. SQLite
        // does not, so PKG.F is written as PKG__F(0), with the same leading constant as in
        // readCall.
        if (const Routine* routine = findRoutine(chain.fullName())) {
            if (routine->kind != Routine::Kind::Function)
                throw backend::ServerError(
                    904, QStringLiteral("\"%1\": invalid identifier").arg(routine->name));
            return operandItem(SqlTranslator::sqliteFunctionName(*routine) + QStringLiteral("(0)"), heading);
        }
    }
    if (chain.parts.size() == 2 && !chain.quoted[0] && !chain.star) {
        const QString variable = chain.part(0);
        // Searched from the innermost loop outwards, so that a loop variable hides one of the same
        // name further out.
        for (auto scope = loops.rbegin(); scope != loops.rend(); ++scope) {
            if (scope->variable != variable)
                continue;
            const QString column = chain.part(1);
            // The slot is named after the variable and the column, so two loops one after the
            // other that both use R.ID share one slot.
            const int index = slot(variable + u'.' + column, true);
            bool known = false;
            // Whether the column is known has to be asked of this loop and not of the slot table:
            // the slot may exist from an earlier loop of the same variable name while this loop
            // has not listed it yet, and then it would not be filled.
            for (const auto& entry : *scope->columnSlots)
                known = known || entry.second == index;
            if (!known)
                scope->columnSlots->emplace_back(column, index);
            Item item = operandItem(QStringLiteral("?%1").arg(index + 1), heading);
            // Marks the parameter as a column, so that as a select item it is named after the
            // column and not after the whole reference.
            item.columnReference = true;
            item.columnName = column;
            return item;
        }
    }
    QString text;
    qsizetype rest = 0;
    // A table of a schema is one SQLite name with the dot inside the quotes: ERP.ORDERS.ID becomes
    // "ERP.ORDERS".ID. Without a known schema in front, each part is written on its own, as in
    // O.ID for a table alias.
    if (chain.parts.size() >= 2 && m_schemas.contains(chain.part(0))) {
        text = backend::quoteIdentifier(chain.part(0) + u'.' + chain.part(1));
        rest = 2;
    } else {
        text = chain.written(0);
        rest = 1;
    }
    for (qsizetype i = rest; i < chain.parts.size(); ++i)
        text += u'.' + chain.written(i);
    if (chain.star)
        text += QStringLiteral(".*");
    Item item = operandItem(text, heading);
    item.star = chain.star;
    item.columnReference = !chain.star;
    item.columnName = chain.part(chain.parts.size() - 1);
    item.declared = chain.star ? backend::ColumnType::Unknown : declaredType(item.columnName);
    // The two identifier flags exclude each other and need a chain of one part: T.ID at the end of
    // a select item cannot be an alias.
    item.bareIdentifier = chain.parts.size() == 1 && !chain.quoted[0] && !chain.star;
    item.quotedIdentifier = chain.parts.size() == 1 && chain.quoted[0];
    return item;
}

// Turns tokens into the flat list that the passes work on. Each parenthesis, call, window and CASE
// is rendered by recursion right here and comes back as one operand, so the passes never have to
// deal with nesting. Errors for constructs that are not translated mostly arise here too, before
// any text is returned.
std::vector<Item> Context::readItems(int begin, int end)
{
    std::vector<Item> items;
    items.reserve(itemCountAtMost(begin, end));
    int i = begin;
    while (i < end) {
        const backend::SqlToken& token = at(i);
        switch (token.kind) {
        case TokenKind::String:
            // The server keeps no empty texts: '' is null.
            items.push_back(
                operandItem(token.text.isEmpty() ? QStringLiteral("NULL") : backend::quoteLiteral(token.text),
                    sourceText(i, i + 1)));
            items.back().stringLiteral = !token.text.isEmpty();
            ++i;
            continue;
        case TokenKind::Number:
            items.push_back(operandItem(token.text, token.text));
            ++i;
            continue;
        // The slot is looked up by the name in capitals, so :id and :ID are one variable.
        case TokenKind::Bind: {
            const int index = slot(token.upper, false);
            items.push_back(operandItem(QStringLiteral("?%1").arg(index + 1), token.text.toUpper()));
            ++i;
            continue;
        }
        case TokenKind::Symbol:
            break;
        case TokenKind::Word:
        case TokenKind::Quoted: {
            // Words with a meaning of their own are recognised only bare and without a dot behind
            // them; anything else falls through to readChain as a name.
            if (token.kind == TokenKind::Word && !isSymbolAt(i + 1, u".")) {
                const QString& word = token.upper;
                const bool call = isSymbolAt(i + 1, u"(");
                // An operand and not a keyword, so that it can take part in a chain such as A ||
                // NULL.
                if (word == u"NULL") {
                    items.push_back(operandItem(QStringLiteral("NULL"), word));
                    ++i;
                    continue;
                }
                // The hint has to be set here, because nothing in the text erp_sysdate(0) tells
                // the passes that it is a date.
                if (word == u"SYSDATE" && !call) {
                    Item item = operandItem(QStringLiteral("erp_sysdate(0)"), word);
                    item.hint = backend::ColumnType::Date;
                    items.push_back(item);
                    ++i;
                    continue;
                }
                if (word == u"USER" && !call) {
                    items.push_back(operandItem(QStringLiteral("erp_user(0)"), word));
                    ++i;
                    continue;
                }
                if (word == u"ROWNUM")
                    notUnderstood(QStringLiteral("ROWNUM (use ROW_NUMBER() OVER (...))"));
                // A DATE literal is written as a plain number, and the hint keeps the knowledge
                // that it is a date. If no text literal follows, the word is read further down as
                // an ordinary name.
                if (word == u"DATE" && i + 1 < end && at(i + 1).kind == TokenKind::String) {
                    const std::optional<double> day = backend::parseIsoDate(at(i + 1).text);
                    if (!day)
                        throw backend::ServerError(
                            1861, QStringLiteral("literal does not match format string"));
                    Item item = operandItem(QString::number(*day, 'f', 1), sourceText(i, i + 2));
                    item.hint = backend::ColumnType::Date;
                    items.push_back(item);
                    i += 2;
                    continue;
                }
                if (word == u"CONNECT" && isWordAt(i + 1, u"BY"))
                    notUnderstood(QStringLiteral("CONNECT BY"));
                // Both operators give the rows of the first query that are not in the second. The
                // renaming has to happen here, since placeNulls and nameColumns look for EXCEPT to
                // find where a clause ends.
                if (word == u"MINUS") {
                    items.push_back(keywordItem(QStringLiteral("EXCEPT")));
                    ++i;
                    continue;
                }
                if (word == u"DELETE" && !isWordAt(i + 1, u"FROM")) {
                    // The server's DELETE may leave out FROM.
                    items.push_back(keywordItem(QStringLiteral("DELETE")));
                    items.push_back(keywordItem(QStringLiteral("FROM")));
                    ++i;
                    continue;
                }
                if (word == u"CASE") {
                    // A CASE expression is one operand, so that it can stand beside / and ||.
                    int depth = 0;
                    int close = i;
                    // Looks for the END that belongs to this CASE. Parentheses are stepped over,
                    // and an inner CASE raises the depth: CASE ... CASE ... END END counts 1, 2,
                    // 1, 0 and stops at the second END. If the range runs out first, close reaches
                    // END of the range and the statement is refused.
                    for (; close < end; ++close) {
                        if (at(close).isSymbol(u"(")) {
                            close = closing(close);
                        } else if (at(close).isWord(u"CASE")) {
                            ++depth;
                        } else if (at(close).isWord(u"END") && --depth == 0) {
                            break;
                        }
                    }
                    if (close >= end)
                        throw backend::ServerError(905, QStringLiteral("missing keyword"));
                    // What is between CASE and END is a level of its own, so comparisons and || in
                    // its branches go through the same passes.
                    items.push_back(operandItem(
                        QStringLiteral("CASE ") + renderLevel(i + 1, close, nullptr) + QStringLiteral(" END"),
                        sourceText(i, close + 1)));
                    i = close + 1;
                    continue;
                }
                if (keywords().contains(word)) {
                    items.push_back(keywordItem(word));
                    ++i;
                    continue;
                }
            }
            const Chain chain = readChain(i);
            // After these keywords a name and its parenthesis are an object and its columns.
            static const QSet<QString> objectKeywords = { QStringLiteral("TABLE"), QStringLiteral("INTO"),
                QStringLiteral("VIEW"), QStringLiteral("INDEX"), QStringLiteral("ON"),
                QStringLiteral("REFERENCES"), QStringLiteral("EXISTS") };
            // In INSERT INTO ERP.ORDERS (ID, NAME) the name is not a function. Read as a call, it
            // would not become the one quoted name "ERP.ORDERS"; read as a chain it does, and the
            // column list follows as a separate parenthesis.
            const bool namesObject = !items.empty() && items.back().type == Item::Type::Keyword
                && objectKeywords.contains(items.back().text);
            if (isSymbolAt(chain.end, u"(") && !chain.star && !namesObject) {
                int next = 0;
                items.push_back(readCall(chain, i, next));
                i = next;
                continue;
            }
            items.push_back(readChainItem(chain, i));
            i = chain.end;
            continue;
        }
        }
        // Symbols.
        const QString& symbol = token.text;
        // inList is given the items read so far, because an IN just before the parenthesis decides
        // how its literals are read.
        if (symbol == u"(") {
            const int close = closing(i);
            items.push_back(operandItem(u'(' + inList(items, i + 1, close) + u')', sourceText(i, close + 1)));
            i = close + 1;
            continue;
        }
        if (symbol == u",") {
            Item item;
            item.type = Item::Type::Comma;
            item.text = symbol;
            items.push_back(item);
            ++i;
            continue;
        }
        // The semicolon that ends a statement has been cut off before this point, so one met here
        // would begin a second statement.
        if (symbol == u";")
            throw backend::ServerError(911, QStringLiteral("invalid character"));
        if (symbol == u":=" || symbol == u".")
            throw backend::ServerError(900, QStringLiteral("invalid SQL statement"));
        // Tells the two meanings of * apart: after an operand it multiplies, as in A * B; at the
        // start, or after a keyword, a comma or an operator, it means all columns, as in SELECT *
        // or COUNT(*).
        const bool operandExpected = items.empty() || items.back().type != Item::Type::Operand;
        if (symbol == u"*" && operandExpected) {
            Item item = operandItem(symbol, symbol);
            item.star = true;
            items.push_back(item);
            ++i;
            continue;
        }
        Item item;
        // SQLite does not know ^= as a spelling of "not equal"; the heading keeps the symbol that
        // was written.
        item.text = symbol == u"^=" ? QStringLiteral("<>") : symbol;
        item.heading = symbol;
        // Whatever is not in this set becomes Other and so ends a chain of operands, comparisons
        // above all.
        static const QSet<QString> arithmetic = { QStringLiteral("+"), QStringLiteral("-"),
            QStringLiteral("*"), QStringLiteral("/"), QStringLiteral("%"), QStringLiteral("||") };
        item.type = arithmetic.contains(symbol) ? Item::Type::Operator : Item::Type::Other;
        items.push_back(item);
        ++i;
    }
    return items;
}

// The inside of a parenthesis. After IN, a list of literals is read in the type of what it is
// compared with, as a comparison reads one literal.
QString Context::inList(const std::vector<Item>& before, int begin, int end)
{
    // Finds the operand in front of IN, or stays at the size when there is no IN. For A IN ( there
    // are two items and the operand is at 0; for A NOT IN ( there are three, and stepping back
    // three gives 0 again.
    size_t operand = before.size();
    if (operand >= 2 && before.back().isKeyword(u"IN"))
        operand -= before[operand - 2].isKeyword(u"NOT") && operand >= 3 ? 3 : 2;
    // The whole expression before IN counts, read backwards: HIRED + 1 IN (...) compares with a
    // date if HIRED is one.
    const backend::ColumnType type
        = operand < before.size() ? operandType(before, operand, false) : backend::ColumnType::Unknown;
    if (type == backend::ColumnType::Unknown)
        return renderLevel(begin, end, nullptr);
    std::vector<Item> values = readItems(begin, end);
    // A sub-query has keywords among its items, and a computed value has operators. Either goes
    // through all passes instead, with the items already read and not read a second time.
    const bool literals = std::all_of(values.begin(), values.end(), [](const Item& item) {
        return (item.type == Item::Type::Operand && !item.star) || item.type == Item::Type::Comma;
    });
    if (!literals)
        return renderItems(std::move(values), nullptr);
    QString text;
    // With nothing but operands and commas in the list, there is nothing to fold, sort or name;
    // converting the literals is all that is left to do.
    for (Item& value : values) {
        convertLiteral(value, type);
        text += value.type == Item::Type::Comma ? QStringLiteral(", ") : value.text;
    }
    return text;
}

// SQLite refuses an expression tree deeper than this; each operator of a chain is a level.
constexpr int maximumExpressionDepth = 1000;

[[noreturn]] void nestedTooDeeply()
{
    throw expressionNestedTooDeeply();
}

// Oracle's || treats null as empty text and binds like + and -, looser than * and /; its
// division never truncates. Both are rewritten into function calls over whole operands.
class ExpressionFolder {
public:
    // Works on the caller's list and keeps a reference to it, so the list must outlive the folder.
    explicit ExpressionFolder(std::vector<Item>& items)
        : m_items(items)
    {
    }

    // Folds the items in place: a chain of operands with a || or a / in it becomes one operand.
    void fold()
    {
        // Items are compacted within the same vector. kept is where the next one goes and never
        // runs ahead of i, so no item is overwritten before it has been read.
        size_t kept = 0;
        size_t i = 0;
        while (i < m_items.size()) {
            const Item& item = m_items[i];
            // A chain may begin with a sign, as in -A / 2.
            const bool starts
                = item.type == Item::Type::Operand || item.isOperator(u"+") || item.isOperator(u"-");
            size_t next = i + 1;
            if (starts && !item.star) {
                // The reading methods share the position, the flag and the steps; all three are
                // set anew for each chain.
                m_position = i;
                m_rewritten = false;
                m_steps.clear();
                const bool read = readExpression();
                // Only a chain with a || or / in it is replaced; other arithmetic means the same
                // in SQLite and keeps its separate items.
                if (read && m_rewritten && m_position > i + 1) {
                    QString heading;
                    for (size_t k = i; k < m_position; ++k)
                        heading += m_items[k].heading;
                    // The folded operand carries text and heading but no type or column flags, so
                    // A || B is named A||B and not after one of its columns. The new item is built
                    // completely before it is stored, as it may take the place of the chain's
                    // first item.
                    m_items[kept++] = operandItem(writeExpression(), heading);
                    i = m_position;
                    continue;
                }
                // A chain read from any later item of this one ends where this one does, and
                // holds no || or / either: its items stay as they are, each read once.
                next = std::max(next, m_position);
            }
            // Copies the items that stay as they are, up to the end of the chain just read. An
            // item already in its place is not moved onto itself.
            for (; i < next; ++i, ++kept) {
                if (kept != i)
                    m_items[kept] = std::move(m_items[i]);
            }
        }
        m_items.resize(kept);
    }

private:
    // One operand of a chain, its signs, and the operator before it.
    struct Step {
        QString op; // empty for the first
        size_t signs; // index of the first sign
        size_t operand; // index of the operand, after its signs
    };

    // Null at the end of the list, which lets the reading methods test for an operator or operand
    // without a bounds check.
    const Item* current() const { return m_position < m_items.size() ? &m_items[m_position] : nullptr; }
    bool atOperator(std::initializer_list<QStringView> symbols) const
    {
        const Item* item = current();
        return item && std::any_of(symbols.begin(), symbols.end(), [&](QStringView s) {
            return item->isOperator(s);
        });
    }

    // The depth of a tree that joins two others. A + B + C goes 1, 2, 3, as each operator takes
    // all that precedes it as its left side. Counting here refuses a long chain before its text is
    // ever given to SQLite.
    static int raise(int height, int right)
    {
        const int raised = std::max(height, right) + 1;
        if (raised > maximumExpressionDepth)
            nestedTooDeeply();
        return raised;
    }

    // Reads signs and an operand after OP; gives the depth of its tree, or 0 when there is none.
    int readFactor(const QString& op)
    {
        // Each sign adds a level: an operand with two signs before it has depth 3. On failure the
        // position may have moved past signs, so the callers that read an operator first go back
        // to their mark.
        const size_t signs = m_position;
        while (atOperator({ u"+", u"-" }))
            ++m_position;
        if (!current() || current()->type != Item::Type::Operand || current()->star)
            return 0;
        const int height = int(m_position - signs) + 1;
        if (height > maximumExpressionDepth)
            nestedTooDeeply();
        m_steps.push_back({ op, signs, m_position });
        ++m_position;
        return height;
    }

    // Reads factors joined by * / and %, which bind tighter than the operators of readExpression.
    // Gives the depth, or 0 when not even the first factor is there.
    int readTerm(const QString& op)
    {
        int height = readFactor(op);
        if (height == 0)
            return 0;
        while (atOperator({ u"*", u"/", u"%" })) {
            const QString multiplier = current()->text;
            const size_t mark = m_position;
            ++m_position;
            const int right = readFactor(multiplier);
            if (right == 0) {
                // An operator with no operand behind it does not belong to the chain; going back
                // leaves it in the list as it was.
                m_position = mark;
                break;
            }
            // Division is the one operator at this level that needs a call; * and % alone leave
            // the term unchanged.
            m_rewritten = m_rewritten || multiplier == u"/";
            height = raise(height, right);
        }
        return height;
    }

    // Reads terms joined by + - and ||, all of equal rank and taken from left to right. The steps
    // land in one flat list; writeExpression finds the terms again by the operators.
    bool readExpression()
    {
        int height = readTerm(QString());
        if (height == 0)
            return false;
        while (atOperator({ u"+", u"-", u"||" })) {
            const QString adder = current()->text;
            const size_t mark = m_position;
            ++m_position;
            const int right = readTerm(adder);
            if (right == 0) {
                m_position = mark;
                break;
            }
            m_rewritten = m_rewritten || adder == u"||";
            height = raise(height, right);
        }
        return true;
    }

    static bool isAdder(const QString& op) { return op == u"+" || op == u"-" || op == u"||"; }

    QString factorText(const Step& step) const
    {
        QString text;
        for (size_t k = step.signs; k < step.operand; ++k)
            text += m_items[k].text;
        return text + m_items[step.operand].text;
    }

    // The steps of the term that starts at step BEGIN, up to the next + - or ||.
    size_t termEnd(size_t begin) const
    {
        // Starts behind BEGIN, because the step at BEGIN carries the operator that joins its term
        // to the previous one.
        size_t end = begin + 1;
        while (end < m_steps.size() && !isAdder(m_steps[end].op))
            ++end;
        return end;
    }

    // The term is one operand known to be a date.
    bool isDate(size_t begin, size_t end) const
    {
        const Step& step = m_steps[begin];
        return end == begin + 1 && step.signs == step.operand
            && m_items[step.operand].valueType() == backend::ColumnType::Date;
    }

    // Writes the chain as the server computes it, left to right: each / and || wraps what
    // precedes it in its term or chain, so the openings of the calls come first.
    QString writeTerm(size_t begin, size_t end) const
    {
        // A / B * C / D has two divisions, so two openings are written first, then A and the rest
        // in order: erp_div(erp_div(A, B) * C, D). Each closing parenthesis thus takes in
        // everything to its left within the term.
        QString text;
        for (size_t k = begin + 1; k < end; ++k) {
            if (m_steps[k].op == u"/")
                text += QStringLiteral("erp_div(");
        }
        text += factorText(m_steps[begin]);
        for (size_t k = begin + 1; k < end; ++k) {
            if (m_steps[k].op == u"/")
                text += QStringLiteral(", ") + factorText(m_steps[k]) + u')';
            else
                text += u' ' + m_steps[k].op + u' ' + factorText(m_steps[k]);
        }
        return text;
    }

    QString writeExpression() const
    {
        // Works as writeTerm does, one level up: A || B + C gives erp_concat(A, B) + C, and A || B
        // || C gives erp_concat(erp_concat(A, B), C).
        QString text;
        for (const Step& step : m_steps) {
            if (step.op == u"||")
                text += QStringLiteral("erp_concat(");
        }
        size_t begin = 0;
        while (begin < m_steps.size()) {
            const size_t end = termEnd(begin);
            const QString& op = m_steps[begin].op;
            // A date in a text context is written in the session's date format.
            const bool concatenated
                = op == u"||" || (begin == 0 && end < m_steps.size() && m_steps[end].op == u"||");
            // A date would otherwise be joined as its day number: 'Due ' || HIRED gives
            // erp_concat('Due ', erp_to_char(HIRED, 'DD/MM/YYYY')) when HIRED is a date column.
            QString term = writeTerm(begin, end);
            if (concatenated && isDate(begin, end))
                term = dateAsText(term);
            if (begin == 0)
                text += term;
            else if (op == u"||")
                text += QStringLiteral(", ") + term + u')';
            else
                text += u' ' + op + u' ' + term;
            begin = end;
        }
        return text;
    }

    std::vector<Item>& m_items;
    size_t m_position = 0;
    // Set once a || or / with operands on both sides has been read in the current chain.
    bool m_rewritten = false;
    std::vector<Step> m_steps;
};

// A text literal compared with a date is read in the session's date format (ORA-01861 when it
// does not match), one compared with a number is read as a number (ORA-01722), as the server
// converts them; SQLite would compare a day count with text and find nothing.
// The type of the arithmetic expression that ends just before END (or starts at BEGIN when
// FORWARD): a date column plus days is a date, as for a select item.
backend::ColumnType operandType(const std::vector<Item>& items, size_t at, bool forward)
{
    // A || ends the walk, as its result is text whatever its operands are.
    auto partOfExpression = [&](size_t i) {
        return items[i].type == Item::Type::Operand
            || (items[i].type == Item::Type::Operator && !items[i].isOperator(u"||"));
    };
    size_t begin = at;
    size_t end = at + 1;
    // The walk goes away from the comparison, to the right of it or to the left. In HIRED + 1 =
    // '02/01/2024' it starts at the 1 and goes back to HIRED, and the three items together are
    // known to be a date.
    if (forward) {
        while (end < items.size() && partOfExpression(end))
            ++end;
    } else {
        while (begin > 0 && partOfExpression(begin - 1))
            --begin;
    }
    // A single item may use its declared type; several are judged by expressionHint.
    return end == begin + 1 ? items[begin].valueType() : expressionHint(items, begin, end);
}

void convertComparedLiterals(std::vector<Item>& items)
{
    static const QSet<QString> comparisons
        = { QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<"),
              QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=") };
    // The bounds leave out the first and last item, so each comparison found has a neighbour on
    // both sides.
    for (size_t i = 1; i + 1 < items.size(); ++i) {
        if (items[i].type == Item::Type::Other && comparisons.contains(items[i].text)) {
            // Both directions are tried, so '01/02/2024' < HIRED works like HIRED > '01/02/2024'.
            // Converting one side changes its text but not its type, so the second call is not
            // misled by the first; two literals compared with each other stay text.
            convertLiteral(items[i + 1], operandType(items, i - 1, false));
            convertLiteral(items[i - 1], operandType(items, i + 1, true));
        } else if (items[i].isKeyword(u"BETWEEN") && i + 3 < items.size() && items[i + 2].isKeyword(u"AND")) {
            // Applies when the lower bound is a single item, so that AND stands right behind it:
            // HIRED BETWEEN '01/01/2024' AND '31/01/2024' has its literals at i + 1 and i + 3.
            const backend::ColumnType type = operandType(items, i - 1, false);
            convertLiteral(items[i + 1], type);
            convertLiteral(items[i + 3], type);
        }
    }
}

// Oracle sorts nulls as the highest values: last going up, first going down.
std::vector<Item> placeNulls(std::vector<Item> items)
{
    // Levels without an ORDER are handed back as they came, which spares a long list the copying
    // below.
    if (std::none_of(items.begin(), items.end(), [](const Item& item) { return item.isKeyword(u"ORDER"); }))
        return items;
    std::vector<Item> out;
    // The keywords at which an ORDER BY list stops, in a window as well as in a query. EXCEPT is
    // here for MINUS, which readItems has renamed.
    static const QSet<QString> enders = { QStringLiteral("LIMIT"), QStringLiteral("OFFSET"),
        QStringLiteral("ROWS"), QStringLiteral("RANGE"), QStringLiteral("UNION"), QStringLiteral("INTERSECT"),
        QStringLiteral("EXCEPT"), QStringLiteral("FOR") };
    size_t i = 0;
    while (i < items.size()) {
        if (!(items[i].isKeyword(u"ORDER") && i + 1 < items.size() && items[i + 1].isKeyword(u"BY"))) {
            out.push_back(items[i++]);
            continue;
        }
        out.push_back(items[i++]);
        out.push_back(items[i++]);
        size_t stop = i;
        while (stop < items.size()
            && !(items[stop].type == Item::Type::Keyword && enders.contains(items[stop].text)))
            ++stop;
        while (i < stop) {
            // One sort term at a time, up to the next comma. Commas inside calls are no concern,
            // as a call is a single item by now.
            size_t termEnd = i;
            bool hasNulls = false;
            while (termEnd < stop && items[termEnd].type != Item::Type::Comma) {
                hasNulls = hasNulls || items[termEnd].isKeyword(u"NULLS");
                ++termEnd;
            }
            for (size_t k = i; k < termEnd; ++k)
                out.push_back(items[k]);
            // ORDER BY A, B DESC becomes ORDER BY A NULLS LAST, B DESC NULLS FIRST. This has to be
            // spelled out because SQLite takes nulls as the lowest values. A term with its own
            // NULLS is left alone.
            if (!hasNulls && termEnd > i) {
                out.push_back(keywordItem(QStringLiteral("NULLS")));
                out.push_back(keywordItem(items[termEnd - 1].isKeyword(u"DESC") ? QStringLiteral("FIRST")
                                                                                : QStringLiteral("LAST")));
            }
            if (termEnd < stop)
                out.push_back(items[termEnd]);
            i = termEnd + 1;
        }
        // After the last term i is one past stop; setting it back keeps the keyword that ended the
        // list from being skipped.
        i = stop;
    }
    return out;
}

// What a select item's expression is known to give: a date function or literal, and a date
// plus or minus days, are dates.
backend::ColumnType expressionHint(const std::vector<Item>& items, size_t begin, size_t end)
{
    // Returns the hint and not valueType: a plain date column as a select item reports Unknown,
    // and callers that want the declared type ask the item themselves.
    if (end == begin + 1)
        return items[begin].hint;
    // SYSDATE - 7 is a date, but SYSDATE - DATE '2024-01-01' is a number of days and stays
    // Unknown. Longer expressions are not analysed.
    if (end == begin + 3 && items[begin].valueType() == backend::ColumnType::Date
        && (items[begin + 1].isOperator(u"+") || items[begin + 1].isOperator(u"-"))
        && items[begin + 2].hint != backend::ColumnType::Date)
        return backend::ColumnType::Date;
    return backend::ColumnType::Unknown;
}

// Column names come out as the server reports them: unquoted aliases and column names in
// capitals, quoted aliases as written, other expressions under their own text.
std::vector<Item> nameColumns(std::vector<Item> items, TranslatedSql* top)
{
    if (std::none_of(items.begin(), items.end(), [](const Item& item) { return item.isKeyword(u"SELECT"); }))
        return items;
    std::vector<Item> out;
    // Only the first SELECT of the top level reports its columns, as a UNION takes its column
    // names from its first query.
    bool first = true;
    size_t i = 0;
    while (i < items.size()) {
        if (!items[i].isKeyword(u"SELECT")) {
            out.push_back(items[i++]);
            continue;
        }
        out.push_back(items[i++]);
        if (i < items.size()
            && (items[i].isKeyword(u"DISTINCT") || items[i].isKeyword(u"ALL")
                || items[i].isKeyword(u"UNIQUE"))) {
            Item modifier = items[i++];
            // UNIQUE is the server's other word for DISTINCT; SQLite has just the latter here.
            if (modifier.text == u"UNIQUE")
                modifier.text = QStringLiteral("DISTINCT");
            out.push_back(modifier);
        }
        size_t stop = i;
        // The select list ends at FROM, at a set operator or INTO, or with the level when the
        // query has no FROM.
        while (stop < items.size() && !items[stop].isKeyword(u"FROM") && !items[stop].isKeyword(u"UNION")
            && !items[stop].isKeyword(u"EXCEPT") && !items[stop].isKeyword(u"INTERSECT")
            && !items[stop].isKeyword(u"INTO"))
            ++stop;
        const bool reportsColumns = first && top != nullptr;
        first = false;
        while (i < stop) {
            size_t end = i;
            while (end < stop && items[end].type != Item::Type::Comma)
                ++end;
            const size_t count = end - i;
            backend::ColumnType hint = backend::ColumnType::Unknown;
            for (size_t k = i; k < end; ++k)
                out.push_back(items[k]);
            // The last name is an alias when an operand or AS stands before it, as in PRICE TOTAL
            // or PRICE AS TOTAL. After an operator, as in A + B, it is part of the expression.
            if (count >= 2 && (items[end - 1].bareIdentifier || items[end - 1].quotedIdentifier)
                && (items[end - 2].type == Item::Type::Operand || items[end - 2].isKeyword(u"AS"))) {
                // An alias written as total goes out as "TOTAL"; a quoted one was already written
                // with its own spelling.
                if (items[end - 1].bareIdentifier)
                    out.back().text = backend::quoteIdentifier(items[end - 1].columnName);
                // The alias, and AS if present, are left out of the range, so that SYSDATE AS D is
                // still judged as the single item SYSDATE.
                const size_t expressionEnd = items[end - 2].isKeyword(u"AS") ? end - 2 : end - 1;
                hint = expressionHint(items, i, expressionEnd);
            } else if (count == 1 && items[i].star) {
                // How many columns the star stands for is not known here. The caller gets this
                // flag, and the star still adds its one Unknown entry to the hints.
                if (reportsColumns)
                    top->selectsStar = true;
            } else if (count >= 1) {
                QString name;
                // T.ID is reported as ID; any other expression without an alias takes the joined
                // headings of its items.
                if (count == 1 && items[i].columnReference) {
                    name = items[i].columnName;
                } else {
                    for (size_t k = i; k < end; ++k)
                        name += items[k].heading;
                }
                hint = expressionHint(items, i, end);
                Item alias;
                // The alias is added without AS, directly behind its expression, which SQLite
                // accepts.
                alias.type = Item::Type::Other;
                alias.text = backend::quoteIdentifier(name);
                out.push_back(alias);
            }
            // One hint per select item, in order; the caller can match them to result columns by
            // position unless a star is among them.
            if (reportsColumns)
                top->columnHints.push_back(hint);
            if (end < stop)
                out.push_back(items[end]);
            i = end + 1;
        }
        // As in placeNulls, this steps back to the keyword that ended the list, so that it is
        // copied next.
        i = stop;
    }
    return out;
}

QString Context::renderLevel(int begin, int end, TranslatedSql* top)
{
    return renderItems(readItems(begin, end), top);
}

QString Context::renderItems(std::vector<Item> items, TranslatedSql* top)
{
    // Comparisons have to be handled before folding, which merges literals and columns into one
    // operand and would hide both their flags and their types.
    convertComparedLiterals(items);
    items = placeNulls(std::move(items));
    ExpressionFolder(items).fold();
    items = nameColumns(std::move(items), top);
    QString text;
    for (const Item& item : items) {
        if (!text.isEmpty())
            text += u' ';
        text += item.text;
    }
    return text;
}

// Statements of PL/SQL that blocks of this server do not run.
const QSet<QString>& plsqlKeywords()
{
    // Without this list such a word would be taken for the name of a routine and reported as
    // undeclared instead of unsupported.
    static const QSet<QString> words = { QStringLiteral("IF"), QStringLiteral("ELSIF"),
        QStringLiteral("WHILE"), QStringLiteral("LOOP"), QStringLiteral("EXIT"), QStringLiteral("RAISE"),
        QStringLiteral("EXCEPTION"), QStringLiteral("DECLARE"), QStringLiteral("BEGIN"),
        QStringLiteral("RETURN"), QStringLiteral("CASE"), QStringLiteral("OPEN"), QStringLiteral("FETCH"),
        QStringLiteral("CLOSE"), QStringLiteral("EXECUTE"), QStringLiteral("GOTO"), QStringLiteral("MERGE"),
        QStringLiteral("SAVEPOINT") };
    return words;
}

// Anonymous blocks: routine calls, DML, COMMIT, ROLLBACK, NULL and cursor FOR loops.
class BlockReader {
public:
    // Shares the Context with its caller, so slots of all statements in the block end up in one
    // table.
    explicit BlockReader(Context& context)
        : m_context(context)
    {
    }

    // Reads statements from I until END (of the block or, in a loop, END LOOP).
    int readStatements(int i, int end, std::vector<std::shared_ptr<BlockStep>>& steps, bool inLoop)
    {
        Context& c = m_context;
        while (i < end) {
            const backend::SqlToken& token = c.at(i);
            if (token.isSymbol(u";")) {
                ++i;
                continue;
            }
            // Returns the index behind END LOOP, where readLoop expects the semicolon. An END
            // outside a loop is not looked for, because the caller has already cut off the one
            // that closes the block.
            if (inLoop && token.isWord(u"END")) {
                if (!c.isWordAt(i + 1, u"LOOP"))
                    plsqlError(QStringLiteral(
                        "PLS-00103: Encountered the symbol \"END\" when expecting \"END LOOP\""));
                return i + 2;
            }
            auto step = std::make_shared<BlockStep>();
            if (token.isWord(u"FOR")) {
                // A loop holds semicolons of its own, so it is read before the search for the next
                // one and brings back the index behind its END LOOP and semicolon.
                i = readLoop(i, end, *step);
                steps.push_back(step);
                continue;
            }
            const int semicolon = c.findAtLevel(i, end, u";");
            if (semicolon >= end)
                plsqlError(QStringLiteral("PLS-00103: Encountered the symbol \"END\" when expecting \";\""));
            // NULL, COMMIT and ROLLBACK count as statements only when the semicolon follows at
            // once, or after WORK for the latter two; with anything more behind them they fall
            // through to the later tests.
            if (token.isWord(u"NULL") && semicolon == i + 1) {
                step->kind = BlockStep::Kind::Nothing;
            } else if (token.isWord(u"COMMIT")
                && (semicolon == i + 1 || (semicolon == i + 2 && c.isWordAt(i + 1, u"WORK")))) {
                step->kind = BlockStep::Kind::Commit;
            } else if (token.isWord(u"ROLLBACK")
                && (semicolon == i + 1 || (semicolon == i + 2 && c.isWordAt(i + 1, u"WORK")))) {
                step->kind = BlockStep::Kind::Rollback;
            } else if (token.isWord(u"INSERT") || token.isWord(u"UPDATE") || token.isWord(u"DELETE")) {
                step->kind = BlockStep::Kind::Sql;
                step->sql.sql = c.renderLevel(i, semicolon, &step->sql);
            } else if (token.isWord(u"SELECT")) {
                plsqlError(QStringLiteral("PLS-00428: an INTO clause is expected in this SELECT statement"));
            } else if (token.kind == backend::SqlToken::Kind::Word && plsqlKeywords().contains(token.upper)) {
                notUnderstood(QStringLiteral("PL/SQL %1 in an anonymous block").arg(token.upper));
            } else if (c.isSymbolAt(i + 1, u":=")) {
                notUnderstood(QStringLiteral("an assignment in an anonymous block"));
            } else if (token.kind == backend::SqlToken::Kind::Word
                || token.kind == backend::SqlToken::Kind::Quoted) {
                readCall(i, semicolon, *step);
            } else {
                plsqlError(QStringLiteral("PLS-00103: Encountered the symbol \"%1\"").arg(token.text));
            }
            steps.push_back(step);
            i = semicolon + 1;
        }
        // The tokens ran out before an END LOOP was found.
        if (inLoop)
            plsqlError(
                QStringLiteral("PLS-00103: Encountered the symbol \"END\" when expecting \"END LOOP\""));
        return i;
    }

private:
    int readLoop(int i, int end, BlockStep& step)
    {
        Context& c = m_context;
        if (!(i + 3 < end && c.at(i + 1).kind == backend::SqlToken::Kind::Word && c.isWordAt(i + 2, u"IN")
                && c.isSymbolAt(i + 3, u"(")))
            notUnderstood(QStringLiteral("this FOR loop (only FOR record IN (query) LOOP is)"));
        // The parenthesis after IN holds the query; its body of statements starts two tokens after
        // the closing one, behind LOOP.
        const int close = c.closing(i + 3);
        if (!c.isWordAt(close + 1, u"LOOP"))
            plsqlError(QStringLiteral("PLS-00103: Encountered the symbol \"%1\" when expecting \"LOOP\"")
                           .arg(close + 1 < c.size() ? c.at(close + 1).text : QStringLiteral("END")));
        step.kind = BlockStep::Kind::CursorLoop;
        step.loopVariable = c.at(i + 1).upper;
        // The query is rendered before the loop is pushed: it may use the record of an outer loop,
        // but its own record does not exist yet.
        step.sql.sql = c.renderLevel(i + 4, close, &step.sql);
        // While this entry is on the stack, each record column met in the body is added to the
        // step's slots. It must be popped before anything after the loop is read.
        c.loops.push_back({ step.loopVariable, &step.loopSlots });
        int next = readStatements(close + 2, end, step.body, true);
        c.loops.pop_back();
        if (!c.isSymbolAt(next, u";"))
            plsqlError(QStringLiteral("PLS-00103: Encountered the symbol \"END\" when expecting \";\""));
        return next + 1;
    }

    void readCall(int i, int semicolon, BlockStep& step)
    {
        Context& c = m_context;
        const Chain chain = c.readChain(i);
        const QString name = chain.fullName();
        const Routine* routine = findRoutine(name);
        // plsqlError does not return, so the pointer can be used without a test from here on.
        if (!routine)
            plsqlError(QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
        if (routine->kind != Routine::Kind::Procedure)
            plsqlError(QStringLiteral("PLS-00221: '%1' is not a procedure or is undefined").arg(name));
        int next = chain.end;
        // Counts the commas at the level of the call and adds one: P(A, F(B, C)) has two
        // arguments, while P and P() have none.
        int count = 0;
        if (c.isSymbolAt(next, u"(")) {
            const int close = c.closing(next);
            if (close > next + 1) {
                count = 1;
                for (int k = next + 1; k < close; ++k) {
                    if (c.at(k).isSymbol(u"("))
                        k = c.closing(k);
                    else if (c.at(k).isSymbol(u","))
                        ++count;
                }
                // The arguments are evaluated by a query without FROM. SELECT is put in front
                // after rendering, so nameColumns does not see it and adds no column names.
                step.argumentsSql = QStringLiteral("SELECT ") + c.renderLevel(next + 1, close, nullptr);
            }
            next = close + 1;
        }
        // Nothing may stand between the call and its semicolon; this also catches an expression
        // that merely begins with a procedure's name.
        if (next != semicolon)
            plsqlError(QStringLiteral("PLS-00103: Encountered the symbol \"%1\" when expecting \";\"")
                           .arg(c.at(next).text));
        if (count < routine->minimumArguments || count > routine->maximumArguments)
            plsqlError(
                QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(name));
        step.kind = BlockStep::Kind::Call;
        step.routine = routine;
        step.argumentCount = count;
    }

    Context& m_context;
};

// CREATE TABLE name (column type, ...): the constraints that hold its VARCHAR2 and NUMBER columns
// to their declared types, as ", CONSTRAINT ..." to put before the closing parenthesis; empty for
// any other statement.
QString typeChecksOfTable(const std::vector<backend::SqlToken>& tokens)
{
    // The last token must be a parenthesis because translate inserts the result before the last
    // one in the rendered text. The statement's own semicolon has to be gone by then.
    if (tokens.size() < 5 || !tokens[0].isWord(u"CREATE") || !tokens[1].isWord(u"TABLE")
        || !tokens.back().isSymbol(u")"))
        return {};
    auto name = [](const backend::SqlToken& token) {
        return token.kind == TokenKind::Quoted ? token.text : token.upper;
    };
    auto isName = [](const backend::SqlToken& token) {
        return token.kind == TokenKind::Word || token.kind == TokenKind::Quoted;
    };
    size_t open = 2;
    QStringList table;
    while (open < tokens.size() && isName(tokens[open])) {
        table << backend::quoteIdentifier(name(tokens[open]));
        if (!(open + 1 < tokens.size() && tokens[open + 1].isSymbol(u".")))
            break;
        open += 2;
    }
    // The loop above stops on the last part of the name, so one step leads to the parenthesis.
    // With CREATE TABLE T AS ... there is a word here instead and no checks are made.
    ++open;
    if (open >= tokens.size() || !tokens[open].isSymbol(u"("))
        return {};
    static const QSet<QString> texts = { QStringLiteral("VARCHAR2"), QStringLiteral("VARCHAR"),
        QStringLiteral("NVARCHAR2"), QStringLiteral("CHAR"), QStringLiteral("NCHAR") };
    static const QSet<QString> numbers = { QStringLiteral("NUMBER"), QStringLiteral("INTEGER"),
        QStringLiteral("INT"), QStringLiteral("SMALLINT"), QStringLiteral("FLOAT"), QStringLiteral("DECIMAL"),
        QStringLiteral("NUMERIC") };
    static const QSet<QString> tableConstraints = { QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
        QStringLiteral("UNIQUE"), QStringLiteral("CHECK"), QStringLiteral("FOREIGN") };
    const std::string quotedTable = table.join(u'.').toStdString();
    QString checks;
    int depth = 0;
    bool elementStart = true;
    // Leaves out the last token, the parenthesis that closes the column list, so depth 0 means
    // directly inside the list.
    for (size_t i = open + 1; i + 1 < tokens.size(); ++i) {
        const backend::SqlToken& token = tokens[i];
        // Only the first token of a list element can be a column name. In ID NUMBER(10,2), NAME
        // VARCHAR2(30) the comma within (10,2) is at depth 1 and starts nothing; the one after it
        // does, and NAME comes next.
        const bool starts = elementStart && depth == 0;
        elementStart = false;
        if (token.isSymbol(u"("))
            ++depth;
        else if (token.isSymbol(u")"))
            --depth;
        else if (token.isSymbol(u",") && depth == 0)
            elementStart = true;
        if (!starts || !isName(token) || tableConstraints.contains(token.upper) || i + 1 >= tokens.size()
            || tokens[i + 1].kind != TokenKind::Word)
            continue;
        const QString& type = tokens[i + 1].upper;
        // -1 means no constraint, 0 is used for the number types, and a text type gives its
        // length. The example above yields 0 for ID and 30 for NAME; a text type without a length
        // gets no constraint.
        int maximum = -1;
        if (numbers.contains(type))
            maximum = 0;
        else if (texts.contains(type) && i + 3 < tokens.size() && tokens[i + 2].isSymbol(u"(")
            && tokens[i + 3].kind == TokenKind::Number)
            maximum = tokens[i + 3].text.toInt();
        if (maximum >= 0)
            checks += QStringLiteral(", ")
                + QString::fromStdString(
                    schema::typeCheckConstraint(quotedTable, name(token).toStdString(), maximum));
    }
    // Unbalanced parentheses give no checks; the Context built next reports them as an error.
    return depth == 0 ? checks : QString();
}

} // namespace

SqlTranslator::SqlTranslator(QSet<QString> schemas)
    : m_schemas(std::move(schemas))
{
}

// A dot would separate two names in SQLite, so PKG.F is called PKG__F. The functions have to be
// registered under exactly these names, or the calls written here will not find them.
QString SqlTranslator::sqliteFunctionName(const Routine& routine)
{
    QString name = routine.name;
    name.replace(u'.', QStringLiteral("__"));
    return name;
}

namespace {

// LOCK TABLE name IN mode MODE [NOWAIT]. SQLite locks the whole file, not a table: a write that
// changes nothing takes the file's write lock, which keeps other sessions' writes out until the
// transaction ends (outside a transaction it ends at once, as the server's lock would).
QString lockAsWrite(const QString& sql, const std::vector<backend::SqlToken>& tokens)
{
    // Tokens 0 and 1 are LOCK and TABLE; the table's name runs from 2 up to IN.
    std::size_t in = 2;
    while (in < tokens.size() && !tokens[in].isWord(u"IN"))
        ++in;
    const bool nowait = tokens.back().isWord(u"NOWAIT");
    // In LOCK TABLE T IN EXCLUSIVE MODE NOWAIT there are seven tokens, so MODE is expected at 5
    // and IN is at 3; at least one word must stand between them. Without an IN the search ends at
    // the size, which fails the same test.
    const std::size_t modeWord = tokens.size() - (nowait ? 2 : 1);
    if (in == 2 || in + 2 > modeWord || !tokens[modeWord].isWord(u"MODE"))
        throw backend::ServerError(933, QStringLiteral("SQL command not properly ended"));
    // Cut from the source by position, which keeps quotes and dots; the schema's name is resolved
    // when translate reads the new statement.
    const QString table = sql.mid(tokens[2].position, tokens[in - 1].end - tokens[2].position);
    return QStringLiteral("DELETE FROM %1 WHERE 1 = 0").arg(table);
}

} // namespace

Translation SqlTranslator::translate(const QString& sql) const
{
    std::vector<backend::SqlToken> tokens = backend::tokenizeSql(sql);
    if (tokens.empty())
        throw backend::ServerError(900, QStringLiteral("invalid SQL statement"));
    Translation translation;
    // A copy, because the tokens are shortened and moved into a Context below while this one is
    // still being asked.
    const backend::SqlToken first = tokens.front();

    if (first.isWord(u"BEGIN")) {
        int end = int(tokens.size());
        if (tokens.back().isSymbol(u";"))
            --end;
        // BEGIN NULL; END; has five tokens: end becomes 4 without the last semicolon, token 3 is
        // END, and the statements are read from 1 up to 3.
        if (end < 2 || !tokens[size_t(end - 1)].isWord(u"END"))
            plsqlError(QStringLiteral("PLS-00103: Encountered the end of the input when expecting \"END;\""));
        Context context(m_schemas, std::move(tokens));
        BlockReader reader(context);
        translation.kind = Translation::Kind::Block;
        reader.readStatements(1, end - 1, translation.steps, false);
        context.takeSlots(translation);
        return translation;
    }
    if (first.isWord(u"DECLARE"))
        notUnderstood(QStringLiteral("a DECLARE section"));

    if (tokens.back().isSymbol(u";"))
        tokens.pop_back();

    if (first.isWord(u"SET") && tokens.size() >= 3 && tokens[1].isWord(u"ROLE")) {
        translation.kind = Translation::Kind::SetRole;
        // Names are folded as in other statements: capitals unless quoted.
        translation.role = tokens[2].kind == TokenKind::Quoted ? tokens[2].text : tokens[2].upper;
        if (tokens.size() == 3)
            return translation;
        if (tokens.size() < 6 || !tokens[3].isWord(u"IDENTIFIED") || !tokens[4].isWord(u"BY"))
            throw backend::ServerError(933, QStringLiteral("SQL command not properly ended"));
        const backend::SqlToken& password = tokens[5];
        size_t next = 6;
        // The password may be a bind variable; it is then the statement's only slot, number 0, and
        // no Context is needed to number it.
        if (password.kind == TokenKind::Bind) {
            translation.slotNames << password.upper;
            translation.slotIsInternal.push_back(false);
            translation.rolePasswordSlot = 0;
        } else if (password.kind == TokenKind::Quoted) {
            translation.rolePassword = password.text;
        } else if (password.kind == TokenKind::Word || password.kind == TokenKind::Number) {
            // An unquoted password may start with a digit, which reads as a number followed by
            // a word: the tokens that touch each other are one password.
            translation.rolePassword = password.text;
            // 12AB is read as 12 and AB; as the second starts where the first ends, they are
            // joined again. After a blank the joining stops, and the rest is refused below as
            // surplus.
            while (next < tokens.size()
                && tokens[next].position == tokens[next - 1].position + tokens[next - 1].text.size()
                && (tokens[next].kind == TokenKind::Word || tokens[next].kind == TokenKind::Number)) {
                translation.rolePassword += tokens[next].text;
                ++next;
            }
        } else {
            throw backend::ServerError(988, QStringLiteral("missing or invalid password(s)"));
        }
        if (next != tokens.size())
            throw backend::ServerError(933, QStringLiteral("SQL command not properly ended"));
        return translation;
    }
    // The rewritten statement begins with DELETE, so this calls itself just once and then takes
    // the ordinary path.
    if (first.isWord(u"LOCK") && tokens.size() > 1 && tokens[1].isWord(u"TABLE"))
        return translate(lockAsWrite(sql, tokens));
    const bool work = tokens.size() == 2 && tokens[1].isWord(u"WORK");
    if (first.isWord(u"COMMIT") && (tokens.size() == 1 || work)) {
        translation.kind = Translation::Kind::Commit;
        return translation;
    }
    if (first.isWord(u"ROLLBACK") && (tokens.size() == 1 || work)) {
        translation.kind = Translation::Kind::Rollback;
        return translation;
    }
    if (first.isWord(u"SAVEPOINT") || first.isWord(u"ROLLBACK")) {
        // SAVEPOINT name, and ROLLBACK [WORK] TO [SAVEPOINT] name.
        size_t i = 1;
        if (first.isWord(u"ROLLBACK")) {
            // Each optional word moves i on by one: in ROLLBACK WORK TO SAVEPOINT A it goes 2, 3,
            // 4, and the name must then be the fifth and last token.
            i += tokens.size() > i && tokens[i].isWord(u"WORK") ? 1 : 0;
            if (!(tokens.size() > i && tokens[i].isWord(u"TO")))
                throw backend::ServerError(933, QStringLiteral("SQL command not properly ended"));
            ++i;
            i += tokens.size() > i && tokens[i].isWord(u"SAVEPOINT") ? 1 : 0;
        }
        const bool named = tokens.size() == i + 1
            && (tokens[i].kind == TokenKind::Word || tokens[i].kind == TokenKind::Quoted);
        if (!named)
            throw backend::ServerError(933, QStringLiteral("SQL command not properly ended"));
        translation.kind = first.isWord(u"SAVEPOINT") ? Translation::Kind::Savepoint
                                                      : Translation::Kind::RollbackToSavepoint;
        translation.savepoint = tokens[i].kind == TokenKind::Quoted ? tokens[i].text : tokens[i].upper;
        return translation;
    }
    // Tells the caller that the tables may have changed; judged by the first word alone.
    translation.changesSchema = first.isWord(u"CREATE") || first.isWord(u"DROP") || first.isWord(u"ALTER");
    // Needs the tokens, which the next line moves away.
    const QString typeChecks = typeChecksOfTable(tokens);
    Context context(m_schemas, std::move(tokens));
    // The same object takes the text as the result and, through the pointer, the column hints.
    translation.sql.sql = context.renderLevel(0, context.size(), &translation.sql);
    // There are checks only when the statement's last token is the parenthesis closing its column
    // list, so the last one in the text is the place to insert before.
    if (!typeChecks.isEmpty())
        translation.sql.sql.insert(translation.sql.sql.lastIndexOf(u')'), typeChecks);
    context.takeSlots(translation);
    return translation;
}

} // namespace erpdb
