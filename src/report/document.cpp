#include "report/document.h"

namespace report {

Document::Document(QObject* parent)
    : QObject(parent)
{
}

Document::~Document() = default;

int Document::pageCount() const { return static_cast<int>(m_pages.size()); }

const Page& Document::page(int index) const
{
    Q_ASSERT_X(index >= 0 && index < pageCount(), "report::Document::page", "page index out of range");
    return m_pages[static_cast<std::size_t>(index)];
}

bool Document::isComplete() const { return m_complete; }

void Document::appendPage(Page page)
{
    m_pages.push_back(std::move(page));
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
    m_complete = false;
}

} // namespace report
