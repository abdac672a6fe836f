// The session package: the session's company and formats. routines() gathers them with the
// routines that work on the ERP's data.
#include "erpdb/routines.h"

#include "backend/server_error.h"
#include "erpdb/session_state.h"
#include "erpdb/sql_values.h"

#include <QHash>

#include <cmath>

namespace erpdb {

namespace {

// A procedure's numeric argument: what cannot be a number is a value error of the routine.
std::optional<double> numberArgument(const backend::Value& value, const QString& routine)
{
    try {
        if (!std::holds_alternative<QByteArray>(value))
            return numberOf(value);
    } catch (const backend::ServerError&) {
    }
    throw backend::ServerError(6502, QStringLiteral("PL/SQL: numeric or value error in %1").arg(routine));
}

std::vector<Routine> sessionRoutines()
{
    std::vector<Routine> list;
    list.push_back({ QStringLiteral("KELVO.PKG_KELVO.GET_EMPRESA"), Routine::Kind::Function, 0, 0,
        [](RoutineContext& context, std::span<const backend::Value>) -> backend::Value {
            if (!context.session.company)
                return std::monostate();
            const double company = *context.session.company;
            if (company == std::floor(company))
                return qint64(company);
            return company;
        } });
    list.push_back({ QStringLiteral("KELVO.PKG_KELVO.SET_EMPRESA"), Routine::Kind::Procedure, 1, 1,
        [](RoutineContext& context, std::span<const backend::Value> arguments) -> backend::Value {
            context.session.company
                = numberArgument(arguments[0], QStringLiteral("KELVO.PKG_KELVO.SET_EMPRESA"));
            return std::monostate();
        } });
    list.push_back({ QStringLiteral("KELVO.SET_NLS_PARAMETERS"), Routine::Kind::Procedure, 0, 0,
        [](RoutineContext& context, std::span<const backend::Value>) -> backend::Value {
            // The embedded server keeps one set of formats (dates DD/MM/YYYY, '.' for decimals
            // in SQL text); the session only records that the ERP's formats are in force.
            context.session.nlsParametersSet = true;
            return std::monostate();
        } });
    return list;
}

} // namespace

const std::vector<Routine>& routines()
{
    static const std::vector<Routine> all = [] {
        std::vector<Routine> list = sessionRoutines();
        for (Routine& routine : dataRoutines()) {
            routine.name = routine.name.toUpper();
            list.push_back(std::move(routine));
        }
        return list;
    }();
    return all;
}

const Routine* findRoutine(const QString& name)
{
    static const QHash<QString, const Routine*> byName = [] {
        QHash<QString, const Routine*> map;
        for (const Routine& routine : routines())
            map.insert(routine.name, &routine);
        return map;
    }();
    return byName.value(name.toUpper(), nullptr);
}

} // namespace erpdb
