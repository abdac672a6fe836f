#pragma once

#include "ui/application_errors.h"

#include <QString>

#include <stdexcept>

namespace db {

// An error of the database client itself: an unknown alias, field or parameter, a dataset in the
// wrong state. Errors raised by the server travel unchanged as erpdb::ServerError.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);

    QString message() const { return m_message; }

private:
    QString m_message;
};

// The toolkit's silent abort: whoever catches it stops what it was doing and shows nothing.
// A before-post handler throws it to refuse a post. It is the one type that the windows' event
// handler guard drops without a message.
using Abort = ui::Abort;

} // namespace db
