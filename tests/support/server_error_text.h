#pragma once

// Header only: include it from tests that link a database client.

#include "backend/server_error.h"

#include <QString>

#include <functional>

namespace testsupport {

// The server's message of the error WORK raises, or "no error".
inline QString serverErrorOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const backend::ServerError& error) {
        return error.message();
    }
    return QStringLiteral("no error");
}

} // namespace testsupport
