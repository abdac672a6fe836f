// The server's SQL functions, registered on every handle the dialect is installed on.
#include "erpdb/handle_state.h"

#include "backend/date_time.h"
#include "backend/server_error.h"
#include "erpdb/routines.h"
#include "erpdb/sql_translator.h"
#include "erpdb/sql_values.h"

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace erpdb {

namespace {

using Function = void (*)(sqlite3_context*, int, sqlite3_value**);

// A function body may raise the server's errors; SQLite gets them as the function's error
// text, which serverErrorFor() reads back into the same code.
template <Function body> void guarded(sqlite3_context* context, int count, sqlite3_value** values)
{
    // SQLite calls the functions through its own C code, which a C++ exception must not cross, so
    // every error of the body has to be caught here.
    try {
        body(context, count, values);
    } catch (const backend::ServerError& error) {
        setErrorResult(context, error);
    } catch (const std::exception& error) {
        // An exception without a server code, such as std::bad_alloc, is reported under code 600
        // with its own text as the message.
        setErrorResult(context, backend::ServerError(600, QString::fromUtf8(error.what())));
    }
}

// Looks at the storage type only, so an empty text does not count as null here. A function that
// must treat the two alike tests the text as well, as lengthFunction() does.
bool isNullArgument(sqlite3_value* value)
{
    return sqlite3_value_type(value) == SQLITE_NULL;
}
// Tests how the value is stored and converts nothing: the text '12' is not numeric. Dates travel
// as day numbers, so they do count as numeric.
bool isNumeric(sqlite3_value* value)
{
    const int type = sqlite3_value_type(value);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// Cuts toward zero at DIGITS decimals. Negative DIGITS cut to the left of the decimal point: 1234
// with -2 is scaled to 12.34, cut to 12 and scaled back to 1200.
double truncate(double value, int digits)
{
    const double scale = std::pow(10.0, digits);
    const double scaled = value * scale;
    // A large DIGITS can push the scaled value to infinity. There is nothing left to cut at that
    // precision, so the value is returned as it came.
    if (!std::isfinite(scaled))
        return value;
    const double nearest = std::round(scaled);
    // A product that misses a whole number only by binary rounding is taken as that number. 1.15 *
    // 100 comes out as 114.99999999999999; a plain cut would give 1.14, while the tolerance keeps
    // 1.15.
    if (std::fabs(scaled - nearest) <= 16 * DBL_EPSILON * std::max(1.0, std::fabs(scaled)))
        return nearest / scale;
    return std::trunc(scaled) / scale;
}

// Stores whole results as SQLite integers, so that 3.0 comes back as 3. The limit of 9e15 lies
// just below 2^53, up to which a double holds whole numbers exactly; larger values and fractions
// stay real.
void setNumber(sqlite3_context* context, double value)
{
    if (value == std::floor(value) && std::fabs(value) < 9e15)
        sqlite3_result_int64(context, qint64(value));
    else
        sqlite3_result_double(context, value);
}

// Cuts toward zero, so 2.9 counts as 2 and -2.9 as -2. An argument without a number gives 0, which
// is why the callers test for null first when null must give a null result.
int wholeArgument(sqlite3_value* value)
{
    const std::optional<double> number = numberOf(value);
    return number ? int(std::trunc(*number)) : 0;
}

// What one call site of the dialect's functions keeps while its statement runs: the session,
// read from the handle once, so that every row sees one SYSDATE and one company, and the
// queries of the routines called there, prepared once.
struct CallSite {
    explicit CallSite(sqlite3* handle)
        : session(loadSession(handle))
        , statements(handle)
    {
    }

    // A snapshot taken when the call site is first used: later changes to the handle's session do
    // not reach it.
    SessionState session;
    RoutineStatements statements;
};

// SQLite calls this when it drops the auxiliary data, which may happen when the statement is reset
// or finalized, or earlier.
void deleteCallSite(void* site)
{
    delete static_cast<CallSite*>(site);
}

// The call site's state, kept as the auxiliary data of the constant first argument that the
// translator adds. SQLite may drop it at once: FALLBACK then holds it for this call alone.
CallSite& callSiteOf(sqlite3_context* context, std::optional<CallSite>& fallback)
{
    // SQLite keeps auxiliary data from row to row only for an argument that is constant in the
    // statement. Under index 0 it therefore survives only while the translator's constant stays
    // the first argument.
    if (auto* cached = static_cast<CallSite*>(sqlite3_get_auxdata(context, 0)))
        return *cached;
    sqlite3* handle = sqlite3_context_db_handle(context);
    // Ownership passes to SQLite with release(). SQLite may run deleteCallSite() before this call
    // returns, so the pointer must not be kept; it is asked for again below.
    sqlite3_set_auxdata(context, 0, std::make_unique<CallSite>(handle).release(), deleteCallSite);
    if (auto* kept = static_cast<CallSite*>(sqlite3_get_auxdata(context, 0)))
        return *kept;
    // The reference now points into the caller's optional, so the caller must keep that optional
    // alive for as long as it uses the call site.
    return fallback.emplace(handle);
}

// The session as the statement being run sees it.
SessionState sessionOf(sqlite3_context* context)
{
    std::optional<CallSite> fallback;
    // Returned by value: the session may live in FALLBACK, which ends with this function.
    return callSiteOf(context, fallback).session;
}

void sysdateFunction(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_double(context, sessionOf(context).statementTime);
}

void userFunction(sqlite3_context* context, int, sqlite3_value**)
{
    setTextResult(context, sessionOf(context).user);
}

// A text value's bytes as SQLite keeps them, in UTF-8.
std::string_view utf8Of(sqlite3_value* value)
{
    // The text must be fetched before its length: sqlite3_value_text() may convert the value, and
    // sqlite3_value_bytes() then counts the converted bytes. The view points into SQLite's memory
    // and must not outlive the function call.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return { text, size_t(sqlite3_value_bytes(value)) };
}

// Each search value is compared in the type of the expression: with a number it is converted
// to a number (ORA-01722 when it is not one), with text to text.
bool decodeMatches(sqlite3_value* expression, sqlite3_value* search)
{
    const bool expressionNull = isNullArgument(expression);
    const bool searchNull = isNullArgument(search);
    // Null matches null here, unlike the = of SQL: DECODE(NULL, NULL, 'x') gives 'x'.
    if (expressionNull || searchNull)
        return expressionNull && searchNull;
    if (isNumeric(expression))
        return numberOf(expression) == numberOf(search);
    // Two texts are the same text when they are the same bytes: no need to decode them.
    if (sqlite3_value_type(expression) == SQLITE_TEXT && sqlite3_value_type(search) == SQLITE_TEXT)
        return utf8Of(expression) == utf8Of(search);
    // Reached for instance by a text expression with a numeric search value. The number is turned
    // into text, so '01' does not match 1, although the number 1 would match the text '01' in the
    // branch above.
    return textOf(expression) == textOf(search);
}

// The server gives DECODE's result the type of its first result: a number chosen where the
// first result is text comes back as its text, and text where it is a number as its number.
void setResultLike(sqlite3_context* context, sqlite3_value* chosen, sqlite3_value* model)
{
    // A null has no type to convert from or to. When the first result is null, the chosen value
    // therefore keeps its own type.
    if (isNullArgument(chosen) || isNullArgument(model))
        return sqlite3_result_value(context, chosen);
    if (isNumeric(model) && !isNumeric(chosen))
        return setNumber(context, *numberOf(chosen));
    if (sqlite3_value_type(model) == SQLITE_TEXT && isNumeric(chosen))
        return setTextResult(context, textOf(chosen));
    sqlite3_result_value(context, chosen);
}

// The arguments are the expression, then pairs of search value and result, then an optional
// default. The first match ends the search, and values[2], the first result, sets the type
// whichever result is chosen.
void decodeFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    if (count < 3)
        throw backend::ServerError(938, QStringLiteral("not enough arguments for function"));
    int i = 1;
    for (; i + 1 < count; i += 2) {
        if (decodeMatches(values[0], values[i]))
            return setResultLike(context, values[i + 1], values[2]);
    }
    if (i < count)
        setResultLike(context, values[i], values[2]);
    else
        sqlite3_result_null(context);
}

// GREATEST and LEAST are row functions: null when any argument is null, compared in the type of
// the first argument (numbers as numbers, anything else as text).
void extremeOf(sqlite3_context* context, int count, sqlite3_value** values, bool greatest)
{
    if (count < 1)
        throw backend::ServerError(938, QStringLiteral("not enough arguments for function"));
    // Nulls are looked for in a pass of their own, before any conversion, so a null anywhere wins
    // over an argument that cannot be converted.
    for (int i = 0; i < count; ++i) {
        if (isNullArgument(values[i]))
            return sqlite3_result_null(context);
    }
    // Dates are day numbers, so they are compared here too, in time order.
    if (isNumeric(values[0])) {
        double best = *numberOf(values[0]);
        for (int i = 1; i < count; ++i) {
            const double number = *numberOf(values[i]);
            best = greatest ? std::max(best, number) : std::min(best, number);
        }
        return setNumber(context, best);
    }
    // Texts are compared character by character, even when they look like numbers: of '9' and
    // '10', the greatest is '9'.
    QString best = textOf(values[0]);
    for (int i = 1; i < count; ++i) {
        const QString text = textOf(values[i]);
        best = greatest ? std::max(best, text) : std::min(best, text);
    }
    setTextResult(context, best);
}

void greatestFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    extremeOf(context, count, values, true);
}
void leastFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    extremeOf(context, count, values, false);
}

// The chosen value keeps its own type; nothing is converted to the type of the other branch, as
// DECODE would do.
void nvl2Function(sqlite3_context* context, int, sqlite3_value** values)
{
    sqlite3_result_value(context, isNullArgument(values[0]) ? values[2] : values[1]);
}

void concatFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    // Reports concatenate on every row: the text is joined as UTF-8, without a round trip
    // through QString.
    QByteArray joined;
    for (int i = 0; i < count; ++i) {
        switch (sqlite3_value_type(values[i])) {
        // A null adds nothing and does not make the whole result null: 'a', NULL and 'b' give
        // 'ab'.
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            joined += textOf(values[i]).toUtf8();
            break;
        default:
            joined.append(
                reinterpret_cast<const char*>(sqlite3_value_text(values[i])), sqlite3_value_bytes(values[i]));
            break;
        }
    }
    // An empty result is given as null, so joining only nulls or empty texts yields null.
    if (joined.isEmpty())
        return sqlite3_result_null(context);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because JOINED is destroyed on
    // return.
    sqlite3_result_text(context, joined.constData(), int(joined.size()), SQLITE_TRANSIENT);
}

// Stands in for SQLite's own / operator, which cuts the quotient of two integers (7 / 2 gives 3)
// and returns null for a zero divisor. Here 7 / 2 gives 3.5 and a zero divisor is an error.
void divideFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    const std::optional<double> dividend = numberOf(values[0]);
    const std::optional<double> divisor = numberOf(values[1]);
    if (!dividend || !divisor) {
        sqlite3_result_null(context);
        return;
    }
    if (*divisor == 0)
        throw backend::ServerError(1476, QStringLiteral("divisor is equal to zero"));
    sqlite3_result_double(context, *dividend / *divisor);
}

// Positions count from 1, and position 0 is taken as 1. The result is null when the start falls
// outside the text or the length is below 1.
void substrFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    if (isNullArgument(values[0]) || isNullArgument(values[1]) || (count > 2 && isNullArgument(values[2]))) {
        sqlite3_result_null(context);
        return;
    }
    const QString text = textOf(values[0]);
    int start = wholeArgument(values[1]);
    if (start == 0)
        start = 1;
    // A negative start counts from the end. For 'ABCDE' and -2 it becomes 5 - 2 + 1 = 4, giving
    // 'DE'; -6 becomes 0 and is rejected by the next test.
    if (start < 0)
        start = int(text.size()) + start + 1;
    if (start < 1 || start > text.size()) {
        sqlite3_result_null(context);
        return;
    }
    int length = int(text.size());
    if (count > 2) {
        length = wholeArgument(values[2]);
        if (length < 1) {
            sqlite3_result_null(context);
            return;
        }
    }
    // mid() counts from 0, hence start - 1, and stops at the end of the text: 'ABC' from 2 with
    // length 10 gives 'BC'.
    setTextResult(context, text.mid(start - 1, length));
}

void padFunction(sqlite3_context* context, int count, sqlite3_value** values, bool left)
{
    if (isNullArgument(values[0]) || isNullArgument(values[1]) || (count > 2 && isNullArgument(values[2]))) {
        sqlite3_result_null(context);
        return;
    }
    const QString text = textOf(values[0]);
    const int length = wholeArgument(values[1]);
    const QString pad = count > 2 ? textOf(values[2]) : QStringLiteral(" ");
    // An empty pad has to be refused before the fill loop below, which would not end if each round
    // added nothing.
    if (length < 1 || pad.isEmpty()) {
        sqlite3_result_null(context);
        return;
    }
    // A text that is too long loses its right end on both sides' variants: LPAD of 'ABCDE' to 3
    // gives 'ABC'.
    if (text.size() >= length) {
        setTextResult(context, text.left(length));
        return;
    }
    // The fill is built apart from the text, so the pad starts with its first character on either
    // side. '7' padded on the left to 4 with 'ab' needs three characters: 'abab' is cut to 'aba',
    // giving 'aba7'.
    QString fill;
    while (fill.size() < length - text.size())
        fill += pad;
    fill.truncate(length - text.size());
    setTextResult(context, left ? fill + text : text + fill);
}

void lpadFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    padFunction(context, count, values, true);
}
void rpadFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    padFunction(context, count, values, false);
}

// SET is a collection of characters, not a prefix or suffix: trimming 'xyxA' on the left with 'xy'
// leaves 'A'. The begin < end tests stop both loops when the whole text is made of such
// characters.
QString trimmed(const QString& text, const QString& set, bool leading, bool trailing)
{
    int begin = 0;
    int end = int(text.size());
    if (leading)
        while (begin < end && set.contains(text[begin]))
            ++begin;
    if (trailing)
        while (end > begin && set.contains(text[end - 1]))
            --end;
    return text.mid(begin, end - begin);
}

void trimWith(sqlite3_context* context, int count, sqlite3_value** values, bool leading, bool trailing)
{
    if (isNullArgument(values[0]) || (count > 1 && isNullArgument(values[1]))) {
        sqlite3_result_null(context);
        return;
    }
    // Without a set only the blank is removed; tabs and line ends stay.
    const QString set = count > 1 ? textOf(values[1]) : QStringLiteral(" ");
    setTextResult(context, trimmed(textOf(values[0]), set, leading, trailing));
}

void trimFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    trimWith(context, count, values, true, true);
}
void ltrimFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    trimWith(context, count, values, true, false);
}
void rtrimFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    trimWith(context, count, values, false, true);
}

void upperFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    if (isNullArgument(values[0]))
        return sqlite3_result_null(context);
    // QString also changes accented letters, which SQLite's built-in upper() leaves alone by
    // default.
    setTextResult(context, textOf(values[0]).toUpper());
}

void lowerFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    if (isNullArgument(values[0]))
        return sqlite3_result_null(context);
    setTextResult(context, textOf(values[0]).toLower());
}

void lengthFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    const QString text = textOf(values[0]);
    // An empty text has a null length, not 0.
    if (text.isEmpty())
        return sqlite3_result_null(context);
    sqlite3_result_int64(context, text.size());
}

void replaceFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    if (isNullArgument(values[0]))
        return sqlite3_result_null(context);
    QString text = textOf(values[0]);
    const QString search = textOf(values[1]);
    // An empty search text leaves the text unchanged. QString::replace() would otherwise insert
    // the replacement around every character. With two arguments the replacement is empty, so the
    // matches are removed.
    if (!search.isEmpty())
        text.replace(search, count > 2 ? textOf(values[2]) : QString());
    setTextResult(context, text);
}

// Tells the two kinds of TO_CHAR format apart by a date element anywhere in the format.
// 'DD/MM/YYYY' matches at once; 'FM990D00' has a single D and a single M, so it is a number model.
bool isDateFormat(const QString& format)
{
    const QString upper = format.toUpper();
    for (const char* element : { "DD", "MM", "YY", "HH", "MI", "SS" }) {
        if (upper.contains(QString::fromLatin1(element)))
            return true;
    }
    return false;
}

// Number format models made of 9, 0, the group and decimal marks (',' '.' G D) and FM.
QString formatNumber(double value, const QString& format)
{
    QString model = format.toUpper();
    const bool fillMode = model.startsWith(QStringLiteral("FM"));
    if (fillMode)
        model.remove(0, 2);
    for (QChar c : model) {
        if (!QStringLiteral("90,.GD").contains(c))
            throw backend::ServerError(1481, QStringLiteral("invalid number format model"));
    }
    // A point is looked for first, then D. Whichever is used, the output has '.' for decimals and
    // ',' for groups.
    int decimalMark = int(model.indexOf(u'.'));
    if (decimalMark < 0)
        decimalMark = int(model.indexOf(u'D'));
    const QString integerModel = decimalMark < 0 ? model : model.left(decimalMark);
    const QString decimalModel = decimalMark < 0 ? QString() : model.mid(decimalMark + 1);
    const int decimals = int(decimalModel.size());
    // Rounding comes before the digits are split, so a carry reaches the integer part: 9.996 with
    // two decimals becomes 10.00. The sign is left out here and put back at the end.
    const double rounded = roundHalfAwayFromZero(std::fabs(value), decimals);
    QString digits = QString::number(rounded, 'f', decimals);
    QString integerDigits = digits.section(u'.', 0, 0);
    const QString decimalDigits = decimals > 0 ? digits.section(u'.', 1, 1) : QString();
    int digitSlots = 0;
    // The digit slot of the first 0 in the integer model, or -1 without one. From that slot on,
    // digits are printed even when they are leading zeros.
    int zeroFrom = -1;
    for (int i = 0; i < integerModel.size(); ++i) {
        if (integerModel[i] == u'9' || integerModel[i] == u'0') {
            if (integerModel[i] == u'0' && zeroFrom < 0)
                zeroFrom = digitSlots;
            ++digitSlots;
        }
    }
    // A lone zero before the decimals shows only if the model has a 0 there: 0.5 prints as .50
    // with '999.99' and as 0.50 with '990.99'.
    if (integerDigits == u"0" && (zeroFrom < 0) && decimals > 0)
        integerDigits.clear();
    // A number with more integer digits than slots is shown as # signs over the full width, not
    // cut: 1234 in '999' gives ####.
    if (integerDigits.size() > digitSlots)
        return QString(int(model.size()) + 1, u'#');
    // Example: '0000' has its first 0 in slot 0 of 4, so four digits are required and 42 becomes
    // 0042.
    const int minimumDigits = zeroFrom < 0 ? 0 : digitSlots - zeroFrom;
    while (integerDigits.size() < minimumDigits)
        integerDigits.prepend(u'0');
    // Lay the digits into the model from the right, keeping group marks between digits.
    QString integerText;
    int next = int(integerDigits.size()) - 1;
    // The loop ends when the digits run out, so no group mark is left in front: 12 in '9,990'
    // gives 12, while 1234 gives 1,234.
    for (int i = int(integerModel.size()) - 1; i >= 0 && next >= 0; --i) {
        const QChar c = integerModel[i];
        if (c == u'9' || c == u'0')
            integerText.prepend(integerDigits[next--]);
        else
            integerText.prepend(u',');
    }
    QString text = integerText;
    if (decimalMark >= 0)
        text += u'.' + decimalDigits;
    // A value that rounds to zero loses its minus sign: -0.001 with '0.00' prints as 0.00.
    const bool negative = value < 0 && rounded != 0;
    text.prepend(negative ? QStringLiteral("-") : (fillMode ? QString() : QStringLiteral(" ")));
    // The width is the model plus one column for the sign, so 42 in '999' takes four columns. FM
    // drops both the padding and the blank that stands for a plus sign.
    if (!fillMode) {
        const int width = int(model.size()) + 1;
        while (text.size() < width)
            text.prepend(u' ');
    }
    return text;
}

void toCharFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    if (isNullArgument(values[0]))
        return sqlite3_result_null(context);
    if (count < 2 || isNullArgument(values[1])) {
        setTextResult(context, textOf(values[0]));
        return;
    }
    const QString format = textOf(values[1]);
    const std::optional<double> number = numberOf(values[0]);
    // The format decides, not the value: a date is stored as a plain number, so nothing in the
    // value itself tells the two apart.
    if (isDateFormat(format))
        setTextResult(context, backend::formatDayNumber(*number, format));
    else
        setTextResult(context, formatNumber(*number, format));
}

void toDateFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    if (isNullArgument(values[0]))
        return sqlite3_result_null(context);
    // A number is taken to be a day number already and passes through unchanged, whatever the
    // format says.
    if (isNumeric(values[0])) {
        sqlite3_result_value(context, values[0]);
        return;
    }
    const QString format = count > 1 ? textOf(values[1]) : QStringLiteral("DD/MM/YYYY");
    sqlite3_result_double(context, backend::parseDayNumber(textOf(values[0]).trimmed(), format));
}

void toNumberFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    const std::optional<double> number = numberOf(values[0]);
    if (!number)
        return sqlite3_result_null(context);
    setNumber(context, *number);
}

void roundFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    if (isNullArgument(values[0]) || (count > 1 && isNullArgument(values[1])))
        return sqlite3_result_null(context);
    const int digits = count > 1 ? wholeArgument(values[1]) : 0;
    // An integer has no decimals to round, and returning it directly keeps large ones exact, which
    // a trip through double would not do above 2^53.
    if (sqlite3_value_type(values[0]) == SQLITE_INTEGER && digits >= 0) {
        sqlite3_result_value(context, values[0]);
        return;
    }
    const double result = roundHalfAwayFromZero(*numberOf(values[0]), digits);
    // With no decimals asked for the result is whole, so it goes through setNumber() and can
    // become an integer; with decimals it stays real even when it happens to be whole.
    if (digits <= 0)
        setNumber(context, result);
    else
        sqlite3_result_double(context, result);
}

void truncFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    if (isNullArgument(values[0]) || (count > 1 && isNullArgument(values[1])))
        return sqlite3_result_null(context);
    const double value = *numberOf(values[0]);
    // The type of the second argument chooses between the two meanings: text is a date unit, a
    // number is a count of decimals.
    if (count > 1 && sqlite3_value_type(values[1]) == SQLITE_TEXT) {
        // A date cut to the start of its day, month or year.
        const QString unit = textOf(values[1]).toUpper();
        const QDate date = backend::fromDayNumber(value).date();
        // Stays as it is for the day units DD, DDD and J, where dropping the time is all that is
        // needed.
        QDate start = date;
        if (unit == u"MM" || unit == u"MON" || unit == u"MONTH")
            start = QDate(date.year(), date.month(), 1);
        else if (unit == u"YYYY" || unit == u"YEAR" || unit == u"YY")
            start = QDate(date.year(), 1, 1);
        else if (unit != u"DD" && unit != u"DDD" && unit != u"J")
            throw backend::ServerError(1898, QStringLiteral("too many precision specifiers"));
        sqlite3_result_double(context, backend::toDayNumber(start));
        return;
    }
    const int digits = count > 1 ? wholeArgument(values[1]) : 0;
    const double result = truncate(value, digits);
    if (digits <= 0)
        setNumber(context, result);
    else
        sqlite3_result_double(context, result);
}

void modFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    const std::optional<double> dividend = numberOf(values[0]);
    const std::optional<double> divisor = numberOf(values[1]);
    if (!dividend || !divisor)
        return sqlite3_result_null(context);
    // A zero divisor is no error here, unlike in divideFunction(): the dividend itself is the
    // result.
    if (*divisor == 0)
        return setNumber(context, *dividend);
    // The quotient is cut toward zero, so the remainder takes the sign of the dividend: for -7 and
    // 3 it is -7 - 3 * -2 = -1.
    setNumber(context, *dividend - *divisor * std::trunc(*dividend / *divisor));
}

void floorFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    const std::optional<double> number = numberOf(values[0]);
    if (!number)
        return sqlite3_result_null(context);
    setNumber(context, std::floor(*number));
}

void ceilFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    const std::optional<double> number = numberOf(values[0]);
    if (!number)
        return sqlite3_result_null(context);
    setNumber(context, std::ceil(*number));
}

void addMonthsFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    const std::optional<double> day = numberOf(values[0]);
    const std::optional<double> months = numberOf(values[1]);
    if (!day || !months)
        return sqlite3_result_null(context);
    const QDateTime value = backend::fromDayNumber(*day);
    const QDate date = value.date();
    // Fractions of a month are ignored. QDate::addMonths() moves to the last valid day when the
    // target month is shorter, so 31 January plus one month is the last day of February.
    QDate moved = date.addMonths(int(std::trunc(*months)));
    // The last day of a month moves to the last day of the other month.
    if (date.day() == date.daysInMonth())
        moved = QDate(moved.year(), moved.month(), moved.daysInMonth());
    // The time of day is carried over from the original value.
    sqlite3_result_double(context, backend::toDayNumber(moved, value.time()));
}

void lastDayFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    const std::optional<double> day = numberOf(values[0]);
    if (!day)
        return sqlite3_result_null(context);
    const QDateTime value = backend::fromDayNumber(*day);
    const QDate date = value.date();
    sqlite3_result_double(
        context, backend::toDayNumber(QDate(date.year(), date.month(), date.daysInMonth()), value.time()));
}

// One entry point serves every routine: registerSqlFunctions() passes the Routine as the
// function's user data, and the argument count is checked here because SQLite is told to accept
// any number.
void routineFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    const Routine& routine = *static_cast<const Routine*>(sqlite3_user_data(context));
    // The first argument is the translator's constant that keeps the session for the call site.
    const int given = count - 1;
    if (given < routine.minimumArguments || given > routine.maximumArguments)
        throw backend::ServerError(6553,
            QStringLiteral("PLS-306: wrong number or types of arguments in call to '%1'").arg(routine.name));
    std::vector<backend::Value> arguments;
    arguments.reserve(size_t(given));
    for (int i = 1; i < count; ++i)
        arguments.push_back(valueOf(values[i]));
    // Must stay declared in this scope: SITE may refer to the object inside it until the routine
    // has run.
    std::optional<CallSite> fallback;
    CallSite& site = callSiteOf(context, fallback);
    // A function works on a copy of the session: its changes are dropped.
    SessionState session = site.session;
    RoutineContext routineContext { sqlite3_context_db_handle(context), session, site.statements };
    setResult(context, routine.body(routineContext, arguments));
}

struct FunctionEntry {
    const char* name;
    // The exact argument count, or -1 for any number, in which case the function checks the count
    // itself where it needs a minimum.
    int arguments;
    Function function;
    // Lets SQLite compute a call with constant arguments once and reuse the result. It is false
    // for functions that read the session, whose result can change while the arguments stay the
    // same.
    bool deterministic;
};

} // namespace

void registerSqlFunctions(sqlite3* handle)
{
    // The server has no double-quoted strings: an unknown quoted name is an invalid identifier,
    // never the text of the name.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // A name with an optional argument has one entry for each count. SQLite refuses a call with
    // any other count when it prepares the statement.
    static const FunctionEntry functions[] = {
        { "erp_sysdate", 1, guarded<sysdateFunction>, false },
        { "erp_user", 1, guarded<userFunction>, false },
        { "erp_decode", -1, guarded<decodeFunction>, true },
        { "erp_nvl2", 3, guarded<nvl2Function>, true },
        { "erp_greatest", -1, guarded<greatestFunction>, true },
        { "erp_least", -1, guarded<leastFunction>, true },
        { "erp_concat", -1, guarded<concatFunction>, true },
        { "erp_div", 2, guarded<divideFunction>, true },
        { "erp_substr", 2, guarded<substrFunction>, true },
        { "erp_substr", 3, guarded<substrFunction>, true },
        { "erp_lpad", 2, guarded<lpadFunction>, true },
        { "erp_lpad", 3, guarded<lpadFunction>, true },
        { "erp_rpad", 2, guarded<rpadFunction>, true },
        { "erp_rpad", 3, guarded<rpadFunction>, true },
        { "erp_trim", 1, guarded<trimFunction>, true },
        { "erp_ltrim", 1, guarded<ltrimFunction>, true },
        { "erp_ltrim", 2, guarded<ltrimFunction>, true },
        { "erp_rtrim", 1, guarded<rtrimFunction>, true },
        { "erp_rtrim", 2, guarded<rtrimFunction>, true },
        { "erp_upper", 1, guarded<upperFunction>, true },
        { "erp_lower", 1, guarded<lowerFunction>, true },
        { "erp_length", 1, guarded<lengthFunction>, true },
        { "erp_replace", 2, guarded<replaceFunction>, true },
        { "erp_replace", 3, guarded<replaceFunction>, true },
        { "erp_to_char", 1, guarded<toCharFunction>, true },
        { "erp_to_char", 2, guarded<toCharFunction>, true },
        { "erp_to_date", 1, guarded<toDateFunction>, true },
        { "erp_to_date", 2, guarded<toDateFunction>, true },
        { "erp_to_number", 1, guarded<toNumberFunction>, true },
        { "erp_round", 1, guarded<roundFunction>, true },
        { "erp_round", 2, guarded<roundFunction>, true },
        { "erp_trunc", 1, guarded<truncFunction>, true },
        { "erp_trunc", 2, guarded<truncFunction>, true },
        { "erp_mod", 2, guarded<modFunction>, true },
        { "erp_floor", 1, guarded<floorFunction>, true },
        { "erp_ceil", 1, guarded<ceilFunction>, true },
        { "erp_add_months", 2, guarded<addMonthsFunction>, true },
        { "erp_last_day", 1, guarded<lastDayFunction>, true },
    };
    for (const FunctionEntry& entry : functions) {
        const int flags = SQLITE_UTF8 | (entry.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(
            handle, entry.name, entry.arguments, flags, nullptr, entry.function, nullptr, nullptr, nullptr);
    }
    // The routines live as long as the program: every copy of this library keeps its own list.
    for (const Routine& routine : routines()) {
        // Procedures give no value, so they are not offered inside SQL.
        if (routine.kind != Routine::Kind::Function)
            continue;
        // The translator supplies the name, so that the function registered here carries the name
        // it uses for the routine.
        const QByteArray name = SqlTranslator::sqliteFunctionName(routine).toUtf8();
        // The deterministic flag is left out because a routine may read the session or tables.
        // SQLite takes user data as a plain void pointer, hence the const_cast; routineFunction()
        // turns it back into a const Routine.
        sqlite3_create_function_v2(handle, name.constData(), -1, SQLITE_UTF8, const_cast<Routine*>(&routine),
            guarded<routineFunction>, nullptr, nullptr, nullptr);
    }
}

} // namespace erpdb
