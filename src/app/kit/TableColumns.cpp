#include "TableColumns.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace tobaru
{

TableColumns::TableColumns(QAbstractItemView* view, QHeaderView* header, std::function<QList<Column>()> columns)
    : QObject(view)
    , m_view(view)
    , m_viewport(view->viewport())
    , m_header(header)
    , m_columns(std::move(columns))
{
    setObjectName(QStringLiteral("tableColumns"));
    m_header->setStretchLastSection(false);
    m_header->setMinimumSectionSize(8);
    // Text columns give way to figures: what is cut ends in an ellipsis.
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
    QAbstractItemModel* model = m_view->model();
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &TableColumns::contentsChanged);
        connect(model, &QAbstractItemModel::layoutChanged, this, &TableColumns::contentsChanged);
        connect(model, &QAbstractItemModel::rowsInserted, this, &TableColumns::contentsChanged);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &TableColumns::contentsChanged);
        connect(model, &QAbstractItemModel::dataChanged, this, &TableColumns::contentsChanged);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &TableColumns::contentsChanged);
    }
    connect(m_header, &QHeaderView::sectionResized, this, &TableColumns::showWholeColumns);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TableColumns::scrolled);
    connect(m_view->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &TableColumns::showWholeColumns);
}

TableColumns* TableColumns::install(QAbstractItemView* view, QList<Column> columns)
{
    return install(view, [columns] { return columns; });
}

TableColumns* TableColumns::install(QAbstractItemView* view, std::function<QList<Column>()> columns)
{
    QHeaderView* header = nullptr;
    if (auto* table = qobject_cast<QTableView*>(view)) {
        header = table->horizontalHeader();
    } else if (auto* tree = qobject_cast<QTreeView*>(view)) {
        header = tree->header();
    }
    Q_ASSERT(header);
    auto* fit = new TableColumns(view, header, std::move(columns));
    fit->refit();
    return fit;
}

QList<int> TableColumns::share(const QList<Column>& columns, const QList<int>& figureWidths, int available, int floor)
{
    QList<int> widths(columns.size(), 0);
    int least = 0;
    int ideal = 0;
    int floors = 0;
    int stretching = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const Column& column = columns[i];
        switch (column.kind) {
        case Kind::fixed:
            widths[i] = column.minimum;
            available -= column.minimum;
            break;
        case Kind::figure:
            widths[i] = figureWidths.value(i);
            available -= widths[i];
            break;
        case Kind::text:
            least += column.minimum;
            ideal += column.ideal;
            floors += floorOf(column, floor);
            stretching += column.stretches ? 1 : 0;
            break;
        }
    }
    // 0 at the least widths, 1 at the ideal ones.
    const double part = ideal > least
        ? std::clamp(static_cast<double>(available - least) / static_cast<double>(ideal - least), 0.0, 1.0)
        : 1.0;
    // Below the least widths: 1 at the least widths, 0 at the floors.
    const double crowded = available < least && least > floors
        ? std::clamp(static_cast<double>(available - floors) / static_cast<double>(least - floors), 0.0, 1.0)
        : 1.0;
    // Labels give up their room only where that brings every column into view: a table that
    // scrolls sideways anyway shows them whole.
    const bool scrolls = available < floors;
    int used = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const Column& column = columns[i];
        if (column.kind == Kind::text) {
            const int lowest = floorOf(column, floor);
            if (scrolls && column.fitsContent) {
                widths[i] = column.ideal;
            } else if (crowded < 1.0) {
                widths[i] = lowest + static_cast<int>(crowded * (column.minimum - lowest));
            } else {
                widths[i] = column.minimum + static_cast<int>(part * (column.ideal - column.minimum));
            }
            used += widths[i];
        }
    }
    // What is left past the ideal widths (or lost to rounding) goes to the stretching columns,
    // the first taking the odd pixels.
    int spare = available - used;
    if (spare > 0 && (stretching > 0 || part < 1.0)) {
        const bool toAll = stretching == 0;
        const int count = toAll ? static_cast<int>(std::count_if(
                              columns.begin(), columns.end(), [](const Column& c) { return c.kind == Kind::text; }))
                                : stretching;
        int each = count > 0 ? spare / count : 0;
        int odd = count > 0 ? spare % count : 0;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const Column& column = columns[i];
            if (column.kind == Kind::text && (toAll || column.stretches)) {
                widths[i] += each + odd;
                odd = 0;
            }
        }
    }
    return widths;
}

int TableColumns::figureWidth(int section) const
{
    // Sizing shapes every cell's text: once per change of the model, not at every width the
    // view passes through as a screen settles.
    const auto known = m_measured.constFind(section);
    if (known != m_measured.constEnd()) {
        return *known;
    }
    const int width = measure(section);
    m_measured.insert(section, width);
    return width;
}

int TableColumns::headerWidth(int section) const
{
    // The title and a gap, so titles of columns side by side never run together.
    return m_header->isHidden() ? 0 : m_header->sectionSizeHint(section) + figurePadding;
}

int TableColumns::measure(int section) const
{
    int widest = headerWidth(section);
    const QAbstractItemModel* model = m_view->model();
    if (!model) {
        return widest;
    }
    const QVariant named = model->headerData(section, Qt::Horizontal, widestTextsRole);
    if (named.isValid()) {
        const int margin = m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
        const QFontMetrics metrics(m_view->font());
        for (const QString& text : named.toStringList()) {
            widest = std::max(widest, metrics.horizontalAdvance(text) + 2 * margin + 2 * figurePadding);
        }
        return widest;
    }
    // Every cell's own size, drawn by its delegate (all of them for a table under a thousand rows).
    const int cells = m_view->sizeHintForColumn(section);
    return std::max(widest, cells > 0 ? cells + 2 * figurePadding : 0);
}

int TableColumns::textFloor() const
{
    const int margin = m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
    return QFontMetrics(m_view->font()).horizontalAdvance(QStringLiteral("W…")) + 2 * margin + figurePadding;
}

QList<TableColumns::Column> TableColumns::columns() const
{
    return fitted();
}

QList<TableColumns::Column> TableColumns::fitted() const
{
    QList<Column> columns = m_columns();
    for (Column& column : columns) {
        if (column.kind != Kind::text || column.section >= m_header->count()) {
            continue;
        }
        if (column.fitsContent) {
            // Labels read whole where there is room and take no more than their widest; where
            // there is not, they give way down to their least, title whole, before a figure
            // leaves the view.
            column.ideal = figureWidth(column.section);
            column.minimum = std::min(std::max(column.minimum, headerWidth(column.section)), column.ideal);
        } else {
            // A text column has room for its title before the others share what is left; only a
            // crowded table takes it back.
            column.minimum = std::max(column.minimum, headerWidth(column.section));
            column.ideal = std::max(column.ideal, column.minimum);
        }
    }
    return columns;
}

void TableColumns::refit()
{
    m_refitPending = false;
    if (m_fitting || !m_view->model()) {
        return;
    }
    m_fitting = true;
    const QList<Column> columns = fitted();
    QList<int> figures(columns.size(), 0);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i].kind == Kind::figure) {
            figures[i] = figureWidth(columns[i].section);
        }
    }
    const QList<int> widths = share(columns, figures, m_view->viewport()->width(), textFloor());
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const int section = columns[i].section;
        if (section >= m_header->count()) {
            continue;
        }
        if (m_header->sectionResizeMode(section) != QHeaderView::Fixed) {
            m_header->setSectionResizeMode(section, QHeaderView::Fixed);
        }
        if (m_header->sectionSize(section) != widths[i]) {
            m_header->resizeSection(section, widths[i]);
        }
    }
    m_fitting = false;
    showWholeColumns();
}

void TableColumns::contentsChanged()
{
    m_measured.clear();
    scheduleRefit();
}

void TableColumns::showWholeColumns()
{
    // A refit resizes its columns one by one and looks once when it is done.
    if (m_fitting) {
        return;
    }
    QWidget* viewport = m_view->viewport();
    QWidget* headerViewport = m_header->viewport();
    const int width = viewport->width();
    QRegion cells;
    QRegion titles;
    bool cut = false;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int section = m_header->logicalIndex(visual);
        if (m_header->isSectionHidden(section)) {
            continue;
        }
        const int left = m_header->sectionViewportPosition(section);
        const int size = m_header->sectionSize(section);
        if (left >= width || left + size <= 0) {
            continue;
        }
        if (left < 0 || left + size > width) {
            cut = true;
            continue;
        }
        cells += QRect(left, 0, size, viewport->height());
        titles += QRect(left, 0, size, headerViewport->height());
    }
    // A column wider than the view is drawn as it is, cut, rather than not at all.
    if (!cut || cells.isEmpty()) {
        for (QWidget* part : {viewport, headerViewport}) {
            if (!part->mask().isEmpty()) {
                part->clearMask();
            }
        }
        return;
    }
    if (viewport->mask() != cells) {
        viewport->setMask(cells);
    }
    if (headerViewport->mask() != titles) {
        headerViewport->setMask(titles);
    }
}

void TableColumns::scrolled()
{
    // The view has already moved what the screen showed, blank bands and columns at the edge
    // included, before the masks follow; while any column is left blank, all of it is drawn
    // afresh.
    const bool masked = !m_view->viewport()->mask().isEmpty() || !m_header->viewport()->mask().isEmpty();
    showWholeColumns();
    if (masked || !m_view->viewport()->mask().isEmpty()) {
        // Each part on its own: an update of the view leaves its opaque parts as they were.
        for (QWidget* part : {static_cast<QWidget*>(m_view), m_view->viewport(), static_cast<QWidget*>(m_header),
                 m_header->viewport()}) {
            part->update();
        }
    }
}

void TableColumns::scheduleRefit()
{
    if (m_refitPending) {
        return;
    }
    m_refitPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_refitPending) {
            refit();
        }
    });
}

bool TableColumns::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The widths share the viewport's width: a view only growing taller keeps them (a change of
    // contents refits on its own).
    const bool widthChanged = watched == m_viewport && type == QEvent::Resize
        && static_cast<QResizeEvent*>(event)->oldSize().width() != static_cast<QResizeEvent*>(event)->size().width();
    if (watched == m_view && (type == QEvent::FontChange || type == QEvent::StyleChange)) {
        m_measured.clear();
        refit();
    } else if (widthChanged) {
        refit();
    } else if (watched == m_viewport && type == QEvent::Resize) {
        showWholeColumns();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tobaru
