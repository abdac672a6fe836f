#pragma once

// Header only: a demo database in a folder of its own, reached through "Data_Base" by the data
// module as the report window reaches it.

#include "data/U_Datamodule_Library.h"
#include "db/deployment_settings.h"
#include "erpdb/erp_schema.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

class DemoFixture {
public:
    explicit DemoFixture(const erpdb::DemoOptions& options)
    {
        const QString file = m_folder.filePath(QStringLiteral("demo.db"));
        const erpdb::DemoCredentials credentials = erpdb::createDemoDatabase(file, options);
        db::DeploymentSettings settings;
        settings.serverName = file;
        settings.login = { credentials.user, credentials.password, credentials.rolePassword };
        settings.defaultCompany = QStringLiteral("1");
        m_dataModule = std::make_unique<data::TDataModule_Library>(settings);
    }

    QString folder() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<data::TDataModule_Library> m_dataModule;
};

} // namespace testsupport
