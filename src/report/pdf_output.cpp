#include "report/pdf_output.h"

#include "report/document.h"
#include "report/output_progress.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {

QPageLayout pageLayoutFor(const QSizeF& sizeMillimetres)
{
    const bool landscape = sizeMillimetres.width() > sizeMillimetres.height();
    const QSizeF portrait = landscape ? sizeMillimetres.transposed() : sizeMillimetres;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
        landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
        QPageLayout::Millimeter);
}

PdfOutput::PdfOutput(const QString& fileName, const QString& title)
    : m_fileName(fileName)
    , m_title(title)
{
}

PdfOutput::~PdfOutput()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

bool PdfOutput::start(const QSizeF& sizeMillimetres)
{
    m_file = std::make_unique<QSaveFile>(m_fileName);
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_error = m_file->errorString();
        return false;
    }
    m_writer = std::make_unique<QPdfWriter>(m_file.get());
    m_writer->setResolution(resolution);
    m_writer->setTitle(m_title);
    m_writer->setCreator(QStringLiteral("Reporting Matéria-Prima"));
    m_writer->setPageLayout(pageLayoutFor(sizeMillimetres));
    m_currentSize = sizeMillimetres;
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_writer.get())) {
        m_error = QStringLiteral("Cannot write %1").arg(m_fileName);
        return false;
    }
    return true;
}

void PdfOutput::setPageSize(const QSizeF& sizeMillimetres)
{
    if (sizeMillimetres == m_currentSize)
        return;
    m_writer->setPageLayout(pageLayoutFor(sizeMillimetres));
    m_currentSize = sizeMillimetres;
}

bool PdfOutput::addPage(const Page& page)
{
    if (!m_error.isEmpty())
        return false;
    if (!m_painter) {
        if (!start(page.sizeMillimetres))
            return false;
    } else {
        setPageSize(page.sizeMillimetres);
        if (!m_writer->newPage()) {
            m_error = QStringLiteral("Cannot start a new page in %1").arg(m_fileName);
            return false;
        }
    }
    drawPage(page, *m_painter, resolution / 25.4, m_runs);
    ++m_pageCount;
    return true;
}

bool PdfOutput::finish(const QSizeF& blankPageSizeMillimetres)
{
    if (!m_error.isEmpty())
        return false;
    if (!m_painter && !start(blankPageSizeMillimetres))
        return false;
    if (m_pageCount == 0)
        m_pageCount = 1;
    m_painter->end();
    m_painter.reset();
    m_writer.reset();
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
