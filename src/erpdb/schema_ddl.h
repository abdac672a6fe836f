#pragma once

#include <set>
#include <string>
#include <vector>

namespace erpdb::schema {

// Column types. Identifiers, codes, flags, counts and days are NUMBER; measures (weights,
// prices, values) are declared "NUMBER REAL(p,s)" so that SQLite keeps them as floating point
// even when they are whole: a whole weight stored as an integer would make weight / heads an
// integer division.

// The purchase unit of a company without a parameter row: weights are kept in kilograms.
inline constexpr const char* defaultPurchaseUnit = "KG";
// The unit of companies that buy cattle by the arroba of 15 kg.
inline constexpr const char* arrobaPurchaseUnit = "@";

// SQL expression of a settlement's total value over the columns of KELVO_PEC.ACERTO aliased A.
// Shared by the settlement routine and the views, so that both apportion the same total.
inline constexpr const char* settlementTotalExpression
    = "ROUND(COALESCE(A.VALOR_BRUTO, 0) - COALESCE(A.VALOR_DESCONTO, 0) + COALESCE(A.VALOR_ACRESCIMO, 0), 2)";

// SQL expression of a company's purchase unit from KELVO_PEC.PARAM_ORDEM_COMPRA_GADO aliased U.
inline constexpr const char* purchaseUnitExpression = "COALESCE(U.UNIDADE_COMPRA, 'KG')";

// Names of the columns that every table of the schemas declares as DATE, and those it
// declares as NUMBER; views and queries keep the names, so a name tells the type.
const std::set<std::string>& declaredDateColumns();
const std::set<std::string>& declaredNumberColumns();

// The ERP's schemas as they are defined, whatever database builds them: every CREATE TABLE,
// CREATE INDEX and CREATE VIEW in order, with the declared types (VARCHAR2(n), NUMBER, NUMBER(p),
// NUMBER REAL(p,s), DATE, BLOB) and names quoted as "SCHEMA.NAME".
std::vector<std::string> erpSchemaDefinitions();

// The definitions as the embedded database builds them: each table with the constraints that
// hold its columns to their declared types.
std::vector<std::string> erpSchemaStatements();

// The constraint that holds COLUMN to its declared type, named after the error the server raises
// when a value does not fit: at most MAXIMUMLENGTH characters for a VARCHAR2 (ORA-12899), or a
// number for a NUMBER when MAXIMUMLENGTH is 0 (ORA-01722). QUOTEDTABLE names the table as the
// server's message does: "KELVO_MAT"."ESTADO".
std::string typeCheckConstraint(const std::string& quotedTable, const std::string& column, int maximumLength);

} // namespace erpdb::schema
