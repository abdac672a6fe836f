/*
 * Builds the whole message once, in the base class, padding the code to five digits: 911 gives
 * ORA-00911.
 */
#include "backend/server_error.h"

namespace backend {

ServerError::ServerError(int code, const QString& text)
    : std::runtime_error(
        QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(text).toStdString())
    , m_code(code)
    , m_text(text)
{
}

QString ServerError::message() const
{
    return QString::fromStdString(what());
}

} // namespace backend
