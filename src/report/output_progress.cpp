/*
 * Calls outputPage for steps 0 to stepCount - 1 behind a modal progress dialog, in slices that a
 * zero timer starts while the dialog's event loop runs. The result is true only if every step
 * succeeded and the dialog was accepted.
 */
#include "report/output_progress.h"

#include "ui/modal_seam.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>

#include <exception>

namespace report {

namespace {
// Pages are written in slices this long, so that the dialog answers between them.
constexpr int sliceMilliseconds = 40;
} // namespace

bool outputWithProgress(
    QWidget* parent, const QString& label, int stepCount, const std::function<bool(int step)>& outputPage)
{
    QProgressDialog progress(label, QProgressDialog::tr("Cancelar"), 0, stepCount, parent);
    progress.setObjectName(QStringLiteral("outputProgress"));
    progress.setMinimumDuration(0);
    // By default the dialog resets and closes itself at the maximum value; here the slice ends it
    // through done(), which sets the result.
    progress.setAutoClose(false);
    progress.setAutoReset(false);

    int done = 0;
    bool failed = false;
    std::exception_ptr error;
    QTimer slices;
    slices.setInterval(0);
    QObject::connect(&slices, &QTimer::timeout, &progress, [&] {
        QElapsedTimer elapsed;
        elapsed.start();
        try {
            while (!failed && done < stepCount && elapsed.elapsed() < sliceMilliseconds) {
                failed = !outputPage(done);
                if (!failed)
                    ++done;
            }
        } catch (...) {
            // Kept until the dialog has closed, since an exception must not pass through Qt's
            // event loop.
            error = std::current_exception();
            failed = true;
        }
        if (failed || done == stepCount) {
            slices.stop();
            progress.done(failed ? QDialog::Rejected : QDialog::Accepted);
            return;
        }
        progress.setValue(done);
    });
    slices.start();
    const int result = ui::ModalSeam::exec(progress);
    // After a cancel the timer is still running.
    slices.stop();
    if (error)
        std::rethrow_exception(error);
    return result == QDialog::Accepted && done == stepCount;
}

} // namespace report
