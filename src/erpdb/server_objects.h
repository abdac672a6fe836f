#pragma once

#include "erpdb/password_hash.h"

#include <QString>

struct sqlite3;

namespace erpdb {

// The server's own objects in a new, empty database file: DUAL, the user and role catalogue,
// the per-database settings. The ERP's schemas come from createErpSchema().
void createServerObjects(sqlite3* handle);

// Adds a user who can log in with PASSWORD (stored as a salted hash).
// ITERATIONS sets the hash's cost; tests that create many users pass a small one.
void createUser(sqlite3* handle, const QString& name, const QString& password,
    int iterations = PasswordHash::defaultIterations);

// Sets the password that SET ROLE role IDENTIFIED BY must give (stored as a salted hash).
void setRolePassword(sqlite3* handle, const QString& role, const QString& password,
    int iterations = PasswordHash::defaultIterations);

// Shifts SYSDATE by a number of days for every session on the database, so that a test can
// move the clock of a handle that another program opened.
void setDatabaseClockOffset(sqlite3* handle, double days);

// Whether USER (any case) may log in with PASSWORD.
bool checkUserPassword(sqlite3* handle, const QString& user, const QString& password);

enum class RolePasswordCheck { Accepted, UnknownRole, WrongPassword };
// Whether SET ROLE ROLE IDENTIFIED BY PASSWORD is accepted. A role without a password needs none.
RolePasswordCheck checkRolePassword(sqlite3* handle, const QString& role, const QString& password);

} // namespace erpdb
