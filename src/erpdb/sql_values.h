#pragma once

#include "backend/value.h"

#include <QString>

#include <optional>

struct sqlite3_value;
struct sqlite3_context;
struct sqlite3_stmt;

namespace backend {
class ServerError;
}

namespace erpdb {

// A number as the server writes it in text: no decimals for whole numbers, ".5" for 0.5.
QString numberText(double value);

// VALUE rounded to DIGITS decimals (negative: to tens, hundreds, ...) as the server's ROUND does,
// halves away from zero; a double just below a written half counts as the half.
double roundHalfAwayFromZero(double value, int digits);

// A value's text as the server converts it (numbers as numberText); empty for null.
QString textOf(sqlite3_value* value);
// A value's number; text is converted as the server does, raising ORA-01722 when it is not
// a number. None for null.
std::optional<double> numberOf(sqlite3_value* value);

// The same for a routine's argument.
std::optional<double> numberOf(const backend::Value& value);

backend::Value valueOf(sqlite3_value* value);
backend::Value columnValue(sqlite3_stmt* statement, int column);

// Sets a function's result. The server keeps no empty texts: an empty text is null.
void setResult(sqlite3_context* context, const backend::Value& value);
void setTextResult(sqlite3_context* context, const QString& text);
// Makes a function fail with the server's error; serverErrorFor() reads it back.
void setErrorResult(sqlite3_context* context, const backend::ServerError& error);

// Binds VALUE to a statement's parameter; an empty text binds null, as on the server.
int bindValue(sqlite3_stmt* statement, int index, const backend::Value& value);

} // namespace erpdb
