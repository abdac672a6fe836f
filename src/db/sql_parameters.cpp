#include "db/sql_parameters.h"

#include "backend/sql_tokenizer.h"

namespace db {

QStringList sqlParameterNames(QStringView sql)
{
    // The server's own tokenizer, so that the client binds exactly the names the server reads.
    QStringList names;
    for (const backend::SqlToken& token : backend::scanSql(sql.toString()).tokens) {
        if (token.kind == backend::SqlToken::Kind::Bind && !names.contains(token.upper))
            names.append(token.upper);
    }
    return names;
}

} // namespace db
