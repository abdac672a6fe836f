#pragma once

// What a host hands to the module's DBSync: its open connection, tagged with the database client
// it belongs to. The module adopts the connection through the client that the tag names and
// refuses a handle that carries no tag it knows. A C structure, so that a host in any language
// can build one.
#ifdef __cplusplus
extern "C" {
#endif

// The tag of a connection to an embedded database file: CONNECTION is its sqlite3*.
#define MP_CONNECTION_TAG_EMBEDDED "MP-SQLT"
// The tag of a connection to a PostgreSQL server: CONNECTION is its PGconn*.
#define MP_CONNECTION_TAG_SERVER "MP-LBPQ"

struct MpConnectionHandle {
    char tag[8]; // one of the tags above, with its closing zero
    void* connection;
};

#ifdef __cplusplus
}

#include <cstring>

namespace backend {

enum class ConnectionKind { Unknown, Embedded, Server };

inline MpConnectionHandle connectionHandle(ConnectionKind kind, void* connection)
{
    MpConnectionHandle handle {};
    std::memcpy(handle.tag,
        kind == ConnectionKind::Server ? MP_CONNECTION_TAG_SERVER : MP_CONNECTION_TAG_EMBEDDED,
        sizeof handle.tag);
    handle.connection = connection;
    return handle;
}

inline ConnectionKind kindOf(const MpConnectionHandle& handle)
{
    if (std::memcmp(handle.tag, MP_CONNECTION_TAG_EMBEDDED, sizeof handle.tag) == 0)
        return ConnectionKind::Embedded;
    if (std::memcmp(handle.tag, MP_CONNECTION_TAG_SERVER, sizeof handle.tag) == 0)
        return ConnectionKind::Server;
    return ConnectionKind::Unknown;
}

} // namespace backend
#endif
