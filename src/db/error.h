#pragma once

#include <QString>

#include <stdexcept>

namespace db {

// An error of the database client itself: an unknown alias, field or parameter, a dataset in the
// wrong state. Errors raised by the server travel unchanged as backend::ServerError.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);

    QString message() const { return m_message; }

private:
    QString m_message;
};

// The toolkit's silent abort: whoever catches it stops what it was doing and shows nothing.
// A before-post handler throws it to refuse a post. It is deliberately no std::exception, so
// that handlers which report errors let it pass on to the event handler's guard, which drops it.
struct Abort { };

} // namespace db
