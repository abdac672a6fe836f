#include "reports/materia_prima/payment_term_summary.h"

#include "db/query.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace reports {

namespace {

struct Measure {
    const char16_t* value; // the band's sum, in Q_ValorPorPrazo and in the summary
    const char16_t* periodTotal;
    const char16_t* percentage;
};

constexpr std::array<Measure, 3> measures { {
    { u"VALOR_ABATE", u"VALOR_TOTAL_ABATE", u"PERCENTUAL_ABATE" },
    { u"VALOR_COMPRA", u"VALOR_TOTAL_COMPRA", u"PERCENTUAL_COMPRA" },
    { u"VALOR_RESUMO", u"VALOR_TOTAL_RESUMO", u"PERCENTUAL_RESUMO" },
} };

using Sums = std::array<double, measures.size()>;

// In whole days, kept as real numbers: a stored band may end far beyond any integer type, as a
// band without a limit does.
struct BandEnds {
    double initial;
    double final;

    bool encloses(double term) const { return term >= initial && term <= final; }
};

// Holds the views attached to a dataset still while it lives.
class ControlsHeld {
public:
    explicit ControlsHeld(db::Query& query)
        : m_query(query)
    {
        m_query.DisableControls();
    }
    ~ControlsHeld() { m_query.EnableControls(); }
    ControlsHeld(const ControlsHeld&) = delete;
    ControlsHeld& operator=(const ControlsHeld&) = delete;

private:
    db::Query& m_query;
};

// A band's end rounded to a whole day, halves to the even neighbour (the default rounding mode).
double wholeDay(const db::Field& end)
{
    return std::nearbyint(end.AsFloat());
}

// The bands' ends in grid order, in whole days.
std::vector<BandEnds> bandEnds(db::Query& bands)
{
    std::vector<BandEnds> ends;
    for (bands.First(); !bands.Eof(); bands.Next())
        ends.push_back(
            { wholeDay(bands.FieldByName(u"VALOR_INICIAL")), wholeDay(bands.FieldByName(u"VALOR_FINAL")) });
    return ends;
}

bool fitsSomeBand(const std::vector<BandEnds>& ends, double term)
{
    return std::any_of(
        ends.cbegin(), ends.cend(), [term](const BandEnds& band) { return band.encloses(term); });
}

// Adds up the rows of TERMS, from its cursor on, whose term BAND encloses, passing over those
// that fit no band at all; stops at the first row that belongs to another band.
Sums collect(db::Query& terms, const BandEnds& band, const std::vector<BandEnds>& ends)
{
    Sums sums {};
    for (; !terms.Eof(); terms.Next()) {
        const double term = terms.FieldByName(u"PRAZO_MEDIO").AsFloat();
        if (!band.encloses(term)) {
            if (term < band.initial || fitsSomeBand(ends, term))
                break;
            continue;
        }
        for (std::size_t measure = 0; measure < measures.size(); ++measure)
            sums[measure] += terms.FieldByName(measures[measure].value).AsFloat();
    }
    return sums;
}

double wholePercentage(double sum, double periodTotal)
{
    // Halves go to the even neighbour in the default rounding mode.
    return std::nearbyint(sum / periodTotal * 100);
}

} // namespace

void fillPaymentTermSummary(db::Query& terms, db::Query& bands, db::Query& summary)
{
    Sums periodTotals {};
    terms.First();
    if (!terms.Eof()) {
        for (std::size_t measure = 0; measure < measures.size(); ++measure)
            periodTotals[measure] = terms.FieldByName(measures[measure].periodTotal).AsFloat();
    }

    ControlsHeld still(bands);
    const std::vector<BandEnds> ends = bandEnds(bands);
    Sums accumulated {};
    bands.Last();
    for (int ordem = int(ends.size()); ordem >= 1; --ordem, bands.Prior()) {
        const Sums sums = collect(terms, ends[std::size_t(ordem - 1)], ends);
        // Each row goes before the one written just before it: the table ends in ascending order.
        summary.Insert();
        summary.FieldByName(u"ORDEM").setAsFloat(ordem);
        summary.FieldByName(u"DESCRICAO").setAsString(bands.FieldByName(u"DESCRICAO").AsString());
        for (std::size_t measure = 0; measure < measures.size(); ++measure) {
            const double sum = sums[measure];
            double percentage = 0;
            if (sum > 0 && ordem == 1)
                percentage = 100 - accumulated[measure];
            else if (sum > 0 && periodTotals[measure] > 0)
                percentage = wholePercentage(sum, periodTotals[measure]);
            accumulated[measure] += percentage;
            summary.FieldByName(measures[measure].value).setAsFloat(sum);
            summary.FieldByName(measures[measure].percentage).setAsFloat(percentage);
        }
        summary.Post();
    }
    bands.First();
}

} // namespace reports
