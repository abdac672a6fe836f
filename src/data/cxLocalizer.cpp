/*
 * Replaces the toolkit's built-in texts with those of an INI file. LoadFromFile fills one hash per
 * section, setLanguageIndex picks the hash to read, and setActive puts the object into the
 * application's translator list, from where Qt calls translate. Loading leaves the index as it
 * was, so select the language after loading; until an index is set, lookups find nothing.
 */
#include "data/cxLocalizer.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <stdexcept>

namespace data {

namespace {

// The toolkit's texts and the resource names the localizer file gives them.
const QHash<QString, QString>& resourceNames()
{
    static const QHash<QString, QString> names {
        { QStringLiteral("OK"), QStringLiteral("cxSEditButtonOK") },
        { QStringLiteral("Cancel"), QStringLiteral("cxSEditButtonCancel") },
        { QStringLiteral("&Yes"), QStringLiteral("cxSMsgBoxYes") },
        { QStringLiteral("&No"), QStringLiteral("cxSMsgBoxNo") },
        { QStringLiteral("Close"), QStringLiteral("cxSEditButtonClose") },
        { QStringLiteral("Today"), QStringLiteral("cxSDateToday") },
        { QStringLiteral("Clear"), QStringLiteral("cxSDateClear") },
        { QStringLiteral("&Copy"), QStringLiteral("cxSEditCopy") },
        { QStringLiteral("Select All"), QStringLiteral("cxSEditSelectAll") },
    };
    return names;
}

} // namespace

TcxLocalizer::TcxLocalizer(QObject* parent)
    : QTranslator(parent)
{
    setObjectName(QStringLiteral("cxLocalizer"));
}

TcxLocalizer::~TcxLocalizer() { setActive(false); }

void TcxLocalizer::LoadFromFile(const QString& file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\". %2").arg(file, input.errorString()).toStdString());

    // Sections in the order of the file: QSettings would sort them.
    const QByteArray bytes = input.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);

    // Cleared only once the file has been read, so a failed open leaves the earlier languages in
    // place. Both lists grow together: the name at an index belongs to the hash at the same index.
    m_languageNames.clear();
    m_languages.clear();
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            m_languageNames.append(line.mid(1, line.size() - 2));
            m_languages.append(QHash<QString, QString>());
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0 || m_languages.isEmpty())
            continue;
        // The key loses the blanks around it, the value keeps those after the equals sign: "Cancel
        // = Cancelar" stores " Cancelar" under "Cancel". A repeated key keeps its last value.
        m_languages.last().insert(line.left(equals).trimmed(), line.mid(equals + 1));
    }
}

void TcxLocalizer::setLanguageIndex(int index)
{
    // With three languages, index 5 becomes 2, while -1 stays -1, which means that none is
    // selected.
    m_languageIndex = m_languages.isEmpty() ? -1 : std::min(index, int(m_languages.size()) - 1);
}

void TcxLocalizer::setActive(bool active)
{
    if (active == m_active || !QCoreApplication::instance())
        return;
    m_active = active;
    if (active)
        QCoreApplication::installTranslator(this);
    else
        QCoreApplication::removeTranslator(this);
}

void TcxLocalizer::raise()
{
    if (!m_active)
        return;
    // Qt asks the translator installed last first, so taking this one out and putting it back
    // moves it to the front.
    QCoreApplication::removeTranslator(this);
    QCoreApplication::installTranslator(this);
}

QString TcxLocalizer::text(const QString& key, const QString& fallback) const
{
    if (m_languageIndex < 0)
        return fallback;
    return m_languages.at(m_languageIndex).value(key, fallback);
}

bool TcxLocalizer::isEmpty() const { return m_languageIndex < 0; }

QString TcxLocalizer::translate(const char* context, const char* sourceText, const char*, int) const
{
    // Only the toolkit's own texts: the module's windows have translations of their own.
    if (m_languageIndex < 0 || !sourceText || !context || context[0] != 'Q')
        return {};
    const QString source = QString::fromUtf8(sourceText);
    const auto& language = m_languages.at(m_languageIndex);
    // The resource name wins over the text itself: "Cancel" is looked up as cxSEditButtonCancel,
    // then as "Cancel". A null result lets Qt go on to the next translator.
    if (const auto found = language.constFind(resourceNames().value(source)); found != language.constEnd())
        return *found;
    return language.value(source);
}

} // namespace data
