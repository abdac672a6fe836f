#include "pgdb/server_routines.h"

#include "erpdb/erp_schema.h"
#include "erpdb/schema_ddl.h"

#include <QString>

namespace pgdb {

namespace {

QByteArray textLiteral(const QString& text)
{
    return '\'' + text.toUtf8().replace('\'', "''") + '\'';
}

// The session's company lives in a temporary sequence: setval() is not undone by a rollback, as
// the company on the ERP's server outlives the transaction that set it, while set_config() and a
// table would be. The sequence holds millionths of the code (codes with a fraction survive); one
// that was never set (is_called false) means no company. Only the creation of the sequence, by a
// session's first SET_EMPRESA, belongs to the transaction it runs in.
const char* const sessionPackage = R"(
CREATE FUNCTION kelvo.pkg_kelvo__get_empresa() RETURNS numeric LANGUAGE plpgsql STABLE
AS $$
DECLARE
    v_value bigint;
    v_set boolean;
BEGIN
    IF to_regclass('pg_temp.kelvo_empresa_sessao') IS NULL THEN
        RETURN NULL;
    END IF;
    EXECUTE 'SELECT last_value, is_called FROM pg_temp.kelvo_empresa_sessao' INTO v_value, v_set;
    IF NOT v_set THEN
        RETURN NULL;
    END IF;
    RETURN trim_scale(v_value / 1000000.0);
END
$$;

CREATE PROCEDURE kelvo.pkg_kelvo__set_empresa(p_empresa numeric) LANGUAGE plpgsql
AS $$
BEGIN
    IF to_regclass('pg_temp.kelvo_empresa_sessao') IS NULL THEN
        CREATE TEMPORARY SEQUENCE kelvo_empresa_sessao
            MINVALUE -9223372036854775808 MAXVALUE 9223372036854775807;
    END IF;
    IF p_empresa IS NULL THEN
        PERFORM setval('pg_temp.kelvo_empresa_sessao', 0, false);
    ELSE
        PERFORM setval('pg_temp.kelvo_empresa_sessao', round(p_empresa * 1000000)::bigint, true);
    END IF;
EXCEPTION WHEN numeric_value_out_of_range THEN
    RAISE EXCEPTION 'ORA-06502: PL/SQL: numeric or value error in KELVO.PKG_KELVO.SET_EMPRESA';
END
$$;

-- The ERP's formats: dates read day first, as DD/MM/YYYY; the client reads them back in ISO.
CREATE PROCEDURE kelvo.set_nls_parameters() LANGUAGE plpgsql
AS $$
BEGIN
    PERFORM set_config('DateStyle', 'ISO, DMY', false);
END
$$;
)";

// The text for a raw error: an error the application raised (ORA-20000..20999, the first code of
// the text) keeps its own words up to the end of its line or the next code; else the longest key
// named in the text (a constraint); else the first code of the text that has a text.
QByteArray errorPackage()
{
    return R"(
CREATE FUNCTION kelvo.pkg_erro__mensagem_erro(p_erro text) RETURNS text LANGUAGE plpgsql STABLE
AS $$
DECLARE
    v_raw text := coalesce(p_erro, '');
    v_at integer := regexp_instr(v_raw, 'ORA-\d{5}');
    v_own text;
    v_end integer;
    v_text text;
BEGIN
    IF v_at > 0 AND substr(v_raw, v_at + 4, 5)::integer BETWEEN 20000 AND 20999 THEN
        v_own := substr(v_raw, v_at + 9);
        IF left(v_own, 1) = ':' THEN
            v_own := substr(v_own, 2);
        END IF;
        v_end := regexp_instr(v_own, '[\r\n]|ORA-\d{5}');
        IF v_end > 0 THEN
            v_own := left(v_own, v_end - 1);
        END IF;
        v_own := regexp_replace(v_own, '^\s+|\s+$', '', 'g');
        IF v_own <> '' THEN
            RETURN v_own;
        END IF;
    END IF;

    SELECT m.mensagem INTO v_text
      FROM kelvo.mensagem_erro m
     WHERE m.chave NOT LIKE 'ORA-%' AND m.chave <> '' AND strpos(v_raw, m.chave) > 0
     ORDER BY length(m.chave) DESC
     LIMIT 1;
    IF FOUND THEN
        RETURN v_text;
    END IF;

    SELECT m.mensagem INTO v_text
      FROM regexp_matches(v_raw, 'ORA-\d{5}', 'g') WITH ORDINALITY AS c(code, position)
      JOIN kelvo.mensagem_erro m ON m.chave = c.code[1]
     ORDER BY c.position
     LIMIT 1;
    IF FOUND THEN
        RETURN v_text;
    END IF;
    RETURN )"
        + textLiteral(QString::fromUtf16(erpdb::unknownErrorText)) + R"(;
END
$$;
)";
}

const char* const inconsistencyPackage = R"(
CREATE PROCEDURE kelvo_fis.pkg_inconsistencia_contabil__grava_inconsistencia() LANGUAGE sql
BEGIN ATOMIC
    DELETE FROM kelvo_fis.inconsistencia_contabilizacao;
    INSERT INTO kelvo_fis.inconsistencia_contabilizacao
           (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
      FROM kelvo_fis.contabilizacao_online_erro
     WHERE pendente = 1
     ORDER BY id_erro;
END;

CREATE PROCEDURE kelvo_fis.pkg_inconsistencia_contabil__zera_inconsistencia() LANGUAGE sql
BEGIN ATOMIC
    UPDATE kelvo_fis.contabilizacao_online_erro SET pendente = 0 WHERE pendente = 1;
    DELETE FROM kelvo_fis.inconsistencia_contabilizacao;
END;
)";

// The cattle routines' rows: the company's purchase parameter U and the settlement A, read by the
// routine's argument %1. The argument is taken in a sub-query of its own, where no table of the
// routine is in scope: an unqualified column of the statement (CODIGO_EMPRESA) names the
// statement's row even where the routine's table has a column of that name.
const char* const purchaseUnitRow
    = R"((SELECT (%1) AS mp_routine_argument) mp_routine_call LEFT JOIN kelvo_pec.param_ordem_compra_gado U ON U.codigo_empresa = mp_routine_call.mp_routine_argument)";
const char* const settlementRow
    = R"((SELECT (%1) AS mp_routine_argument) mp_routine_call JOIN kelvo_pec.acerto A ON A.id_acerto = mp_routine_call.mp_routine_argument)";

// Written over the same expressions as the views, so that routine and views agree.
QByteArray cattlePackages()
{
    return QByteArray(R"(
CREATE FUNCTION kelvo_pec.pkg_param_ordem_compra_gado__unidade_compra(p_empresa numeric) RETURNS text
LANGUAGE sql STABLE
AS $$ SELECT CAST()")
        + erpdb::schema::purchaseUnitExpression + R"( AS text)
        FROM (SELECT 1) one LEFT JOIN kelvo_pec.param_ordem_compra_gado u ON u.codigo_empresa = p_empresa $$;

CREATE FUNCTION kelvo_pec.pkg_acerto__valor_total_acerto(p_acerto numeric) RETURNS numeric
LANGUAGE sql STABLE
AS $$ SELECT )"
        + erpdb::schema::settlementTotalExpression
        + R"( FROM kelvo_pec.acerto a WHERE a.id_acerto = p_acerto $$;
)";
}

// PostgreSQL cannot make SET ROLE ask a password: the role's password is checked here instead,
// against a hash that only this function (running as the schema's owner) may read. Unknown
// role: ORA-01919; a role the login user was not granted: ORA-01924; a wrong password: ORA-01979.
QByteArray rolePasswordCheck(const QByteArray& cryptoSchema)
{
    return R"(
CREATE TABLE kelvo.role_password (role_name text PRIMARY KEY, hash text NOT NULL);

CREATE FUNCTION kelvo.enable_role(p_role text, p_password text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
    v_role text := lower(btrim(coalesce(p_role, '')));
    v_hash text;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = v_role) THEN
        RAISE EXCEPTION 'ORA-01919: role ''%'' does not exist', upper(v_role);
    END IF;
    IF NOT pg_has_role(session_user, v_role, 'MEMBER') THEN
        RAISE EXCEPTION 'ORA-01924: role ''%'' not granted or does not exist', upper(v_role);
    END IF;
    SELECT hash INTO v_hash FROM kelvo.role_password WHERE role_name = v_role;
    IF v_hash IS NOT NULL AND )"
        + cryptoSchema + R"(.crypt(coalesce(p_password, ''), v_hash) <> v_hash THEN
        RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''', upper(v_role);
    END IF;
END
$$;
)";
}

} // namespace

QString inlineRoutineCall(const QString& serverName, const QString& argument)
{
    if (serverName == u"kelvo_pec.pkg_param_ordem_compra_gado__unidade_compra")
        return QStringLiteral("(SELECT CAST(%1 AS text) FROM %2)")
            .arg(QLatin1StringView(erpdb::schema::purchaseUnitExpression),
                QString::fromLatin1(purchaseUnitRow).arg(argument));
    if (serverName == u"kelvo_pec.pkg_acerto__valor_total_acerto")
        return QStringLiteral("(SELECT %1 FROM %2)")
            .arg(QLatin1StringView(erpdb::schema::settlementTotalExpression),
                QString::fromLatin1(settlementRow).arg(argument));
    return QString();
}

QByteArray dateArithmeticStatements()
{
    // The functions are plain SQL expressions, which the planner inlines into each statement.
    // Inside them the catalog's operators are named, or they would call themselves. Whole numbers
    // get operators of their own: with only numeric ones, "date + 1" would be ambiguous beside
    // the compatibility extension's operators for its own date type.
    QByteArray sql = R"(
CREATE SCHEMA kelvo_sql;
GRANT USAGE ON SCHEMA kelvo_sql TO PUBLIC;
CREATE FUNCTION kelvo_sql.days_between(later timestamp, earlier timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT EXTRACT(EPOCH FROM later OPERATOR(pg_catalog.-) earlier) / 86400 $$;
CREATE OPERATOR kelvo_sql.- (LEFTARG = timestamp, RIGHTARG = timestamp, FUNCTION = kelvo_sql.days_between);
)";
    const QByteArray moveByDays = R"(
CREATE FUNCTION kelvo_sql.plus_days(day timestamp, days DAYS) RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT CAST(day OPERATOR(pg_catalog.+) make_interval(secs => days * 86400) AS timestamp(0)) $$;
CREATE FUNCTION kelvo_sql.plus_days(days DAYS, day timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT kelvo_sql.plus_days(day, days) $$;
CREATE FUNCTION kelvo_sql.minus_days(day timestamp, days DAYS) RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT kelvo_sql.plus_days(day, -days) $$;
CREATE OPERATOR kelvo_sql.+ (LEFTARG = timestamp, RIGHTARG = DAYS, FUNCTION = kelvo_sql.plus_days);
CREATE OPERATOR kelvo_sql.+ (LEFTARG = DAYS, RIGHTARG = timestamp, FUNCTION = kelvo_sql.plus_days);
CREATE OPERATOR kelvo_sql.- (LEFTARG = timestamp, RIGHTARG = DAYS, FUNCTION = kelvo_sql.minus_days);
)";
    for (const char* const days : { "numeric", "integer" })
        sql += QByteArray(moveByDays).replace("DAYS", days);
    return sql;
}

QByteArrayList serverRoutineStatements(const QByteArray& cryptoSchema)
{
    return { sessionPackage, errorPackage(), inconsistencyPackage, cattlePackages(),
        rolePasswordCheck(cryptoSchema) };
}

} // namespace pgdb
