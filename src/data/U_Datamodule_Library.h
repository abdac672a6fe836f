#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

namespace db {
class Database;
struct DeploymentSettings;
}

namespace data {

class TcxLocalizer;
class TcxStyleRepository;
class TsiLangDispatcher;

// An image list: pictures of one size, drawn transparent.
struct TImageList {
    QString name;
    QSize size;
    QList<QPixmap> images;
};

// The shared data module: the connection every statement reaches through the alias
// "Data_Base", the translation dispatcher of every translated window, the localizer of the
// toolkit's texts, the grid styles and the shared image lists.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    // Builds the connection's parameter list from SETTINGS (server, login, default company).
    explicit TDataModule_Library(const db::DeploymentSettings& settings, QObject* parent = nullptr);
    ~TDataModule_Library() override;

    TsiLangDispatcher& siLangDispatcher_Main() const { return *m_siLangDispatcher_Main; }
    db::Database& Database1() const { return *m_Database1; }
    TcxLocalizer& cxLocalizer() const { return *m_cxLocalizer; }
    TcxStyleRepository& Main_StyleRepository() const { return *m_Main_StyleRepository; }
    const TImageList& imageListVeiculos() const { return m_imageListVeiculos; }
    const TImageList& ImageListCheckListVeiculos() const { return m_ImageListCheckListVeiculos; }
    const TImageList& ImageListPneus() const { return m_ImageListPneus; }

    // Makes CODIGO_EMPRESA the session's company on the server.
    void SetEmpresa(double codigo_empresa);

    // The parameter list of a connection of the module's own.
    static QStringList connectionParameters(const db::DeploymentSettings& settings);
    // Where the toolkit's translation file is looked for: beside the host's executable.
    static QString localizerFile();

private:
    void DataModuleCreate();
    void Database1AfterConnect(db::Database& database);

    TsiLangDispatcher* m_siLangDispatcher_Main;
    db::Database* m_Database1;
    TImageList m_imageListVeiculos;
    TImageList m_ImageListCheckListVeiculos;
    TImageList m_ImageListPneus;
    TcxLocalizer* m_cxLocalizer;
    TcxStyleRepository* m_Main_StyleRepository;
    QString m_rolePassword;
};

// What the ERP's login does on a connection it opens: enables the module's role with
// ROLE_PASSWORD, sets the server's session formats and makes the parameter DEFAULT COMPANY of
// DATABASE the session's company (1 when it is missing or no number). Raises the first error.
void startErpSession(db::Database& database, const QString& rolePassword);

} // namespace data

// The module-wide instance, emptied when it is destroyed.
extern QPointer<data::TDataModule_Library> DataModule_Library;
