#pragma once

#include "report/page.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace report {

class PagePacker;

// The pages of one generated report. The engine appends pages as it lays them out, so a viewer
// can show the first page while the rest are still being generated.
class Document : public QObject {
    Q_OBJECT
public:
    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    int pageCount() const;
    // 0-based.
    const Page& page(int index) const;
    bool isComplete() const;

    void appendPage(Page page);

    // Whole: every page is kept as laid out. Packed: pages are kept packed (a few bytes per item)
    // and unpacked when asked for, so a report of thousands of pages stays small; a reference
    // returned by page() then stays valid until unpackedPageLimit other pages have been read.
    enum class Storage { Whole, Packed };
    static constexpr int unpackedPageLimit = 8;
    // Only while the document is empty.
    void setStorage(Storage storage);
    Storage storage() const { return m_storage; }
    // No more pages will come.
    void markComplete();
    void clear();

signals:
    void pageAdded(int index);
    void completed();

private:
    // A deque keeps references to earlier pages valid while pages are appended.
    std::deque<Page> m_pages;
    // Each distinct picture once, whatever the pages that print it.
    ImageTable m_images;
    bool m_complete = false;
    Storage m_storage = Storage::Whole;
    std::unique_ptr<PagePacker> m_packer;
    std::vector<QByteArray> m_packedPages;
    // Recently read packed pages, most recent first.
    mutable std::deque<std::pair<int, Page>> m_unpacked;
};

} // namespace report
