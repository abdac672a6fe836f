#include "db/sql_parameters.h"

#include "erpdb/sql_tokenizer.h"

namespace db {

QStringList sqlParameterNames(QStringView sql)
{
    // The server's own tokenizer, so that the client binds exactly the names the server reads.
    QStringList names;
    for (const erpdb::SqlToken& token : erpdb::scanSql(sql.toString()).tokens) {
        if (token.kind == erpdb::SqlToken::Kind::Bind && !names.contains(token.upper))
            names.append(token.upper);
    }
    return names;
}

} // namespace db
