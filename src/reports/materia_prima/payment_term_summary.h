#pragma once

namespace db {
class Query;
}

namespace reports {

// Fills SUMMARY, an open and empty in-memory table with the columns of Q_ResumoPorPrazoPagamento,
// with one row per band of BANDS (DESCRICAO, VALOR_INICIAL, VALOR_FINAL; rows in grid order), in
// ascending ORDEM: the values of TERMS (Q_ValorPorPrazo, open, longest term first) whose
// PRAZO_MEDIO lies between the band's ends (rounded to whole days, halves to even; both ends
// inclusive), and each value's whole-number share of the period's total. The shares of a column
// add up to 100: the first band takes what the others leave, when its own value is positive.
//
// Terms and bands are walked together once, the bands from the last to the first. A term that
// fits no band (beyond the last band's end, or in a gap between two bands) is passed over and the
// walk goes on; it still counts in the period's total. Attached views of BANDS do not follow its
// cursor meanwhile, and it ends on its first row.
void fillPaymentTermSummary(db::Query& terms, db::Query& bands, db::Query& summary);

} // namespace reports
