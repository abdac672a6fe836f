#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTranslator>

namespace data {

// The localizer of the toolkit's own texts (dialog buttons, calendar buttons, grid menus). It
// reads an INI file whose sections are languages, in the order the file lists them, and whose
// keys are the toolkit's resource names (cxSDateToday=Hoje) or the texts themselves
// (Cancel=Cancelar). While active it is installed as a translator of the toolkit's contexts.
class TcxLocalizer : public QTranslator {
    Q_OBJECT
public:
    explicit TcxLocalizer(QObject* parent = nullptr);
    ~TcxLocalizer() override;

    // Reads FILE; raises std::runtime_error naming the file when it cannot be read.
    void LoadFromFile(const QString& file);
    QStringList Languages() const { return m_languageNames; }
    // Selects the language with INDEX among those of the file (from 0); past the end, the last.
    void setLanguageIndex(int index);
    int LanguageIndex() const { return m_languageIndex; }

    bool Active() const { return m_active; }
    void setActive(bool active);
    // While active, installs it again above the translators installed since, so that the file
    // keeps the last word on the toolkit's texts.
    void raise();

    // The text of KEY in the selected language, or FALLBACK.
    QString text(const QString& key, const QString& fallback) const;

    bool isEmpty() const override;
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
        int n = -1) const override;

private:
    QStringList m_languageNames;
    QList<QHash<QString, QString>> m_languages;
    int m_languageIndex = -1;
    bool m_active = false;
};

} // namespace data
