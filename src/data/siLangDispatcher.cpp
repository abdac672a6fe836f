#include "data/siLangDispatcher.h"

#include <QCoreApplication>
#include <QTranslator>

namespace data {

namespace {

// The translation file of each language after the first, compiled into the module.
QString translationFile(int language)
{
    switch (language) {
    case 2:
        return QStringLiteral(":/i18n/materiaprima_es.qm");
    case 3:
        return QStringLiteral(":/i18n/materiaprima_en.qm");
    default:
        return {};
    }
}

} // namespace

TsiLangDispatcher::TsiLangDispatcher(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("siLangDispatcher_Main"));
}

TsiLangDispatcher::~TsiLangDispatcher()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

QStringList TsiLangDispatcher::LangNames() const
{
    return { QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English") };
}

void TsiLangDispatcher::setActiveLanguage(int language)
{
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    m_activeLanguage = language;
    const QString file = translationFile(language);
    if (!file.isEmpty()) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(file)) {
            QCoreApplication::installTranslator(translator.get());
            m_translator = std::move(translator);
        }
    }
    // Windows retranslate on the language-change event that installing or removing a
    // translator sends; a switch back to the texts as written needs one sent by hand when no
    // translator was installed before.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    emit activeLanguageChanged(language);
}

} // namespace data
