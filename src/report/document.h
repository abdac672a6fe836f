#pragma once

#include "report/page.h"

#include <QObject>
#include <QString>

#include <deque>

namespace report {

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
    // No more pages will come.
    void markComplete();
    void clear();

signals:
    void pageAdded(int index);
    void completed();

private:
    // A deque keeps references to earlier pages valid while pages are appended.
    std::deque<Page> m_pages;
    bool m_complete = false;
};

} // namespace report
