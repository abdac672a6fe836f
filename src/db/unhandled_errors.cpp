/*
 * Passes an error to the one handler installed for the process, or writes it to Qt's warning log
 * when the handler is empty.
 */
#include "db/unhandled_errors.h"

#include <QtGlobal>

namespace db {

namespace {

UnhandledErrors::Handler& installedHandler()
{
    static UnhandledErrors::Handler handler;
    return handler;
}

void log(std::exception_ptr error) noexcept
{
    try {
        // Rethrowing is the only way to reach the message behind an exception_ptr.
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        qWarning("db: unhandled error: %s", failure.what());
    } catch (...) {
        qWarning("db: unhandled error");
    }
}

} // namespace

void UnhandledErrors::setHandler(Handler handler)
{
    installedHandler() = std::move(handler);
}

void UnhandledErrors::report(std::exception_ptr error) noexcept
{
    const Handler& handler = installedHandler();
    if (!handler)
        return log(error);
    try {
        handler(error);
    } catch (...) {
        // Logs what the handler threw, not the error it was given.
        log(std::current_exception());
    }
}

} // namespace db
