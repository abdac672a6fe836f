/*
 * Splits text at newlines and spaces alone, so a tab would stay inside a word; catalogueWords
 * flattens the lines that catalogueLines finds.
 */
#include "services/catalogue_text.h"

namespace services {

// The views point into the caller's characters, which must outlive the result; catalogueWords
// returns copies instead.
std::vector<QList<QStringView>> catalogueLines(QStringView text)
{
    std::vector<QList<QStringView>> result;
    for (QStringView line : text.tokenize(u'\n')) {
        QList<QStringView> words;
        for (QStringView word : line.tokenize(u' ', Qt::SkipEmptyParts))
            words.append(word);
        if (!words.isEmpty())
            result.push_back(words);
    }
    return result;
}

QList<QString> catalogueWords(QStringView text)
{
    QList<QString> result;
    for (const QList<QStringView>& words : catalogueLines(text)) {
        for (QStringView word : words)
            result.append(word.toString());
    }
    return result;
}

} // namespace services
