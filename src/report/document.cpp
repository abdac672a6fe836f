/*
 * Holds a report's pages either as laid out or packed, and announces each page as it arrives. In
 * packed storage page() unpacks on demand into a small cache of at most unpackedPageLimit pages.
 * The storage has to be chosen before the first page, since pageCount() and page() look only at
 * the container of the current mode.
 */
#include "report/document.h"

#include "report/page_packer.h"

namespace report {

Document::Document(QObject* parent)
    : QObject(parent)
{
}

Document::~Document() = default;

int Document::pageCount() const
{
    return m_storage == Storage::Whole ? int(m_pages.size()) : int(m_packedPages.size());
}

const Page& Document::page(int index) const
{
    Q_ASSERT_X(index >= 0 && index < pageCount(), "report::Document::page", "page index out of range");
    if (m_storage == Storage::Whole)
        return m_pages[std::size_t(index)];
    // Pages are dropped oldest first; a deque keeps the references to the others valid.
    for (const auto& [unpackedIndex, unpacked] : m_unpacked) {
        if (unpackedIndex == index)
            return unpacked;
    }
    if (int(m_unpacked.size()) >= unpackedPageLimit)
        m_unpacked.pop_back();
    m_unpacked.emplace_front(index, m_packer->unpack(m_packedPages[std::size_t(index)]));
    return m_unpacked.front().second;
}

bool Document::isComplete() const
{
    return m_complete;
}

void Document::setStorage(Storage storage)
{
    Q_ASSERT_X(pageCount() == 0, "report::Document::setStorage", "the document already has pages");
    m_storage = storage;
    if (storage == Storage::Packed && !m_packer)
        m_packer = std::make_unique<PagePacker>();
}

void Document::appendPage(Page page)
{
    // Pictures are swapped for the shared copy before the page is stored, so both kinds of storage
    // get it.
    for (PageItem& item : page.items) {
        if (ImageItem* image = item.asImage())
            image->image = m_images.shared(image->image);
    }
    if (m_storage == Storage::Whole)
        m_pages.push_back(std::move(page));
    else
        m_packedPages.push_back(m_packer->pack(page));
    // Emitted after the page is stored, so a slot can already read it by this index.
    emit pageAdded(pageCount() - 1);
}

void Document::markComplete()
{
    if (m_complete)
        return;
    m_complete = true;
    emit completed();
}

void Document::clear()
{
    m_pages.clear();
    m_packedPages.clear();
    // The cache is keyed by page index alone; left filled, it would answer page(0) of the next
    // report with a page of this one.
    m_unpacked.clear();
    m_images.clear();
    if (m_packer)
        m_packer->clear();
    m_complete = false;
}

} // namespace report
