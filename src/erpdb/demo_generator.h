#pragma once

#include <QDate>

#include <cstdint>

struct sqlite3;

namespace erpdb::demo {

// Fills an empty ERP schema with the demo data of SCALE months ending with LASTMONTH (any day of
// it): master data, purchase orders, slaughter lots, settlements, titles, quartering, receipts
// and the accounting's pending errors. The same seed and months give the same rows. Runs in the
// caller's transaction.
void fillDemoData(sqlite3* handle, int scale, std::uint64_t seed, QDate lastMonth);

// Days since 30 December 1899, the way dates are stored.
double dayNumber(QDate date);

// A Windows bitmap (24 bits per pixel) of the given size: the company logo of the demo data.
QByteArray demoLogoBitmap(int width, int height);

} // namespace erpdb::demo
