#include "report/pdf_output.h"

#include "report/document.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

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
    // QPdfWriter reports an unwritable file only through a painter that fails to begin.
    QFile probe(m_fileName);
    if (!probe.open(QIODevice::WriteOnly)) {
        m_error = probe.errorString();
        return false;
    }
    probe.close();
    m_writer = std::make_unique<QPdfWriter>(m_fileName);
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
    return true;
}

bool writePdf(const Document& document, const QString& fileName, QString* errorString)
{
    PdfOutput output(fileName);
    bool ok = true;
    for (int i = 0; ok && i < document.pageCount(); ++i)
        ok = output.addPage(document.page(i));
    ok = ok && output.finish();
    if (!ok && errorString)
        *errorString = output.errorString();
    return ok;
}

} // namespace report
