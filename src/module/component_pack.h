#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace module {

// The component pack's deferred unit initialisations. Inside a library the pack registers its
// units' initialisations and finalisations instead of running them, runs the initialisations
// when the library asks (dxInitialize), and expects the finalisations (dxFinalize), last
// registered first, before the library is freed.
class ComponentPack {
public:
    static void registerUnit(const QString& name, std::function<void()> initialization,
        std::function<void()> finalization);

    static void initialize();
    static void finalize();

    // The pack's units that the module uses, registered once.
    static void registerModuleUnits();

private:
    struct Unit {
        QString name;
        std::function<void()> initialization;
        std::function<void()> finalization;
        bool initialized = false;
    };
    static std::vector<Unit>& units();
};

} // namespace module
