#pragma once

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class QTranslator;

namespace data {

// The translation dispatcher: one active language for every translated window of the module.
// Languages are numbered from 1 (1 Portuguese, the texts as written; 2 Spanish; 3 English).
// Changing the language installs that language's translations, the module's own (compiled in)
// and Qt's for the toolkit's texts (dialog buttons, the print dialog), and Qt sends every window
// a language-change event, on which the window retranslates itself.
class TsiLangDispatcher : public QObject {
    Q_OBJECT
public:
    explicit TsiLangDispatcher(QObject* parent = nullptr);
    ~TsiLangDispatcher() override;

    QStringList LangNames() const;
    int ActiveLanguage() const { return m_activeLanguage; }
    // A number outside 1 to 3 is kept as given; the windows then show the texts as written.
    // A translation file that cannot be found leaves its texts untranslated.
    void setActiveLanguage(int language);

    // The folder of Qt's own translations (qtbase_*.qm); Qt's installation folder by default.
    QString toolkitTranslationsFolder() const { return m_toolkitTranslationsFolder; }
    void setToolkitTranslationsFolder(const QString& folder) { m_toolkitTranslationsFolder = folder; }

signals:
    void activeLanguageChanged(int language);

private:
    void removeTranslators();
    void installTranslator(const QString& file, const QString& folder = QString());

    int m_activeLanguage = 1;
    QString m_toolkitTranslationsFolder;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};

} // namespace data
