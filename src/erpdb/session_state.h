#pragma once

#include <QString>

#include <optional>

namespace erpdb {

// What one session on the server knows about itself. Every Connection on the same handle
// shares it: it is kept with the handle, so that a program that logs in and sets the company
// and a module that adopts the handle afterwards see one session.
class SessionState {
public:
    QString user; // the logged-in user, upper case; empty when unknown
    std::optional<double> company; // set by KELVO.PKG_KELVO.SET_EMPRESA; none at login
    bool nlsParametersSet = false; // KELVO.SET_NLS_PARAMETERS has run
    QString enabledRole; // the role enabled by SET ROLE, empty when none
    double clockOffsetDays = 0; // this session's shift of SYSDATE
    double databaseClockOffsetDays = 0; // the database-wide shift of SYSDATE
    double statementTime = 0; // SYSDATE as read with the session, for the statement being run

    // The server's clock now: the local clock shifted by both offsets.
    double serverNow() const;

    bool sameSession(const SessionState& other) const
    {
        return user == other.user && company == other.company && nlsParametersSet == other.nlsParametersSet
            && enabledRole == other.enabledRole && clockOffsetDays == other.clockOffsetDays;
    }
};

} // namespace erpdb
