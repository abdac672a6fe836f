#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

namespace services {

// The lines of a catalogue written in the source, each as its words; blank lines are skipped.
std::vector<QList<QStringView>> catalogueLines(QStringView text);
// The words of a catalogue written in the source, in their order.
QList<QString> catalogueWords(QStringView text);

} // namespace services
