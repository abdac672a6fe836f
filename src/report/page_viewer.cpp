/*
 * Shows one page of a Document at a time in a scroll area, with an optional column of thumbnails
 * to its left. The document may still be growing: its pageAdded and completed signals fill the
 * thumbnails, repaint the page shown and settle a page that was asked for before it existed.
 * Navigation goes through gotoPage, which takes numbers from 1, to showPage, which takes indexes
 * from 0 and updates scroll bars, selection and status together. Painting derives the page's place
 * from zoom, view size and scroll values each time and takes the picture from a cache of rendered
 * pages.
 */
#include "report/page_viewer.h"

#include "report/document.h"
#include "report/page.h"
#include "report/print_document.h"

#include <QListWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace report {

namespace {

constexpr double millimetresPerInch = 25.4;
constexpr int scrollLineStep = 20;
constexpr int thumbnailWidth = 100;
constexpr int thumbnailColumnWidth = thumbnailWidth + 30;
constexpr int thumbnailPadding = 4;
// Rendered pages kept, in KiB: a few dozen A4 pages at 100%.
constexpr int pageCacheCost = 96 * 1024;
constexpr int thumbnailCacheCount = 400;

// The page in the high 32 bits and the scale in thousandths in the low ones, so each zoom has
// entries of its own: index 2 at 3.7795 pixels per millimetre gives 2 and 3780.
quint64 pageKey(int index, double pixelsPerMillimetre)
{
    return (static_cast<quint64>(static_cast<quint32>(index)) << 32)
        | static_cast<quint32>(qRound(pixelsPerMillimetre * 1000.0));
}

// Draws each thumbnail of the column from the viewer's cache, so that only the thumbnails
// scrolled into view are ever rendered.
class ThumbnailDelegate : public QStyledItemDelegate {
public:
    ThumbnailDelegate(const PageViewer& viewer, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_viewer(viewer)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.highlight());
        const QPixmap picture = m_viewer.thumbnail(index.row());
        // The pixmap holds device pixels: on a screen with ratio 2 it is 200 wide but takes 100
        // units of the list.
        const QSize size = picture.deviceIndependentSize().toSize();
        const QRect pictureRect(option.rect.x() + (option.rect.width() - size.width()) / 2,
            option.rect.y() + thumbnailPadding, size.width(), size.height());
        painter->drawPixmap(pictureRect, picture);
        painter->setPen(option.palette.color(QPalette::Dark));
        painter->drawRect(pictureRect.adjusted(0, 0, -1, -1));
        painter->setPen(option.palette.color(
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // The page number takes what is left of the row below the picture; sizeHint allowed a line
        // of text for it.
        const QRect numberRect(option.rect.x(), pictureRect.bottom() + 1, option.rect.width(),
            option.rect.bottom() - pictureRect.bottom());
        painter->drawText(numberRect, Qt::AlignCenter, QString::number(index.row() + 1));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // From the paper's shape alone: measuring must not draw every page of a long report.
        const QSizeF paper = m_viewer.paperSize(index.row());
        // A4 gives 100 * 297 / 210, so 141 pixels. Paper without a size counts as square, which
        // also avoids dividing by zero.
        const int height
            = paper.isEmpty() ? thumbnailWidth : qRound(thumbnailWidth * paper.height() / paper.width());
        return QSize(thumbnailWidth + 2 * thumbnailPadding,
            height + 2 * thumbnailPadding + option.fontMetrics.height());
    }

private:
    const PageViewer& m_viewer;
};

} // namespace

PageViewer::PageViewer(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_pages(pageCacheCost)
    , m_thumbnailPixmaps(thumbnailCacheCount)
{
    // With the vertical bar always there, the view's width does not depend on the page's height. A
    // page fitted to the width could otherwise make the bar appear, shrink, and make it vanish
    // again.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setSingleStep(scrollLineStep);
    verticalScrollBar()->setSingleStep(scrollLineStep);
    viewport()->setBackgroundRole(QPalette::Dark);
    // paintEvent fills the whole exposed area itself.
    viewport()->setAutoFillBackground(false);

    m_thumbnails = new QListWidget(this);
    // setItemDelegate does not take ownership, so the delegate is parented to the list to be
    // deleted with it.
    m_thumbnails->setItemDelegate(new ThumbnailDelegate(*this, m_thumbnails));
    m_thumbnails->setFocusPolicy(Qt::NoFocus);
    m_thumbnails->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_thumbnails->setSelectionMode(QAbstractItemView::SingleSelection);
    m_thumbnails->setUniformItemSizes(true);
    m_thumbnails->hide();
    // Clearing the list reports row -1, and selecting the page already shown reports its own row.
    // Neither is a user's choice, so both are ignored.
    connect(m_thumbnails, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != m_currentPage)
            gotoPage(row + 1);
    });
}

PageViewer::~PageViewer() = default;

// Null is accepted and leaves an empty view. Pages already in DOCUMENT are listed at once and the
// first is shown; with none yet, m_currentPage stays -1 and onPageAdded shows the first to arrive.
void PageViewer::setDocument(Document* document)
{
    // Signals still coming from the old document would add its pages to the new one's thumbnails.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    m_currentPage = -1;
    m_pendingPage = -1;
    forgetRenderedPages();
    m_thumbnails->clear();
    if (m_document) {
        connect(m_document, &Document::pageAdded, this, &PageViewer::onPageAdded);
        connect(m_document, &Document::completed, this, &PageViewer::onCompleted);
        for (int index = 0; index < m_document->pageCount(); ++index)
            m_thumbnails->addItem(QString::number(index + 1));
        if (m_document->pageCount() > 0)
            showPage(0);
    }
    updateScrollBars();
    updateStatus();
    viewport()->update();
}

Document* PageViewer::document() const
{
    return m_document;
}

void PageViewer::setProducer(std::function<void()> producer)
{
    m_producer = std::move(producer);
}

// Does nothing until a producer is set.
void PageViewer::printToDevices()
{
    if (m_producer)
        m_producer();
}

void PageViewer::setFinisher(std::function<void()> finisher)
{
    m_finisher = std::move(finisher);
}

// Throws std::runtime_error when printing fails with a message; a failure without one returns
// quietly. No document, or one without pages, prints nothing.
void PageViewer::print()
{
    if (!m_document)
        return;
    // The finisher gets the chance to complete the report first. Without one, the pages present so
    // far are printed.
    if (!m_document->isComplete() && m_finisher)
        m_finisher();
    if (m_document->pageCount() == 0)
        return;
    QString error;
    if (!printDocument(*m_document, this, &error) && !error.isEmpty())
        throw std::runtime_error(error.toStdString());
}

int PageViewer::pageCount() const
{
    return m_document ? m_document->pageCount() : 0;
}

void PageViewer::onPageAdded(int index)
{
    if (index == 0 && m_thumbnails->count() > 0) {
        // The report is being generated again: the pages are replaced one by one, the page shown
        // stays where it is and reappears when its new version arrives.
        forgetRenderedPages();
        m_thumbnails->clear();
    }
    m_thumbnails->addItem(QString::number(index + 1));
    // Three cases call for more than a new thumbnail: nothing is shown yet, the page the user is
    // waiting for has come, or the page shown has been replaced. Showing page 5 during a new run,
    // indexes 0 to 3 only add thumbnails and index 4 repaints.
    if (m_currentPage < 0) {
        showPage(0);
    } else if (index == m_pendingPage) {
        m_pendingPage = -1;
        showPage(index);
    } else if (index == m_currentPage) {
        // The list was emptied when the new run began, so the selection has to be made again. The
        // row equals m_currentPage, so the list's signal does not lead back to gotoPage.
        m_thumbnails->setCurrentRow(m_currentPage);
        updateScrollBars();
        viewport()->update();
    }
    updateStatus();
}

void PageViewer::onCompleted()
{
    // A page asked for beyond the end of the finished report stops at its last page.
    const bool pending = m_pendingPage >= 0;
    m_pendingPage = -1;
    // Asking for page 50 of a report that ends at 12 shows page 12. The same happens when a new
    // run has fewer pages than the one shown. With no pages at all, showPage ignores the index -1.
    if (pending || m_currentPage >= pageCount())
        showPage(pageCount() - 1);
    updateStatus();
}

void PageViewer::firstPage()
{
    gotoPage(1);
}

void PageViewer::priorPage()
{
    gotoPage(absolutePageNumber() - 1);
}

void PageViewer::nextPage()
{
    gotoPage(absolutePageNumber() + 1);
}

void PageViewer::lastPage()
{
    // gotoPage overwrites m_pendingPage, so the value below has to be set after it. No page index
    // reaches that value, so onPageAdded leaves it alone and onCompleted acts on it.
    gotoPage(pageCount());
    // The last page may still be to come: go there when the report is finished.
    if (m_document && !m_document->isComplete())
        m_pendingPage = std::numeric_limits<int>::max();
}

// Takes a page number from 1 and clamps it, so stepping before the first page stays there. While
// there are no pages the call is ignored.
void PageViewer::gotoPage(int absolutePageNumber)
{
    const int count = pageCount();
    if (count == 0)
        return;
    const bool stillToCome = absolutePageNumber > count && m_document && !m_document->isComplete();
    // With 4 pages so far, asking for 10 shows page 4 and leaves index 9 pending for onPageAdded.
    // Any other request drops an earlier pending page, so the view does not jump away later.
    m_pendingPage = stillToCome ? absolutePageNumber - 1 : -1;
    showPage(std::clamp(absolutePageNumber, 1, count) - 1);
}

void PageViewer::showPage(int index)
{
    if (index < 0 || index >= pageCount())
        return;
    const bool changed = index != m_currentPage;
    m_currentPage = index;
    // The scroll range is set for the new page before going to its top. When the page stays the
    // same, the scroll position is kept.
    updateScrollBars();
    if (changed)
        verticalScrollBar()->setValue(0);
    {
        const QSignalBlocker blocker(m_thumbnails);
        m_thumbnails->setCurrentRow(index);
    }
    viewport()->update();
    // Also when the page stays, so that a page field showing a number out of range is set right.
    emit pageChanged(absolutePageNumber());
    updateStatus();
}

// Emits only when the text changes, so callers may call it freely. With page 2 shown and 7 ready,
// it names page 8 as the one being generated.
void PageViewer::updateStatus()
{
    QString status;
    if (m_document && pageCount() > 0) {
        status = m_document->isComplete()
            ? tr("Página %1 de %2").arg(absolutePageNumber()).arg(pageCount())
            : tr("Página %1 - gerando a página %2...").arg(absolutePageNumber()).arg(pageCount() + 1);
    } else if (m_document && !m_document->isComplete()) {
        status = tr("Gerando a página 1...");
    }
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged(m_status);
}

void PageViewer::setZoomSetting(ZoomSetting setting)
{
    m_zoomSetting = setting;
    updateScrollBars();
    viewport()->update();
}

void PageViewer::setZoomPercentage(int percentage)
{
    // At 0 the page would have no size at all, so 1 is the least.
    m_zoomPercentage = std::max(1, percentage);
    setZoomSetting(ZoomSetting::Percentage);
}

// The scale that page size, scroll ranges and rendering share. At 96 dots per inch and 150% it is
// 96 / 25.4 * 1.5, about 5.67. The fitted zooms use the page shown, or the first one before any is
// shown.
double PageViewer::pixelsPerMillimetre() const
{
    const double screen = logicalDpiX() / millimetresPerInch;
    const int index = m_currentPage >= 0 ? m_currentPage : 0;
    if (m_zoomSetting == ZoomSetting::Percentage || index >= pageCount())
        return screen * m_zoomPercentage / 100.0;
    const QSizeF paper = m_document->page(index).sizeMillimetres;
    if (paper.isEmpty())
        return screen;
    // A view 860 wide with a dead space of 10 leaves 840 for 210 mm of paper: 4 pixels per
    // millimetre. For the whole page the smaller of the two scales is taken, so that both sides
    // fit.
    const double byWidth = (viewport()->width() - 2.0 * m_deadSpace) / paper.width();
    double fitted = byWidth;
    if (m_zoomSetting == ZoomSetting::WholePage)
        fitted = std::min(byWidth, (viewport()->height() - 2.0 * m_deadSpace) / paper.height());
    // A view narrower than its margins would give a scale of zero or less.
    return std::max(fitted, 0.05);
}

QSizeF PageViewer::paperSize(int index) const
{
    if (index < 0 || index >= pageCount())
        return {};
    return m_document->page(index).sizeMillimetres;
}

QSize PageViewer::pageSizeInPixels(int index) const
{
    if (index < 0 || index >= pageCount())
        return {};
    const QSizeF paper = m_document->page(index).sizeMillimetres;
    const double scale = pixelsPerMillimetre();
    return QSize(qRound(paper.width() * scale), qRound(paper.height() * scale));
}

bool PageViewer::thumbnailsVisible() const
{
    // isHidden() tells what was asked for; isVisible() would also be false while the viewer itself
    // is not on screen.
    return !m_thumbnails->isHidden();
}

void PageViewer::setThumbnailsVisible(bool visible)
{
    m_thumbnails->setVisible(visible);
    // The margin moves the viewport aside first, because layoutThumbnails places the list by the
    // viewport's position.
    setViewportMargins(visible ? thumbnailColumnWidth : 0, 0, 0, 0);
    layoutThumbnails();
    updateScrollBars();
}

void PageViewer::setDeadSpace(int pixels)
{
    m_deadSpace = std::max(0, pixels);
    updateScrollBars();
    viewport()->update();
}

int PageViewer::clientHeight() const
{
    return viewport()->height();
}

// The greatest scroll value, 0 when the page fits in the view.
int PageViewer::verticalBottom() const
{
    return verticalScrollBar()->maximum();
}

// Has to run after a change of page, zoom, dead space or view size. A page 1123 high with a dead
// space of 10 in a view of 800 scrolls from 0 to 343; without a page the ranges are 0.
void PageViewer::updateScrollBars()
{
    const QSize page = pageSizeInPixels(m_currentPage);
    const QSize content = page.isEmpty() ? QSize() : page + QSize(2 * m_deadSpace, 2 * m_deadSpace);
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

QRect PageViewer::pageRect() const
{
    const QSize page = pageSizeInPixels(m_currentPage);
    if (page.isEmpty())
        return {};
    const QSize view = viewport()->size();
    // The dead space counts in deciding whether the page fits. When the content is exactly as wide
    // as the view, centring and scrolling give the same place, so the page does not jump between
    // the two.
    const int contentWidth = page.width() + 2 * m_deadSpace;
    const int contentHeight = page.height() + 2 * m_deadSpace;
    // A page smaller than the view is centred in it.
    const int x = contentWidth <= view.width() ? (view.width() - page.width()) / 2
                                               : m_deadSpace - horizontalScrollBar()->value();
    const int y = contentHeight <= view.height() ? (view.height() - page.height()) / 2
                                                 : m_deadSpace - verticalScrollBar()->value();
    return QRect(QPoint(x, y), page);
}

// The cache keys hold an index and a scale but not the document or its version, so old pictures
// would be shown for new pages unless both caches are emptied.
void PageViewer::forgetRenderedPages()
{
    m_pages.clear();
    m_thumbnailPixmaps.clear();
}

QPixmap PageViewer::render(int index, double pixelsPerMillimetre) const
{
    const QSizeF paper = m_document->page(index).sizeMillimetres;
    const double ratio = devicePixelRatioF();
    // The pixmap is made in device pixels and then told its ratio, so that drawing stays in
    // logical units: 100 mm at 4 pixels per millimetre with ratio 2 makes 800 pixels, drawn on as
    // 400.
    QPixmap pixmap(QSize(qRound(paper.width() * pixelsPerMillimetre * ratio),
        qRound(paper.height() * pixelsPerMillimetre * ratio)));
    // A size of zero or a failed allocation gives a null pixmap, on which a QPainter cannot begin.
    if (pixmap.isNull())
        return pixmap;
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(palette().color(QPalette::Base));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawPage(m_document->page(index), painter, pixelsPerMillimetre);
    return pixmap;
}

QPixmap PageViewer::renderedPage(int index) const
{
    if (index < 0 || index >= pageCount())
        return {};
    const double scale = pixelsPerMillimetre();
    const quint64 key = pageKey(index, scale);
    if (const QPixmap* cached = m_pages.object(key))
        return *cached;
    QPixmap pixmap = render(index, scale);
    // Four bytes a pixel: A4 at 96 dots per inch is 794 by 1123 pixels, 3483 KiB, so about 28 such
    // pages fit in the cache.
    const qint64 bytes = static_cast<qint64>(pixmap.width()) * pixmap.height() * 4;
    // QCache owns the copy it is given and deletes it at once when its cost exceeds the whole
    // cache, so the local pixmap is returned and the cached one is not read back.
    m_pages.insert(key, new QPixmap(pixmap), static_cast<int>(std::max<qint64>(1, bytes / 1024)));
    return pixmap;
}

// Thumbnails have one fixed width, so the index alone is the key, and each counts as 1 against the
// limit.
QPixmap PageViewer::thumbnail(int index) const
{
    if (index < 0 || index >= pageCount())
        return {};
    if (const QPixmap* cached = m_thumbnailPixmaps.object(index))
        return *cached;
    const QSizeF paper = m_document->page(index).sizeMillimetres;
    if (paper.isEmpty())
        return {};
    QPixmap pixmap = render(index, thumbnailWidth / paper.width());
    m_thumbnailPixmaps.insert(index, new QPixmap(pixmap));
    return pixmap;
}

void PageViewer::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    const QRect page = pageRect();
    if (page.isEmpty() || m_currentPage >= pageCount())
        return;
    // The shadow is the page's rectangle moved by 3 pixels; the page drawn over it leaves a strip
    // at the right and bottom.
    painter.fillRect(page.translated(3, 3), palette().color(QPalette::Shadow));
    painter.drawPixmap(page.topLeft(), renderedPage(m_currentPage));
    painter.setPen(palette().color(QPalette::Shadow));
    // drawRect puts its right and bottom lines one pixel beyond the rectangle, hence the -1.
    painter.drawRect(page.adjusted(0, 0, -1, -1));
}

// The view's size decides the fitted scales and the scroll ranges, and the thumbnails follow the
// viewport's height.
void PageViewer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutThumbnails();
    updateScrollBars();
}

// pageRect() reads the scroll bars when painting, so a repaint is all that scrolling takes.
void PageViewer::scrollContentsBy(int, int)
{
    viewport()->update();
}

void PageViewer::layoutThumbnails()
{
    if (m_thumbnails->isHidden())
        return;
    // Fills the margin that setThumbnailsVisible reserved, just left of the viewport.
    const QRect view = viewport()->geometry();
    m_thumbnails->setGeometry(view.x() - thumbnailColumnWidth, view.y(), thumbnailColumnWidth, view.height());
}

} // namespace report
