#include "erpdb/routines.h"

#include "backend/server_error.h"
#include "erpdb/erp_schema.h"
#include "erpdb/schema_ddl.h"
#include "erpdb/schema_sqlite.h"
#include "erpdb/sql_values.h"

#include <QHash>
#include <QRegularExpression>

#include <optional>

namespace erpdb {

namespace {

using schema::SqliteStatement;

QString textArgument(const backend::Value& value)
{
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    if (const auto* number = std::get_if<double>(&value))
        return QString::number(*number, 'g', 17);
    if (const auto* whole = std::get_if<qint64>(&value))
        return QString::number(*whole);
    if (const auto* bytes = std::get_if<QByteArray>(&value))
        return QString::fromUtf8(*bytes);
    return {};
}

// The text that the application itself raised with ORA-20000..20999 is meant for the user:
// everything after the code up to the end of that line, or the next server code.
QString applicationErrorText(const QString& raw, const QRegularExpressionMatch& code)
{
    QString text = raw.mid(code.capturedEnd());
    if (text.startsWith(u':'))
        text.remove(0, 1);
    const qsizetype lineEnd = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]|ORA-\\d{5}")));
    if (lineEnd >= 0)
        text.truncate(lineEnd);
    return text.trimmed();
}

// kelvo.pkg_erro.mensagem_erro(raw error text): a constraint or other key named in the text
// wins over the server codes; of the codes, the first one in the text (the outermost error)
// that has a text; an error raised by the application keeps its own text.
backend::Value errorMessage(RoutineContext& context, std::span<const backend::Value> arguments)
{
    const QString raw = textArgument(arguments[0]);

    static const QRegularExpression codePattern(QStringLiteral("ORA-(\\d{5})"));
    auto codes = codePattern.globalMatch(raw);
    QStringList codesInText;
    while (codes.hasNext()) {
        const QRegularExpressionMatch match = codes.next();
        const int code = match.captured(1).toInt();
        if (codesInText.isEmpty() && code >= 20000 && code <= 20999) {
            const QString own = applicationErrorText(raw, match);
            if (!own.isEmpty())
                return own;
        }
        codesInText << match.captured(0);
    }

    SqliteStatement texts(context.handle, R"(SELECT CHAVE, MENSAGEM FROM "KELVO.MENSAGEM_ERRO")");
    QString byKey;
    qsizetype byKeyLength = 0;
    QHash<QString, QString> byCode;
    while (texts.next()) {
        const QString key = texts.textValue(0);
        if (key.startsWith(u"ORA-")) {
            byCode.insert(key, texts.textValue(1));
        } else if (!key.isEmpty() && raw.contains(key) && key.size() > byKeyLength) {
            // The longest key found is the most specific one.
            byKey = texts.textValue(1);
            byKeyLength = key.size();
        }
    }
    if (byKeyLength > 0)
        return byKey;
    for (const QString& code : std::as_const(codesInText)) {
        if (const auto found = byCode.constFind(code); found != byCode.constEnd())
            return *found;
    }
    return QString::fromUtf16(unknownErrorText);
}

// Copies what the online accounting could not post into the inconsistency table, replacing what
// an earlier call left there.
backend::Value recordInconsistencies(RoutineContext& context, std::span<const backend::Value>)
{
    schema::SqliteSavepoint savepoint(context.handle, "grava_inconsistencia");
    schema::execute(context.handle, R"(DELETE FROM "KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO";
INSERT INTO "KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO"
       (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)
SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO
  FROM "KELVO_FIS.CONTABILIZACAO_ONLINE_ERRO"
 WHERE PENDENTE = 1
 ORDER BY ID_ERRO)");
    savepoint.release();
    return {};
}

// Marks the accounting's pending errors as dealt with and empties the inconsistency table.
backend::Value resetInconsistencies(RoutineContext& context, std::span<const backend::Value>)
{
    schema::SqliteSavepoint savepoint(context.handle, "zera_inconsistencia");
    schema::execute(
        context.handle, R"(UPDATE "KELVO_FIS.CONTABILIZACAO_ONLINE_ERRO" SET PENDENTE = 0 WHERE PENDENTE = 1;
DELETE FROM "KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO")");
    savepoint.release();
    return {};
}

// The company's cattle purchase unit: "@" for the arroba of 15 kg, "KG" otherwise.
backend::Value purchaseUnit(RoutineContext& context, std::span<const backend::Value> arguments)
{
    const std::optional<double> company = numberOf(arguments[0]);
    if (!company)
        return QString::fromLatin1(schema::defaultPurchaseUnit);
    static const std::string sql = std::string("SELECT ") + schema::purchaseUnitExpression
        + R"( FROM (SELECT 1) LEFT JOIN "KELVO_PEC.PARAM_ORDEM_COMPRA_GADO" U ON U.CODIGO_EMPRESA = ?1)";
    SqliteStatement& query = context.statements.prepared(sql);
    query.bind(1, *company);
    query.next();
    return query.textValue(0);
}

// The settlement's total value: gross value less deductions plus additions, whether or not the
// settlement was cancelled; null for a settlement that does not exist.
backend::Value settlementTotal(RoutineContext& context, std::span<const backend::Value> arguments)
{
    const std::optional<double> settlement = numberOf(arguments[0]);
    if (!settlement)
        return {};
    static const std::string sql = std::string("SELECT ") + schema::settlementTotalExpression
        + R"( FROM "KELVO_PEC.ACERTO" A WHERE A.ID_ACERTO = ?1)";
    SqliteStatement& query = context.statements.prepared(sql);
    query.bind(1, *settlement);
    if (!query.next())
        return {};
    return query.doubleValue(0);
}

} // namespace

std::vector<Routine> dataRoutines()
{
    using Kind = Routine::Kind;
    return {
        { QStringLiteral("KELVO.PKG_ERRO.MENSAGEM_ERRO"), Kind::Function, 1, 1, errorMessage },
        { QStringLiteral("KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"), Kind::Procedure, 0, 0,
            recordInconsistencies },
        { QStringLiteral("KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"), Kind::Procedure, 0, 0,
            resetInconsistencies },
        { QStringLiteral("KELVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA"), Kind::Function, 1, 1,
            purchaseUnit },
        { QStringLiteral("KELVO_PEC.PKG_ACERTO.VALOR_TOTAL_ACERTO"), Kind::Function, 1, 1, settlementTotal },
    };
}

} // namespace erpdb
