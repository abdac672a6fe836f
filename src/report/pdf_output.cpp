/*
 * Exports pages to a PDF file through one of two writers, PdfWriter or a QPainter on Qt's
 * QPdfWriter, both writing into a QSaveFile. The first addPage() opens the file; while m_ownWriter
 * exists it is offered the page first, and a refusal makes fallBack() start a new file and replay
 * the earlier pages on Qt's device. After that m_ownWriter is null and pages go straight to the
 * painter. The first error stays in m_error and stops later calls, and just finish() commits the
 * file.
 */
#include "report/pdf_output.h"

#include "report/document.h"
#include "report/output_progress.h"
#include "report/pdf_writer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {

namespace {

QString creator()
{
    return QStringLiteral("Reporting Matéria-Prima");
}

} // namespace

QPageLayout pageLayoutFor(const QSizeF& sizeMillimetres)
{
    // The paper is described upright and turned by the orientation: 297 by 210 mm becomes a 210 by
    // 297 page size in Landscape, whose full rectangle is 297 wide again.
    const bool landscape = sizeMillimetres.width() > sizeMillimetres.height();
    const QSizeF portrait = landscape ? sizeMillimetres.transposed() : sizeMillimetres;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
        landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
        QPageLayout::Millimeter);
}

PdfOutput::PdfOutput(const QString& fileName, const QString& title, Device device, PageAt writtenPage)
    : m_fileName(fileName)
    , m_title(title)
    , m_device(device)
    , m_writtenPage(std::move(writtenPage))
{
}

PdfOutput::~PdfOutput()
{
    // Still active when finish() was not reached or stopped early. The painter has to end while
    // its device exists; the file, not committed, is then discarded.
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
    // The writer puts the PDF header into the file as it is constructed, so the file must be open
    // by now.
    m_ownWriter = std::make_unique<PdfWriter>(*m_file, PdfWriter::Information { m_title, creator() });
    return true;
}

bool PdfOutput::startQt(const QSizeF& sizeMillimetres)
{
    if (!openFile())
        return false;
    m_qtWriter = std::make_unique<QPdfWriter>(m_file.get());
    // Resolution and layout are set before the painter begins, since begin() opens the first page
    // with them.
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
        // The layout set just above applies to the page this starts. The first page has no such
        // call, as startQt() opened it.
        if (!m_qtWriter->newPage()) {
            m_error = QStringLiteral("Cannot start a new page in %1").arg(m_fileName);
            return false;
        }
    }
    // The scale is dots per millimetre, 1200 / 25.4 or about 47.24, so an A4 width of 210 mm spans
    // some 9921 dots.
    drawPage(page, *m_painter, resolution / 25.4, m_runs);
    return true;
}

bool PdfOutput::fallBack()
{
    // The writer goes before anything else, because it refers to the file that openFile() is about
    // to replace.
    m_ownWriter.reset();
    if (m_pageCount > 0 && !m_writtenPage) {
        m_refused = true;
        m_error = QStringLiteral("%1 needs Qt's PDF device from its first page").arg(m_fileName);
        return false;
    }
    // addQtPage() leaves m_pageCount alone, so the bound holds during the replay. If the fourth
    // page is refused, the count is 3, pages 0 to 2 are drawn here and addPage() then draws the
    // fourth itself.
    for (int index = 0; index < m_pageCount; ++index) {
        if (!addQtPage(m_writtenPage(index)))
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
            ++m_pageCount;
            return true;
        }
    }
    // Reached with a writer only when it refused the page; the page is then drawn below on Qt's
    // device.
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
    // PdfWriter can still fail here, as when a font cannot be subset, and the whole document is
    // then written again by Qt's device.
    if (m_ownWriter && !m_ownWriter->finish() && !fallBack())
        return false;
    m_ownWriter.reset();
    if (m_painter) {
        // Ending the painter makes Qt write the rest of the document into the file, so it must
        // come before commit().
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
    // The same function feeds the steps and the replay, so it must still be able to return an
    // earlier page when asked again by its index.
    PdfOutput output(fileName, title, PdfOutput::Device::Own, pageAt);
    const bool written = outputWithProgress(parent, QObject::tr("Gravando %1").arg(fileName), stepCount,
                             [&](int step) { return output.addPage(pageAt(step)); })
        && output.finish();
    // When the user cancels and no page failed, the text handed over is empty, which tells a
    // cancellation from an error.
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
