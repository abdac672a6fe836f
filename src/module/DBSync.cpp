/*
 * Moves the module's database object onto the connection the host already has open, then selects
 * the active language. DBSync checks the handle, installs the error handler and reads the session
 * parameters through the adopted connection, so the data module has to exist before the call.
 * languageNumber turns one of those parameters into the number given to the dispatcher.
 */
#include "module/DBSync.h"

#include "data/U_Datamodule_Library.h"
#include "data/U_KELVO.h"
#include "data/siLangDispatcher.h"
#include "db/database.h"
#include "db/error.h"
#include "errors/U_Erro.h"
#include "module/module_application.h"
#include "ui/application_errors.h"

namespace module {

int languageNumber(const QString& value)
{
    qsizetype start = 0;
    while (start < value.size() && value.at(start) == u' ')
        ++start;
    const QString number = value.mid(start);
    bool ok = false;
    const int language = number.toInt(&ok);
    // ok is tested first, so front() is never reached with an empty string. The digit check
    // rejects what toInt tolerates, such as trailing blanks: "  +2" gives 2, while "2 " gives 1.
    const bool digitsOnly = ok && !number.isEmpty()
        && std::all_of(number.begin() + ((number.front() == u'+' || number.front() == u'-') ? 1 : 0),
            number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return digitsOnly ? language : 1;
}

void DBSync(const MpConnectionHandle* handle)
{
    // A host without a connection is a host fault: refuse before anything changes, so the module
    // keeps the connection it has.
    if (!handle || !handle->connection)
        throw db::Error(QStringLiteral("DBSync needs the host's open database handle."));
    if (backend::kindOf(*handle) == backend::ConnectionKind::Unknown)
        throw db::Error(QStringLiteral("DBSync: the handle is no connection of a database client this module "
                                       "knows (MpConnectionHandle)."));
    Q_ASSERT_X(DataModule_Library, "DBSync", "the data module exists from load to LibExit");

    if (ModuleApplication* application = ModuleApplication::instance())
        application->hiddenWindow();
    // The error window becomes the application's exception handler once it is part of the module.
    if (F_Erro) {
        ui::ApplicationErrors::setHandler([](const std::exception& error) {
            if (F_Erro)
                F_Erro->Translate(error);
            else
                throw error;
        });
    }

    db::Database& database = DataModule_Library->Database1();
    database.CloseDataSets();
    database.Close();
    database.adoptHandle(handle);
    const QString parameters = GetParametrosSessao();
    // The handle is let go while the parameters are replaced and is adopted again afterwards;
    // their text has to be read before this, while the connection is still attached.
    database.releaseHandle();
    database.setParams(parameters.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    database.adoptHandle(handle);

    DataModule_Library->siLangDispatcher_Main().setActiveLanguage(
        languageNumber(database.ParamValue(u"LANGUAGE")));
}

} // namespace module
