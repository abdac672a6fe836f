#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class QTranslator;

namespace data {

// The translation dispatcher: one active language for every translated window of the module.
// Languages are numbered from 1 (1 Portuguese, the texts as written; 2 Spanish; 3 English).
// Changing the language installs that language's translations, and Qt sends every window a
// language-change event, on which the window retranslates itself.
class TsiLangDispatcher : public QObject {
    Q_OBJECT
public:
    explicit TsiLangDispatcher(QObject* parent = nullptr);
    ~TsiLangDispatcher() override;

    QStringList LangNames() const;
    int ActiveLanguage() const { return m_activeLanguage; }
    // A number outside 1 to 3 is kept as given; the windows then show the texts as written.
    void setActiveLanguage(int language);

signals:
    void activeLanguageChanged(int language);

private:
    int m_activeLanguage = 1;
    std::unique_ptr<QTranslator> m_translator;
};

} // namespace data
