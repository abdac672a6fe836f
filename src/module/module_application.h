#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QApplication;
class QWidget;

namespace module {

class UnitSections;

// The module's application object: it owns the module-wide objects, the report windows left
// open without a modal loop, and the hidden top-level window; it runs the load sequence when
// the library is loaded and the release sequence of LibExit. It uses the host's QApplication
// and creates one of its own only when the host has none.
class ModuleApplication {
public:
    // A module-wide object: its name, and how to create it. An object whose subsystem is not part
    // of the build yet has no factory; its place in the order is kept all the same.
    struct ObjectSlot {
        QString name;
        std::function<std::unique_ptr<QObject>()> create;
    };

    // The module's own objects, in the order of creation.
    static std::vector<ObjectSlot> moduleObjects();

    ModuleApplication(std::vector<ObjectSlot> objects, std::unique_ptr<UnitSections> units);
    ~ModuleApplication();
    ModuleApplication(const ModuleApplication&) = delete;
    ModuleApplication& operator=(const ModuleApplication&) = delete;

    // Loading the library: unit initialisations, the component pack's deferred initialisations,
    // the module-wide objects, the module's short date format.
    void load();
    // LibExit: the module-wide objects are destroyed in their order of creation, then the
    // component pack's finalisations run, last registered first.
    void exit();
    // Unloading the library: the units' finalisations, in reverse order.
    void unload();

    // The hidden top-level window of the application object, created on first use.
    QWidget* hiddenWindow();
    // Keeps WINDOW alive until the module is released.
    void adopt(std::unique_ptr<QWidget> window);

    // The instance the library's load created, or null before load and after unload.
    static ModuleApplication* instance();
    static void setInstance(ModuleApplication* application);

private:
    // Destroys the report windows, the hidden window and the module-wide objects that are left.
    void releaseObjects();
    // Run by the QApplication's destructor while widgets can still be destroyed: a host that ends
    // its application without unloading the library leaves the module's widgets to the process's
    // exit, when destroying them would reach a widget machinery that is gone.
    static void releaseObjectsBeforeTheApplicationEnds();

    std::unique_ptr<QApplication> m_ownApplication;
    std::vector<ObjectSlot> m_slots;
    std::vector<std::unique_ptr<QObject>> m_objects; // in the order of creation
    std::vector<std::unique_ptr<QWidget>> m_windows;
    std::unique_ptr<QWidget> m_hiddenWindow;
    std::unique_ptr<UnitSections> m_units;
};

} // namespace module
