#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class QIODevice;

namespace report::pdf {

// The body of a PDF file: numbered objects written one after another as they are made, and the
// cross-reference table and trailer that find them. An object may be numbered (reserved) before
// it is written, so that pages can refer to fonts that are only complete at the end.
class ObjectFile {
public:
    explicit ObjectFile(QIODevice& device);

    int reserve();
    // Writes object NUMBER with BODY (a dictionary, an array...).
    void write(int number, QByteArrayView body);
    // Writes object NUMBER as a stream of DATA; ENTRIES are the dictionary's entries besides
    // /Length. DATA is deflated when COMPRESS is true.
    void writeStream(int number, QByteArrayView entries, QByteArrayView data, bool compress = true);
    // The same with DATA deflated already.
    void writeDeflatedStream(int number, QByteArrayView entries, QByteArrayView deflated);
    // Writes the cross-reference table and the trailer naming ROOT and INFO.
    bool finish(int root, int info);

    bool ok() const { return m_error.isEmpty(); }
    QString errorString() const { return m_error; }

private:
    void append(QByteArrayView bytes);
    void begin(int number);
    void writeStreamObject(int number, QByteArrayView entries, QByteArrayView bytes, bool deflated);

    QIODevice& m_device;
    qint64 m_offset = 0;
    std::vector<qint64> m_offsets; // of object n at n - 1; -1 while only reserved
    QString m_error;
};

} // namespace report::pdf
