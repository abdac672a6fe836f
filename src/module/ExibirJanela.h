#pragma once

#include <functional>
#include <optional>
#include <memory>

class TF_RReportingMateriaPrima;

namespace module {

// The two clocks the report window's opening compares, in days since 30 December 1899.
struct Clocks {
    std::function<double()> server;
    std::function<double()> local;

    // The server's clock through the database and the computer's local time.
    static Clocks system();
};

// Tests only: the clocks the entry point uses instead of the system's; empty restores them.
void setClocks(std::optional<Clocks> clocks);
Clocks currentClocks();

// Creates a new report window, makes it the most recent one and shows it.
void Ex_F_RReportingMateriaPrima(bool modal);

// Shows a report window just created. Both clocks are read first, whatever the mode. Modal: the
// window opens only when the clocks are at most 0.125 day apart, and is destroyed afterwards.
// Not modal: the window is shown at once and lives until the module is released.
void ExibirJanela(std::unique_ptr<TF_RReportingMateriaPrima> window, bool modal);

} // namespace module
