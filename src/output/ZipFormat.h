#pragma once

#include <QtGlobal>

// The numbers of the zip format that the workbook's writer and its read-back check both use.
namespace output::zip {

inline constexpr quint32 localHeaderSignature = 0x04034b50;
inline constexpr quint32 directoryEntrySignature = 0x02014b50;
inline constexpr quint32 endOfDirectorySignature = 0x06054b50;
// Fixed parts, before the name, extra field and comment.
inline constexpr qint64 localHeaderSize = 30;
inline constexpr qint64 directoryEntrySize = 46;
inline constexpr qint64 endOfDirectorySize = 22;
inline constexpr int storedMethod = 0;
inline constexpr int deflatedMethod = 8;

} // namespace output::zip
