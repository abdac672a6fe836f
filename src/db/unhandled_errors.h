#pragma once

#include <exception>
#include <functional>

namespace db {

// Errors the client cannot raise to a caller: those of a request from a view (a grid that edits
// a dataset) and those of the handlers that run while a database is destroyed. The client is a
// lower layer than the windows: the application installs a handler that takes them to its own
// error handling. Without one they are logged.
class UnhandledErrors {
public:
    using Handler = std::function<void(std::exception_ptr)>;

    // Installs HANDLER; an empty one restores logging.
    static void setHandler(Handler handler);
    // Hands ERROR to the handler. A handler that fails itself is logged.
    static void report(std::exception_ptr error) noexcept;
};

} // namespace db
