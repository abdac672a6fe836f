/*
 * Opens the report window, either modally or as a window the module keeps.
 * Ex_F_RReportingMateriaPrima creates it and hands it to ExibirJanela, which takes its clocks from
 * currentClocks, where a pinned pair replaces the system's. The comparison of the clocks decides
 * only whether a modal window opens.
 */
#include "module/ExibirJanela.h"

#include "backend/date_time.h"
#include "data/U_KELVO.h"
#include "module/module_application.h"
#include "reports/materia_prima/U_RReportingMateriaPrima.h"
#include "ui/message_box.h"
#include "ui/modal_seam.h"

#include <QCoreApplication>
#include <QDateTime>

namespace module {

namespace {

std::optional<Clocks>& pinnedClocks()
{
    static std::optional<Clocks> clocks;
    return clocks;
}

// A difference of exactly three hours still passes.
bool clocksAgree(double server, double local)
{
    // With server 10.5 and local 10.625 neither test is true, so the clocks agree; with local
    // 10.75 the second test reads 10.625 < 10.75 and they do not.
    return !(server - 0.125 > local || server + 0.125 < local);
}

} // namespace

Clocks Clocks::system()
{
    return { &GetDataHoraServidor, &backend::localNow };
}

void setClocks(std::optional<Clocks> clocks)
{
    pinnedClocks() = std::move(clocks);
}

Clocks currentClocks()
{
    return pinnedClocks().value_or(Clocks::system());
}

void Ex_F_RReportingMateriaPrima(bool modal)
{
    auto window = std::make_unique<TF_RReportingMateriaPrima>();
    F_RReportingMateriaPrima = window.get();
    ExibirJanela(std::move(window), modal);
}

void ExibirJanela(std::unique_ptr<TF_RReportingMateriaPrima> window, bool modal)
{
    const Clocks clocks = currentClocks();
    // An exception from either clock leaves here before the window is shown, in non-modal mode
    // too.
    const double server = clocks.server();
    const double local = clocks.local();

    if (!modal) {
        ModuleApplication* application = ModuleApplication::instance();
        Q_ASSERT_X(application, "ExibirJanela", "the module's application object owns non-modal windows");
        window->show();
        application->adopt(std::move(window));
        return;
    }
    if (!clocksAgree(server, local)) {
        ui::MessageBox::show(nullptr,
            { QCoreApplication::translate("ExibirJanela", "Aviso"),
                QCoreApplication::translate(
                    "ExibirJanela", "Data/hora do servidor é muito diferente do computador local."),
                QMessageBox::Warning, QMessageBox::Ok });
        // The window was never shown and is destroyed with the parameter that owns it.
        return;
    }
    ui::ModalSeam::exec(*window);
}

} // namespace module
