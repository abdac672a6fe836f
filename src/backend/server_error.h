#pragma once

#include <QString>

#include <stdexcept>

namespace backend {

// An error in the server's own style: "ORA-00942: table or view does not exist".
class ServerError : public std::runtime_error {
public:
    ServerError(int code, const QString& text);

    int code() const { return m_code; }
    QString text() const { return m_text; }
    // "ORA-" + five-digit code + ": " + text
    QString message() const;

private:
    int m_code;
    QString m_text;
};

} // namespace backend
