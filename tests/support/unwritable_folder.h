#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// While it lives, FOLDER can be read but not written by this process: no file can be created,
// renamed or removed in it. Root ignores permissions, so a process running as root takes the
// identity of "nobody" (its effective user only) until the end, after opening the folder to others.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString& folder)
        : m_folder(QFile::encodeName(folder))
        , m_asRoot(geteuid() == 0)
    {
        ::chmod(m_folder.constData(), 0555);
        if (m_asRoot && ::seteuid(nobody) != 0)
            m_asRoot = false;
    }
    ~UnwritableFolder()
    {
        if (m_asRoot)
            (void)::seteuid(0);
        ::chmod(m_folder.constData(), 0755);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    static constexpr uid_t nobody = 65534;
    QByteArray m_folder;
    bool m_asRoot;
};

// A temporary folder that others may read, as a user's folder is, so that UnwritableFolder can
// take another user's identity and still find its files.
class ReadableTemporaryFolder : public QTemporaryDir {
public:
    ReadableTemporaryFolder()
    {
        QFile::setPermissions(path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                | QFile::ReadOther | QFile::ExeOther);
    }
};

} // namespace testsupport
