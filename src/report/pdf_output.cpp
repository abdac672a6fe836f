#include "report/pdf_output.h"

#include "report/document.h"
#include "report/output_progress.h"
#include "report/pdf_writer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QDataStream>
#include <QTemporaryFile>

namespace report {

namespace {

QString creator()
{
    return QStringLiteral("Reporting Matéria-Prima");
}

} // namespace

QPageLayout pageLayoutFor(const QSizeF& sizeMillimetres)
{
    const bool landscape = sizeMillimetres.width() > sizeMillimetres.height();
    const QSizeF portrait = landscape ? sizeMillimetres.transposed() : sizeMillimetres;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
        landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
        QPageLayout::Millimeter);
}

// The pages written so far, in a temporary file, to be read back in order.
class PageSpill {
public:
    bool open()
    {
        if (!m_file.open())
            return false;
        m_stream.setDevice(&m_file);
        return true;
    }
    void append(const Page& page)
    {
        m_stream << page;
        ++m_count;
    }
    // Calls SINK with every page kept, in order; false when one cannot be read back or SINK fails.
    bool replay(const std::function<bool(const Page&)>& sink)
    {
        if (!m_file.flush() || !m_file.seek(0))
            return false;
        QDataStream in(&m_file);
        for (int i = 0; i < m_count; ++i) {
            Page page;
            in >> page;
            if (in.status() != QDataStream::Ok || !sink(page))
                return false;
        }
        return true;
    }

private:
    QTemporaryFile m_file;
    QDataStream m_stream;
    int m_count = 0;
};

PdfOutput::PdfOutput(const QString& fileName, const QString& title, Device device)
    : m_fileName(fileName)
    , m_title(title)
    , m_device(device)
{
}

PdfOutput::~PdfOutput()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

bool PdfOutput::openFile()
{
    // A file started before is dropped unwritten.
    m_file = std::make_unique<QSaveFile>(m_fileName);
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_error = m_file->errorString();
        return false;
    }
    return true;
}

bool PdfOutput::startOwn()
{
    if (!openFile())
        return false;
    m_spill = std::make_unique<PageSpill>();
    if (!m_spill->open()) {
        m_error = QStringLiteral("Cannot create a temporary file");
        return false;
    }
    m_ownWriter = std::make_unique<PdfWriter>(*m_file, PdfWriter::Information { m_title, creator() });
    return true;
}

bool PdfOutput::startQt(const QSizeF& sizeMillimetres)
{
    if (!openFile())
        return false;
    m_qtWriter = std::make_unique<QPdfWriter>(m_file.get());
    m_qtWriter->setResolution(resolution);
    m_qtWriter->setTitle(m_title);
    m_qtWriter->setCreator(creator());
    m_qtWriter->setPageLayout(pageLayoutFor(sizeMillimetres));
    m_currentSize = sizeMillimetres;
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_qtWriter.get())) {
        m_error = QStringLiteral("Cannot write %1").arg(m_fileName);
        return false;
    }
    return true;
}

void PdfOutput::setPageSize(const QSizeF& sizeMillimetres)
{
    if (sizeMillimetres == m_currentSize)
        return;
    m_qtWriter->setPageLayout(pageLayoutFor(sizeMillimetres));
    m_currentSize = sizeMillimetres;
}

bool PdfOutput::addQtPage(const Page& page)
{
    if (!m_painter) {
        if (!startQt(page.sizeMillimetres))
            return false;
    } else {
        setPageSize(page.sizeMillimetres);
        if (!m_qtWriter->newPage()) {
            m_error = QStringLiteral("Cannot start a new page in %1").arg(m_fileName);
            return false;
        }
    }
    drawPage(page, *m_painter, resolution / 25.4, m_runs);
    return true;
}

bool PdfOutput::fallBack()
{
    m_ownWriter.reset();
    const std::unique_ptr<PageSpill> spill = std::move(m_spill);
    if (!spill->replay([this](const Page& page) { return addQtPage(page); })) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("Cannot write %1").arg(m_fileName);
        return false;
    }
    return true;
}

bool PdfOutput::addPage(const Page& page)
{
    if (!m_error.isEmpty())
        return false;
    if (!m_started) {
        m_started = true;
        if (m_device == Device::Own && !startOwn())
            return false;
    }
    if (m_ownWriter) {
        const PdfWriter::Result result = m_ownWriter->addPage(page);
        if (result == PdfWriter::Result::Failed) {
            m_error = m_ownWriter->errorString();
            return false;
        }
        if (result == PdfWriter::Result::Written) {
            m_spill->append(page);
            ++m_pageCount;
            return true;
        }
    }
    if (m_ownWriter && !fallBack())
        return false;
    if (!addQtPage(page))
        return false;
    ++m_pageCount;
    return true;
}

bool PdfOutput::finish(const QSizeF& blankPageSizeMillimetres)
{
    if (!m_error.isEmpty())
        return false;
    if (m_pageCount == 0 && !addPage(Page { blankPageSizeMillimetres, {} }))
        return false;
    if (m_ownWriter && !m_ownWriter->finish() && !fallBack())
        return false;
    m_ownWriter.reset();
    m_spill.reset();
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
        m_qtWriter.reset();
    }
    if (!m_file->commit()) {
        m_error = m_file->errorString();
        return false;
    }
    return true;
}

bool writePdf(int stepCount, const std::function<const Page&(int step)>& pageAt, const QString& fileName,
    const QString& title, QString* errorString, QWidget* parent)
{
    PdfOutput output(fileName, title);
    const bool written = outputWithProgress(parent, QObject::tr("Gravando %1").arg(fileName), stepCount,
                             [&](int step) { return output.addPage(pageAt(step)); })
        && output.finish();
    if (!written && errorString)
        *errorString = output.errorString();
    return written;
}

bool writePdf(const Document& document, const QString& fileName, QString* errorString, QWidget* parent)
{
    return writePdf(
        document.pageCount(), [&](int step) -> const Page& { return document.page(step); }, fileName,
        QStringLiteral("Report"), errorString, parent);
}

} // namespace report
