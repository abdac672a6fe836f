/*
 * Turns a report into finished pages: a ReportRunner passes laid-out blocks to Private, which
 * stacks them on the open page. step() drives the runner until the page count changes, and the
 * other ways to generate are loops around it. A block comes in through add(), waits in a collector
 * while a keep-together run is open, and then goes to place(), which opens and closes pages as
 * needed. Set the document and the clock before the first step, because start() clears the
 * document and hands the clock to the counting pass.
 */
#include "report/generator.h"

#include "report/document.h"
#include "report/pdf_output.h"
#include "report/report_design.h"
#include "report/report_runner.h"
#include "report/text_runs.h"
#include "ui/application_errors.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <optional>

namespace report {

// Places band blocks on pages: page header at the top, page footer at the bottom, blocks in
// between, split at their break points when they do not fit.
class Generator::Private : public BlockSink {
public:
    Private(Generator* owner, Report& report)
        : q(owner)
        , report(report)
    {
    }

    void add(Block&& block) override
    {
        // Inside a keep-together run nothing reaches the page yet: where the run goes depends on
        // its total height, known only at the outermost end.
        if (keepDepth > 0) {
            kept->add(std::move(block));
            return;
        }
        place(std::move(block));
    }

    void beginKeepTogether(const Block& continuation) override
    {
        // Runs may nest, but only the outermost one creates the collector; inner calls raise the
        // depth and are passed on to it.
        if (keepDepth++ == 0) {
            // The run fits when it fits on a new page, under the headers that page repeats.
            kept.emplace(context.pageBodyHeight - runner->continuationHeaders().height);
            keptContinuation = continuation;
        }
        kept->beginKeepTogether(continuation);
    }

    void endKeepTogether() override
    {
        if (keepDepth == 0)
            return;
        kept->endKeepTogether();
        if (--keepDepth == 0) {
            // The whole run goes through place() as one block, so it can still be split if it is
            // taller than a page.
            Block block = kept->take();
            kept.reset();
            place(std::move(block), keptContinuation);
            keptContinuation = Block();
        }
    }

    void start();
    // CONTINUATION: what the block repeats at the top of each page it continues on.
    void place(Block&& block, const Block& continuation = {});
    void put(Block&& block, double y);
    void openPage(const Block& continuation = {});
    void closePage();
    void emitPage(Page&& page);
    void finish();

    Generator* q;
    Report& report;
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    QPointer<Document> document;
    std::function<void(Page&&)> pageSink;
    TextRuns runs { 1200.0 / 25.4 };
    RunContext context;
    std::unique_ptr<ReportRunner> runner;
    bool counting = false;
    bool started = false;
    bool finished = false;
    bool stepping = false;
    int pages = 0;

    Page page;
    bool pageOpen = false;
    double y = 0;
    // Where the first block of the open page goes; while y still equals it, the page holds no more
    // than its headers.
    double contentTop = 0;
    double bodyBottom = 0;
    double footerTop = 0;
    std::size_t lastPageItems = 64;
    int keepDepth = 0;
    std::optional<BlockCollector> kept;
    Block keptContinuation;
};

namespace {
bool needsPageCount(const ElementList& list)
{
    for (const auto& element : list.elements()) {
        if (const auto* variable = dynamic_cast<const SystemVariable*>(element.get());
            variable && variable->needsPageCount())
            return true;
        if (const auto* region = dynamic_cast<const Region*>(element.get());
            region && needsPageCount(*region))
            return true;
    }
    return false;
}

bool needsPageCount(Report& report)
{
    if (needsPageCount(report.pageHeader()) || needsPageCount(report.pageFooter()))
        return true;
    for (const Band* band : report.bodyBands()) {
        if (needsPageCount(*band))
            return true;
    }
    return false;
}
}

void Generator::Private::start()
{
    started = true;
    context = RunContext();
    context.runs = &runs;
    context.symbols = NumberSymbols::fromLocale();
    context.now = clock();
    const PageSetup& setup = report.pageSetup();
    // Positions are in millimetres from the top edge. With paper 297 high, margins of 10, a footer
    // of 15 and a header of 20, the footer starts at 297 - 10 - 15 = 272 and the body can take 272
    // - 10 - 20 = 242.
    footerTop = setup.paper.height() - setup.margins.bottom() - report.pageFooter().height();
    context.pageBodyHeight = footerTop - setup.margins.top() - report.pageHeader().height();
    context.bandWidth = setup.printableWidth();
    // The counting flag keeps the counting generator from starting a counter of its own, which
    // would recurse without end. That pass runs to its end before the runner below is created,
    // with the count already in the context.
    if (!counting && needsPageCount(report)) {
        // A first pass only counts the pages; nothing of it is kept.
        Generator counter(report);
        counter.d->counting = true;
        counter.d->clock = clock;
        counter.generateAll();
        context.pageCount = counter.pageCount();
    }
    runner = std::make_unique<ReportRunner>(report, context, *this);
    if (document) {
        document->clear();
        document->setStorage(report.cachePages() ? Document::Storage::Whole : Document::Storage::Packed);
    }
}

void Generator::Private::put(Block&& block, double top)
{
    const double left = report.pageSetup().margins.left();
    for (PageItem& item : block.items) {
        item.box.translate(left, top);
        page.items.push_back(std::move(item));
    }
}

void Generator::Private::openPage(const Block& continuation)
{
    const PageSetup& setup = report.pageSetup();
    page = Page();
    page.sizeMillimetres = setup.paper;
    // Pages of one report hold about as many items each; growing the list item by item would
    // copy it a dozen times per page.
    page.items.reserve(lastPageItems);
    pageOpen = true;
    // The page being opened is not in pages yet. Number and time are set before the header is laid
    // out, as it may print them.
    context.pageNumber = pages + 1;
    context.now = clock();
    Block header = runner->layout(report.pageHeader());
    const double headerHeight = header.height;
    put(std::move(header), setup.margins.top());
    y = setup.margins.top() + headerHeight;
    bodyBottom = footerTop;
    // Repeated headers go first, then what the split block itself repeats. The continuation is
    // copied because a long block may need it on several pages.
    Block continued = runner->continuationHeaders();
    continued.appendBelow(Block(continuation));
    const double continuedHeight = continued.height;
    put(std::move(continued), y);
    y += continuedHeight;
    contentTop = y;
}

void Generator::Private::closePage()
{
    Block footer = runner->layout(report.pageFooter());
    put(std::move(footer), footerTop);
    lastPageItems = std::max(lastPageItems, page.items.size());
    pageOpen = false;
    emitPage(std::move(page));
}

void Generator::Private::emitPage(Page&& finishedPage)
{
    ++pages;
    if (pageSink && document) {
        Page copy = finishedPage;
        pageSink(std::move(copy));
    } else if (pageSink) {
        pageSink(std::move(finishedPage));
    }
    if (document)
        document->appendPage(std::move(finishedPage));
    emit q->pageGenerated(pages);
}

// Each turn places what is left, cuts off the part that fits, or moves on to a new page. The last
// happens only if the current page holds more than its headers, so a block that fits nowhere
// cannot loop forever.
void Generator::Private::place(Block&& block, const Block& continuation)
{
    if (block.isEmpty())
        return;
    // Becomes true only after a part of the block has been printed; a block moved whole to a new
    // page gets no continuation there.
    bool continued = false;
    for (;;) {
        if (!pageOpen)
            openPage(continued ? continuation : Block());
        const double available = bodyBottom - y;
        if (block.height <= available + 1e-6) {
            const double height = block.height;
            put(std::move(block), y);
            y += height;
            return;
        }
        // Break points ascend, so the last one that fits fills the page best. With 100 left and
        // points at 40, 90 and 130, the cut is at 90, and 130 becomes 40 in the rest.
        double at = -1;
        for (double point : block.breakPoints) {
            if (point <= available + 1e-6)
                at = point;
        }
        if (at > 0) {
            put(block.takeTop(at), y);
            closePage();
            continued = true;
            continue;
        }
        if (y > contentTop + 1e-6) {
            closePage();
            continue;
        }
        // Taller than a page and nowhere to split: it runs off the bottom rather than loop.
        const double height = block.height;
        put(std::move(block), y);
        y += height;
        return;
    }
}

void Generator::Private::finish()
{
    if (keepDepth > 0) {
        // A run still open at the end is closed as if at its outermost level, so its collected
        // blocks are printed too.
        keepDepth = 1;
        endKeepTogether();
    }
    if (pageOpen)
        closePage();
    if (pages == 0) {
        // A report without rows is one blank page.
        Page blank;
        blank.sizeMillimetres = report.pageSetup().paper;
        emitPage(std::move(blank));
    }
    finished = true;
    if (document)
        document->markComplete();
    emit q->finished();
}

Generator::Generator(Report& report, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this, report))
{
}

Generator::~Generator() = default;

void Generator::setClock(std::function<QDateTime()> clock)
{
    d->clock = std::move(clock);
}

void Generator::setDocument(Document* document)
{
    d->document = document;
}

void Generator::setPageSink(std::function<void(Page&&)> sink)
{
    d->pageSink = std::move(sink);
}

bool Generator::step()
{
    if (d->finished)
        return false;
    const int before = d->pages;
    if (!d->started) {
        d->start();
        if (!d->runner->start()) {
            d->finish();
            return false;
        }
    }
    // One runner step may finish no page, or several when a long block is split, so the page count
    // may grow by more than one.
    while (d->pages == before) {
        if (!d->runner->step()) {
            d->finish();
            return false;
        }
    }
    return true;
}

void Generator::generateUntil(int pageCount)
{
    // Tests the state rather than the result of step(), which is false even when finish() has just
    // added the last page.
    while (!d->finished && d->pages < pageCount)
        step();
}

void Generator::generateAll()
{
    while (step()) { }
}

void Generator::generateInSteps()
{
    if (d->finished || d->stepping)
        return;
    d->stepping = true;
    QTimer::singleShot(0, this, &Generator::runSlice);
}

void Generator::runSlice()
{
    if (!d->stepping)
        return;
    // Long enough to make progress, short enough to keep the window answering. A handler that
    // fails (a query, say) ends the generation; the error goes to the application's handler
    // rather than through the event loop, and the pages so far stay.
    ui::guard([this] {
        try {
            QElapsedTimer timer;
            timer.start();
            while (!d->finished && timer.elapsed() < 40)
                step();
        } catch (...) {
            // Cleared before the error leaves, so that no further slice is scheduled below.
            d->stepping = false;
            throw;
        }
    });
    if (d->finished)
        d->stepping = false;
    if (!d->stepping)
        return;
    QTimer::singleShot(0, this, &Generator::runSlice);
}

void Generator::cancel()
{
    // Takes effect between slices: one under way runs to its end and then schedules no other, and
    // a waiting one returns at once. step() can still carry on from here.
    d->stepping = false;
}

bool Generator::isFinished() const
{
    return d->finished;
}

int Generator::pageCount() const
{
    return d->pages;
}

void generateDocument(Report& report, Document& document)
{
    Generator generator(report);
    generator.setDocument(&document);
    generator.generateAll();
}

bool exportPdf(Report& report, const QString& fileName, QString* errorString,
    const std::function<void(int pages)>& pageWritten)
{
    // Laying a report that PdfWriter cannot write out again for Qt's device costs less than
    // keeping every page of every report in case.
    for (const PdfOutput::Device device : { PdfOutput::Device::Own, PdfOutput::Device::Qt }) {
        PdfOutput output(fileName, report.documentName(), device);
        bool ok = true;
        int pages = 0;
        Generator generator(report);
        generator.setPageSink([&](Page&& page) {
            // After a failure, further pages from the same step() call may still arrive here; they
            // are dropped and not counted.
            ok = ok && output.addPage(page);
            if (ok && pageWritten)
                pageWritten(++pages);
        });
        while (ok && generator.step()) { }
        ok = ok && output.finish(report.pageSetup().paper);
        if (!ok && output.refused())
            continue;
        if (!ok && errorString)
            *errorString = output.errorString();
        return ok;
    }
    return false;
}

} // namespace report
