/*
 * Builds the one shared database connection with its login parameters and prepares each session
 * the connection opens. The constructor turns the deployment settings into a parameter list and
 * registers a handler, which enables the role, sets the session formats and chooses the company
 * whenever the database connects. Statements find the connection by its alias, so code elsewhere
 * needs no pointer to it. Blank image lists and an optional translation file for the toolkit are
 * set up along the way.
 */
#include "data/U_Datamodule_Library.h"

#include "data/cxLocalizer.h"
#include "data/cxStyleRepository.h"
#include "data/siLangDispatcher.h"
#include "db/database.h"
#include "db/deployment_settings.h"
#include "db/error.h"
#include "db/query.h"
#include "ui/application_errors.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

// The constructor does not fill this pointer; it stays null until the creating code assigns it.
QPointer<data::TDataModule_Library> DataModule_Library;

namespace data {

namespace {

// QPixmap shares its data implicitly, so the COUNT entries cost one bitmap until one of them is
// painted on. A QGuiApplication must exist before pixmaps are made.
TImageList blankImages(const QString& name, int count, QSize size)
{
    QPixmap blank(size);
    // A new pixmap's pixels are uninitialised, so without the fill the pictures would show
    // arbitrary content.
    blank.fill(Qt::transparent);
    return { name, size, QList<QPixmap>(count, blank) };
}

// The role's password goes into the statement's text, since SET ROLE takes no bind: only
// upper-case letters and digits are let through, so that the setting cannot change the statement.
QString checkedRolePassword(const QString& password)
{
    // The empty test is needed because all_of is true for an empty range. "AB12" passes, while
    // "Ab12" fails at the b.
    const bool plain = !password.isEmpty() && std::all_of(password.begin(), password.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    });
    if (!plain)
        throw db::Error(QStringLiteral("The role password of the connection settings must be upper-case letters "
                                       "and digits."));
    return password;
}

} // namespace

TDataModule_Library::TDataModule_Library(const db::DeploymentSettings& settings, QObject* parent)
    : QObject(parent)
    , m_siLangDispatcher_Main(new TsiLangDispatcher(this))
    , m_Database1(new db::Database(this))
    , m_imageListVeiculos(blankImages(QStringLiteral("imageListVeiculos"), 30, { 256, 150 }))
    , m_ImageListCheckListVeiculos(blankImages(QStringLiteral("ImageListCheckListVeiculos"), 30, { 256, 150 }))
    , m_ImageListPneus(blankImages(QStringLiteral("ImageListPneus"), 2, { 48, 70 }))
    , m_cxLocalizer(new TcxLocalizer(this))
    , m_Main_StyleRepository(new TcxStyleRepository(this))
    , m_rolePassword(settings.login.rolePassword)
{
    setObjectName(QStringLiteral("DataModule_Library"));
    m_Database1->setObjectName(QStringLiteral("Database1"));
    m_Database1->setDatabaseName(QStringLiteral("Data_Base"));
    m_Database1->setParams(connectionParameters(settings));
    // The handler reads m_rolePassword when the connection opens, so SETTINGS need not outlive the
    // constructor, and a badly formed role password raises its error at connect time, not here.
    m_Database1->setAfterConnect([this](db::Database& database) { Database1AfterConnect(database); });
    // The language's translations are installed above the localizer's; the file, when there is
    // one, is the deployment's choice for the toolkit's texts and goes back on top.
    connect(m_siLangDispatcher_Main, &TsiLangDispatcher::activeLanguageChanged, m_cxLocalizer,
        &TcxLocalizer::raise);
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    // The database is a child object, deleted by ~QObject only after this class's own members are
    // gone. Closing it here ends the connection while they still exist.
    m_Database1->Close();
}

QStringList TDataModule_Library::connectionParameters(const db::DeploymentSettings& settings)
{
    return {
        QStringLiteral("SERVER NAME=") + settings.serverName,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + settings.login.userName,
        QStringLiteral("PASSWORD=") + settings.login.password,
        QStringLiteral("DEFAULT COMPANY=") + settings.defaultCompany,
    };
}

QString TDataModule_Library::localizerFile()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/traducaodevexpress.ini");
}

void TDataModule_Library::DataModuleCreate()
{
    const QString file = localizerFile();
    if (!QFileInfo::exists(file))
        return;
    // An unreadable file is reported, and the data module is created all the same.
    ui::guard([&] {
        // The order matters on failure: when loading throws, the language index and the activation
        // are skipped.
        m_cxLocalizer->LoadFromFile(file);
        m_cxLocalizer->setLanguageIndex(1);
        m_cxLocalizer->setActive(true);
    });
}

void TDataModule_Library::Database1AfterConnect(db::Database& database)
{
    startErpSession(database, m_rolePassword);
}

void startErpSession(db::Database& database, const QString& rolePassword)
{
    db::Query query;
    query.setDatabaseName(database.DatabaseName());

    // The password is checked while the text is being built, so a refused one stops the login
    // before any statement is sent.
    query.setSQL(
        { QStringLiteral("SET ROLE KELVO_USER IDENTIFIED BY ") + checkedRolePassword(rolePassword) });
    query.ExecSQL();

    query.setSQL({ QStringLiteral("BEGIN KELVO.SET_NLS_PARAMETERS; END;") });
    query.ExecSQL();

    bool isNumber = false;
    // The text is read by the default QLocale's rules. "12" gives 12; "abc" or an empty text gives
    // 0 with isNumber false, and the flag turns that into company 1. A written "0" is a number and
    // is sent as 0.
    const double company = QLocale().toDouble(database.ParamValue(u"DEFAULT COMPANY"), &isNumber);
    query.setSQL({ QStringLiteral("BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:empresa); END;") });
    query.ParamByName(u"empresa").setAsFloat(isNumber ? company : 1);
    query.ExecSQL();
}

// Changes the server session only. The parameter DEFAULT COMPANY keeps its value, so a later
// reconnect selects that company again.
void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setSQL({ QStringLiteral("BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:empresa); END;") });
    query.ParamByName(u"empresa").setAsFloat(codigo_empresa);
    query.ExecSQL();
}

} // namespace data
