#pragma once

#include <QGuiApplication>

namespace ui {

// The toolkit's database-wait cursor while it lives; the cursor before it comes back when it
// goes, however the work it covers ends.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace ui
