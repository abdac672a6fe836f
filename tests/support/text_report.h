#pragma once

// Header only: include it from tests that link mp_report.

#include "report/data_pipeline.h"
#include "report/report_design.h"

#include <QStringList>

namespace testsupport {

// A report that prints one line per text: a few lines fit on one page.
struct TextReport {
    report::MemoryPipeline rows { QStringList { QStringLiteral("TEXTO") } };
    report::Report design { &rows };

    explicit TextReport(const QStringList& texts)
    {
        for (const QString& text : texts)
            rows.appendRow({ text });
        design.detail().setHeight(8);
        design.detail().add<report::DataField>(QRectF(0, 0, 80, 6), QStringLiteral("TEXTO"));
    }
};

} // namespace testsupport
