#pragma once

#include <QString>

struct sqlite3;

namespace erpdb {

// The server's own objects in a new, empty database file: DUAL, the user and role catalogue,
// the per-database settings. The ERP's schemas come from createErpSchema().
void createServerObjects(sqlite3* handle);

// Adds a user who can log in with PASSWORD (stored as a salted hash).
void createUser(sqlite3* handle, const QString& name, const QString& password);

// Sets the password that SET ROLE role IDENTIFIED BY must give (stored as a salted hash).
void setRolePassword(sqlite3* handle, const QString& role, const QString& password);

} // namespace erpdb
