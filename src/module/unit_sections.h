#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace module {

// The initialisation and finalisation sections of the module's units. They run in the fixed
// order of the unit list when the library is loaded, and in the reverse order when it is
// unloaded; a unit whose initialisation did not run is not finalised.
class UnitSections {
public:
    struct Unit {
        QString name;
        std::function<void()> initialization;
        std::function<void()> finalization;
    };

    explicit UnitSections(std::vector<Unit> units);

    void initialize();
    void finalize();

    // The module's units, in the project's order.
    static std::vector<Unit> moduleUnits();

private:
    std::vector<Unit> m_units;
    std::size_t m_initialized = 0;
};

} // namespace module
