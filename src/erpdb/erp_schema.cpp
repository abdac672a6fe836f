/*
 * Builds the ERP's tables, views and indexes in a SQLite database and loads the user error texts
 * into one of them. The texts start as a static table of UTF-16 literals, which errorTexts() turns
 * into strings and createErpSchema() writes as rows. gatherStatistics() works apart from that: it
 * measures the rows present when it is called, so it belongs after the data has been loaded.
 */
#include "erpdb/erp_schema.h"

#include "erpdb/schema_ddl.h"
#include "erpdb/schema_sqlite.h"

#include <string>

namespace erpdb {

namespace {

// Both pointers must be null-terminated, because errorTexts() converts them without passing a
// length.
struct ErrorTextEntry {
    const char16_t* key;
    const char16_t* text;
};

// The user texts of kelvo.pkg_erro.mensagem_erro: by constraint name, or by the server's code.
const ErrorTextEntry errorTextEntries[] = {
    { u"ORA-00001", u"Registro já cadastrado. Verifique os dados informados." },
    { u"ORA-00054", u"Registro em uso por outro usuário. Tente novamente em instantes." },
    { u"ORA-00060", u"Conflito de atualização com outro usuário. Repita a operação." },
    { u"ORA-00904", u"Campo inexistente no banco de dados. Contate o suporte." },
    { u"ORA-00942", u"Tabela ou visão inexistente, ou sem permissão de acesso. Contate o suporte." },
    { u"ORA-01017", u"Usuário ou senha inválidos." },
    { u"ORA-01031", u"Usuário sem permissão para esta operação." },
    { u"ORA-01400", u"Campo obrigatório não informado." },
    { u"ORA-01403", u"Nenhum registro encontrado." },
    { u"ORA-01407", u"Campo obrigatório não pode ficar em branco." },
    { u"ORA-01438", u"Valor maior que o permitido para o campo." },
    { u"ORA-01476", u"Divisão por zero no cálculo. Verifique as quantidades e os pesos informados." },
    { u"ORA-01722", u"Número inválido." },
    { u"ORA-01843", u"Data inválida: mês inexistente." },
    { u"ORA-01847", u"Data inválida: dia inexistente." },
    { u"ORA-01858", u"Data inválida." },
    { u"ORA-01979", u"Senha do perfil de acesso inválida." },
    { u"ORA-02291", u"Registro relacionado não encontrado. Verifique os códigos informados." },
    { u"ORA-02292", u"Existem registros dependentes. Exclusão não permitida." },
    { u"ORA-03113", u"A conexão com o banco de dados foi perdida. Entre novamente no sistema." },
    { u"ORA-03114", u"Sem conexão com o banco de dados. Entre novamente no sistema." },
    { u"ORA-12154", u"Servidor de banco de dados não encontrado." },
    { u"ORA-12541", u"Servidor de banco de dados indisponível." },
    { u"ORA-12899", u"Texto maior que o permitido para o campo." },
    { u"FK_ACERTO_LOTE_ACERTO", u"Acerto possui lotes de abate vinculados. Exclusão não permitida." },
    { u"FK_LOTE_ABATE_ORDEM", u"Ordem de compra possui lotes de abate. Exclusão não permitida." },
    { u"PK_PARAM_REPORTING_MP", u"Faixa de prazo de pagamento já cadastrada." },
};

} // namespace

std::vector<ErrorText> errorTexts()
{
    std::vector<ErrorText> texts;
    for (const ErrorTextEntry& entry : errorTextEntries)
        texts.push_back({ QString::fromUtf16(entry.key), QString::fromUtf16(entry.text) });
    return texts;
}

// The schema and its texts go in under one savepoint, which can also nest inside a transaction the
// caller has open.
void createErpSchema(sqlite3* handle)
{
    schema::SqliteSavepoint savepoint(handle, "create_erp_schema");
    for (const std::string& statement : schema::erpSchemaStatements())
        schema::execute(handle, statement.c_str());
    // Prepared only after the loop above, since SQLite resolves the table name when it compiles
    // the statement. The one statement then serves every text.
    schema::SqliteStatement insert(
        handle, R"(INSERT INTO "KELVO.MENSAGEM_ERRO" (CHAVE, MENSAGEM) VALUES (?1, ?2))");
    for (const ErrorText& entry : errorTexts())
        insert.run({ entry.key, entry.text });
    // Reached only when nothing above has thrown, so a partly built schema is never released.
    savepoint.release();
}

// The cast reads just the leading number of the stat text: "99 1" gives 99 and is deleted, "100 4"
// gives 100 and stays. The order matters, as a full ANALYZE after the DELETE would write the small
// tables' figures again.
void gatherStatistics(sqlite3* handle)
{
    // Every row of sqlite_stat1 starts with its table's row count; ANALYZE sqlite_schema makes
    // the planner read the figures again.
    const std::string sql = "ANALYZE; DELETE FROM sqlite_stat1 WHERE CAST(stat AS INTEGER) < "
        + std::to_string(smallTableRows) + "; ANALYZE sqlite_schema";
    schema::execute(handle, sql.c_str());
}

} // namespace erpdb
