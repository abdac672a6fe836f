#pragma once

#include <QString>

namespace output {

// Reads the xlsx file FILE_NAME back and checks that it is whole: a sound zip directory, every
// member inflating to the size the directory gives, and every XML member closing the element it
// opens with. What is wrong, or an empty text when nothing is. Reads in constant memory.
QString xlsxPackageProblem(const QString& fileName);

} // namespace output
