#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

struct sqlite3;

namespace erpdb {

// Creates the ERP's schemas (KELVO, KELVO_FIS, KELVO_PEC, KELVO_MAT, KELVO_FIN, KELVO_VEN,
// KELVO_PCP): tables, views and indexes, plus the error texts the server's messages come from.
// Schema-qualified objects are stored under their full quoted name ("KELVO_PEC.LOTE_ABATE").
//
// The report views agree with the tables the synthetic queries read:
// - KELVO_PEC.V_RELACAO_ABATE_ANALITICO: one row per slaughter lot, weighing class and settlement
//   that is not cancelled; QUANTIDADE counts the heads priced on the order's basis (live or dead
//   weight), PESO is the dead weight, TOTAL the settlement's total apportioned by nominal value,
//   PRAZO the order's average term. DATA_ABATE is the order's slaughter day (no time of day).
// - KELVO_PEC.V_RELACAO_MATPRIMA_ANALITICO and KELVO_PEC.V_RELACAO_MATERIAPRIMA: one row per item
//   of a receipt that is not cancelled; VALOR_TOTAL = VALOR_UNITARIO * PESO_NOTA; PRAZO_MEDIO is
//   the average of the receipt's titles (it may be fractional).
// Only keys are declared NOT NULL, so that tests may insert just the columns they need.
void createErpSchema(sqlite3* handle);

// The rows of KELVO.MENSAGEM_ERRO that every new ERP database starts with: the user texts of
// kelvo.pkg_erro.mensagem_erro, by constraint name or by the server's code.
struct ErrorText {
    QString key;
    QString text;
};
std::vector<ErrorText> errorTexts();

// What kelvo.pkg_erro.mensagem_erro answers when no text is kept for an error: the technical text
// stays available in the message window.
inline constexpr const char16_t* unknownErrorText
    = u"Erro não previsto. Copie as informações técnicas e entre em contato com o suporte.";

// A table of fewer rows has no planner statistics: see gatherStatistics.
inline constexpr int smallTableRows = 100;

// Gathers the query planner's statistics of a filled ERP database (ANALYZE), then drops those of
// the tables of fewer than smallTableRows rows: species, genders, companies, payment forms and
// other master data. On record with a handful of rows, such a table looks the cheapest place to
// start a join, and a report that joins the species to the slaughter lines of a period then reads
// every lot of the period once per species. Without figures it counts as large, so the joins
// start from the dated rows of the period and reach the master data by key.
void gatherStatistics(sqlite3* handle);

// What a new demo database lets in with.
struct DemoCredentials {
    QString user;
    QString password;
    QString rolePassword;
};

struct DemoOptions {
    int scale = 1; // 1 is a month of a mid-size plant; the volume grows linearly
    std::uint64_t seed = 1; // the same seed gives the same data
    QDate lastMonth; // the month the data ends with (any day of it); invalid: the current month
};

// A password that nobody chose, for a new demo database's user or role: from the system's random
// source, never from the seed; upper-case letters and digits only.
QString generatedPassword();

// Creates FILE (which must not exist yet) as a complete ERP database filled with demo data:
// SCALE months of a mid-size plant ending with LASTMONTH. The rows depend only on the seed, the
// scale and the months; the user and passwords are generated for each new database and returned.
// On failure no file is left behind.
DemoCredentials createDemoDatabase(const QString& file, const DemoOptions& options);

} // namespace erpdb
