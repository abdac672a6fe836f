#pragma once

#include <QAbstractScrollArea>
#include <QCache>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>

class QListWidget;

namespace report {

class Document;

// Shows the pages of a report::Document one at a time, at a zoom, inside scroll bars, with an
// optional column of page thumbnails on the left. It shows the first page as soon as the document
// has one and follows the pages that are appended while the rest of the report is generated.
class PageViewer : public QAbstractScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY(PageViewer)

public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    explicit PageViewer(QWidget* parent = nullptr);
    ~PageViewer() override;

    // The viewer does not own the document.
    void setDocument(Document* document);
    Document* document() const;

    // What runs the report again into the document (the engine's print-to-devices run). The one
    // who attaches the document sets it; without it printToDevices() does nothing.
    void setProducer(std::function<void()> producer);
    void printToDevices();

    // What lays out the rest of the report at once when the pages are needed before the
    // generation has finished by itself (printing).
    void setFinisher(std::function<void()> finisher);

    // Prints the whole document on the printer, through the print dialog, with progress that the
    // user may cancel; throws when the output fails (a cancelled print is no failure).
    void print();

    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // 1-based. A number beyond the pages generated so far is reached when that page arrives;
    // numbers outside the finished report stop at its first or last page.
    void gotoPage(int absolutePageNumber);
    // 1-based; 0 while there is no page.
    int absolutePageNumber() const { return m_currentPage + 1; }
    int pageCount() const;

    QString status() const { return m_status; }

    ZoomSetting zoomSetting() const { return m_zoomSetting; }
    void setZoomSetting(ZoomSetting setting);
    int zoomPercentage() const { return m_zoomPercentage; }
    // Also switches the zoom setting to a percentage.
    void setZoomPercentage(int percentage);
    // Screen pixels per millimetre of paper at the current zoom.
    double pixelsPerMillimetre() const;

    bool thumbnailsVisible() const;
    void setThumbnailsVisible(bool visible);

    // Blank space around the page, in pixels.
    int deadSpace() const { return m_deadSpace; }
    void setDeadSpace(int pixels);

    // Height of the area the page is shown in, in pixels.
    int clientHeight() const;
    // The bottom of the vertical scroll range: the page's lower edge in view.
    int verticalBottom() const;

    // The page drawn at the current zoom (cached per page and zoom); null when out of range.
    QPixmap renderedPage(int index) const;
    // The paper of a page in millimetres; empty when out of range.
    QSizeF paperSize(int index) const;
    // A small picture of a page for the thumbnail column.
    QPixmap thumbnail(int index) const;

signals:
    void pageChanged(int absolutePageNumber);
    void statusChanged(const QString& status);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void onPageAdded(int index);
    void onCompleted();
    void showPage(int index);
    void updateStatus();
    void updateScrollBars();
    void layoutThumbnails();
    void forgetRenderedPages();
    QSize pageSizeInPixels(int index) const;
    QRect pageRect() const;
    QPixmap render(int index, double pixelsPerMillimetre) const;

    QPointer<Document> m_document;
    std::function<void()> m_producer;
    std::function<void()> m_finisher;
    QListWidget* m_thumbnails = nullptr;
    int m_currentPage = -1;
    int m_pendingPage = -1;
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_zoomPercentage = 100;
    int m_deadSpace = 30;
    QString m_status;
    // Rendered pages keyed by page and zoom; the cost is in KiB.
    mutable QCache<quint64, QPixmap> m_pages;
    mutable QCache<int, QPixmap> m_thumbnailPixmaps;
};

} // namespace report
