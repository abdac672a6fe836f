#pragma once

#include <functional>

class QDialog;

namespace ui {

// Every modal run of a dialog or window goes through exec(), so that tests can answer dialogs
// without a person: an installed handler receives the dialog (already set up, not shown), may
// fill its fields, and returns the result that exec() would have returned.
class ModalSeam {
public:
    using Handler = std::function<int(QDialog&)>;

    static int exec(QDialog& dialog);

    // Tests only. An empty handler restores the real modal loop.
    static void setHandler(Handler handler);
    static bool hasHandler();
};

} // namespace ui
