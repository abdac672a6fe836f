#include "data/siLangDispatcher.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace data {

namespace {

// The locale name of each language in the names of the translation files.
QString localeName(int language)
{
    switch (language) {
    case 1:
        return QStringLiteral("pt_BR");
    case 2:
        return QStringLiteral("es");
    case 3:
        return QStringLiteral("en");
    default:
        return {};
    }
}

} // namespace

TsiLangDispatcher::TsiLangDispatcher(QObject* parent)
    : QObject(parent)
    , m_toolkitTranslationsFolder(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
{
    setObjectName(QStringLiteral("siLangDispatcher_Main"));
}

TsiLangDispatcher::~TsiLangDispatcher()
{
    removeTranslators();
}

QStringList TsiLangDispatcher::LangNames() const
{
    return { QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English") };
}

void TsiLangDispatcher::removeTranslators()
{
    for (const auto& translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
    m_translators.clear();
}

void TsiLangDispatcher::installTranslator(const QString& file, const QString& folder)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file, folder))
        return;
    QCoreApplication::installTranslator(translator.get());
    m_translators.push_back(std::move(translator));
}

void TsiLangDispatcher::setActiveLanguage(int language)
{
    removeTranslators();
    m_activeLanguage = language;
    if (const QString locale = localeName(language); !locale.isEmpty()) {
        // Installed last, the module's own translations come first: they also name the texts of
        // the module's own toolkit widgets (the calendar's buttons, the grid's questions).
        installTranslator(QStringLiteral("qtbase_") + locale, m_toolkitTranslationsFolder);
        installTranslator(QStringLiteral(":/i18n/materiaprima_") + locale);
    }
    // Windows retranslate on the language-change event that installing or removing a
    // translator sends; a switch back to the texts as written needs one sent by hand when no
    // translator was installed before.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    emit activeLanguageChanged(language);
}

} // namespace data
