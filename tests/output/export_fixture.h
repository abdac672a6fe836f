#pragma once

// Header only: helpers of the export tests, which link mp_output.

#include "db/query.h"

#include <QFile>
#include <QString>
#include <QTest>

#include <memory>
#include <vector>

namespace testsupport {

// An open query of SQL on "Data_Base", its fields declared by DECLARATIONS.
inline std::unique_ptr<db::Query> openQuery(
    const QString& sql, const std::vector<db::FieldDeclaration>& declarations = {})
{
    auto query = std::make_unique<db::Query>();
    query->setDatabaseName(QStringLiteral("Data_Base"));
    query->setSQL({ sql });
    for (const db::FieldDeclaration& declaration : declarations)
        query->declareField(declaration);
    query->Open();
    return query;
}

// What FILE_NAME holds; empty when it cannot be read.
inline QByteArray contentsOf(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString& fileName, const QByteArray& contents)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(contents), contents.size());
}

} // namespace testsupport
