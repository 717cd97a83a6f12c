/*
 * Lists one kind of category as a two-level tree, each row with its budget text and its
 * year-to-date total, and opens editing or deletion from the keyboard, a double click or a context
 * menu. refresh asks CategoryTree for the rows from the store's index and budget, and rebuilds the
 * tree only when those rows differ from the last ones. rebuild stores each item's position in
 * m_rows under rowRole, so every handler maps an item back to its row, and keeps m_shownIDs in the
 * same order so the current row can be found again by category after the next rebuild. Edits and
 * new categories open sheets through the app state; a delete asks first and then makes one store
 * mutation.
 */
#include "CategoriesView.h"

#include "frame/AppState.h"
#include "frame/Confirmation.h"
#include "frame/ScreenHeader.h"
#include "index/LibraryIndex.h"
#include "kit/Color.h"
#include "kit/DestructiveMenuItem.h"
#include "kit/Icons.h"
#include "kit/MoneyText.h"
#include "kit/RoleColors.h"
#include "kit/RowKeys.h"
#include "kit/TableColumns.h"
#include "kit/Typography.h"
#include "money/Clock.h"
#include "money/DateRangePreset.h"
#include "ops/LibraryOperations.h"
#include "store/LibraryStore.h"

#include <QActionGroup>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace tobaru
{

namespace
{

// treeColumnCount is last so it equals the number of columns before it.
enum TreeColumn { treeNameColumn, treeBudgetColumn, treeTotalColumn, treeColumnCount };
// Set on the name column only; the row index stays valid until the next rebuild replaces m_rows.
constexpr int rowRole = Qt::UserRole;

// A bool on the name column that the delegate reads to draw the badge.
constexpr int taxRole = Qt::UserRole + 1;

// The name, followed by a small blue "Tax" capsule for a tax-related category; rows get a
// little air above and below.
class CategoryNameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Eight extra pixels of height for every row, the same for all, which uniform row heights
        // depend on.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 8);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!index.data(taxRole).toBool()) {
            return;
        }
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
        // The badge starts 6 pixels past the end of the measured name, plus 3: a name starting at
        // x = 40 and 80 pixels wide ends at 123, and its badge starts at 129.
        const int textEnd = textRect.left() + QFontMetrics(item.font).horizontalAdvance(item.text) + 3;

        const QString text = QStringLiteral("Tax");
        QFont font = Typography::caption();
        font.setWeight(QFont::Medium);
        const QFontMetrics metrics(font);
        // Five pixels of padding on each side of the word; a corner radius of half the height
        // below makes the ends round.
        const QSize size(metrics.horizontalAdvance(text) + 10, metrics.height() + 2);
        QRect badge(QPoint(textEnd + 6, 0), size);
        // The badge is centred vertically on the row.
        badge.moveTop(option.rect.center().y() - size.height() / 2);
        // The painter's state is saved and restored around the badge so later cells paint with the
        // view's own pen, brush and font.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QColor fill = Color::blue();
        fill.setAlphaF(0.15);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(badge, size.height() / 2.0, size.height() / 2.0);
        painter->setPen(Color::blue());
        painter->setFont(font);
        painter->drawText(badge, Qt::AlignCenter, text);
        painter->restore();
    }
};

} // namespace

CategoriesView::CategoriesView(ShellContext context, QWidget* parent)
    : Screen(parent)
    , m_context(context)
    , m_tree(new QTreeWidget)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ScreenHeader(QStringLiteral("Categories"), QStringLiteral("Totals are year to date")));

    m_tree->setColumnCount(treeColumnCount);
    m_tree->setObjectName(QStringLiteral("categoriesTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setItemsExpandable(false);
    m_tree->setIndentation(26);
    m_tree->setAlternatingRowColors(true);
    // Reachable from the keyboard: the arrows move the current row, Return edits it, Delete asks.
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // The row index is read from the name column whatever column the event came from, since only
    // that column holds rowRole.
    const auto rowOf
        = [](const QModelIndex& index) { return index.siblingAtColumn(treeNameColumn).data(rowRole).toInt(); };
    RowKeys::of(m_tree)
        .open([this, rowOf](const QModelIndex& index) { edit(rowOf(index)); })
        .remove([this, rowOf](const QModelIndex& index) { confirmDelete(rowOf(index)); });
    m_tree->setUniformRowHeights(true);
    m_tree->setItemDelegateForColumn(treeNameColumn, new CategoryNameDelegate(m_tree));
    TableColumns::install(m_tree,
        {TableColumns::text(treeNameColumn, 120, 200, true), TableColumns::figure(treeBudgetColumn),
            TableColumns::figure(treeTotalColumn)});
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* inset = new QVBoxLayout;
    inset->setContentsMargins(18, 6, 18, 18);
    inset->addWidget(m_tree);
    layout->addLayout(inset, 1);
    // Repaints the budget column's text whenever the watched palette changes, since those colours
    // were set per item.
    RoleColors::follow(*m_tree, QStringLiteral("budgets"), [this](const QPalette& base) { shadeBudgets(base); });

    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem* item) { edit(item->data(treeNameColumn, rowRole).toInt()); });
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* item = m_tree->itemAt(at);
        if (!item) {
            return;
        }
        // The menu deletes itself on close; popup does not block, so the lambda returns at once.
        QMenu* menu = contextMenu(item->data(treeNameColumn, rowRole).toInt());
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_tree->viewport()->mapToGlobal(at));
    });

    // The group makes the two kind actions exclusive, so only one stays checked.
    auto* kinds = new QActionGroup(this);
    m_expenses = new QAction(QStringLiteral("Expenses"), kinds);
    m_income = new QAction(QStringLiteral("Income"), kinds);
    for (QAction* action : {m_expenses, m_income}) {
        action->setCheckable(true);
        action->setToolTip(QStringLiteral("Kind"));
    }
    m_expenses->setChecked(true);
    connect(m_expenses, &QAction::triggered, this, [this] { setKind(CategoryKind::expense); });
    connect(m_income, &QAction::triggered, this, [this] { setKind(CategoryKind::income); });
    m_newCategory = new QAction(Icons::icon(u"plus"), QStringLiteral("New Category"), this);
    connect(m_newCategory, &QAction::triggered, this,
        [this] { m_context.appState->setSheet(ActiveSheet::category(std::nullopt, m_kind)); });

    refreshOn(m_context.store, &LibraryStore::indexChanged);
    markStale();
}

QList<QAction*> CategoriesView::toolbarActions() const
{
    return {m_expenses, m_income, m_newCategory};
}

void CategoriesView::setKind(CategoryKind kind)
{
    // Re-choosing the shown kind does nothing, so no rebuild happens.
    if (kind == m_kind) {
        return;
    }
    m_kind = kind;
    (kind == CategoryKind::expense ? m_expenses : m_income)->setChecked(true);
    // Refreshes at once rather than waiting, so the tree matches the checked action right away.
    refresh();
}

void CategoriesView::refresh()
{
    const Clock& clock = *m_context.clock;
    const Calendar calendar = clock.calendar();
    // Totals run from the start of the current year to now, as the header's subtitle says.
    const DateInterval interval = tobaru::interval(DateRangePreset::yearToDate, clock.now(), calendar);
    QList<CategoryTreeRow> rows
        = CategoryTree::rows(*m_context.store->index(), m_context.store->library().budget, m_kind, interval);
    // m_built makes the first refresh build even when the rows come back empty and so equal the
    // empty starting list.
    if (m_built && rows == m_rows) {
        return;
    }
    m_rows = std::move(rows);
    rebuild();
}

void CategoriesView::rebuild()
{
    m_built = true;
    ++m_rebuilds;
    const Formatting formatting;
    const QString currencyCode = m_context.currencyCode();
    const QFont body = Typography::body();
    QFont parentFont = body;
    parentFont.setWeight(QFont::DemiBold);
    QFont captionFont = Typography::caption();
    const QFont totalFont = Typography::withMonospacedDigits(body);

    // The current row is kept by category across a redraw; a deleted one's place by position.
    std::optional<QUuid> current;
    int currentAt = -1;
    if (const QTreeWidgetItem* item = m_tree->currentItem()) {
        const int at = item->data(treeNameColumn, rowRole).toInt();
        if (at >= 0 && at < m_shownIDs.size()) {
            current = m_shownIDs[at];
            currentAt = at;
        }
    }
    m_shownIDs.clear();
    // Painting is held off while the tree is emptied and refilled, so it redraws once at the end.
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    QTreeWidgetItem* restored = nullptr;
    QTreeWidgetItem* inPlace = nullptr;
    QTreeWidgetItem* parentItem = nullptr;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const CategoryTreeRow& row = m_rows[i];
        // A parent row goes at the top level; any other row goes under the latest parent row above
        // it, or at the top level when none came yet.
        auto* item = row.isParent || !parentItem ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(parentItem);
        if (row.isParent) {
            parentItem = item;
        }
        item->setData(treeNameColumn, rowRole, int(i));
        m_shownIDs.append(row.category.id);
        if (current == row.category.id) {
            restored = item;
        }
        // Ends as the last item at or before the old position: with the current row at 4, the new
        // item 4 takes its place; with only three rows left, the last one.
        if (i <= currentAt) {
            inPlace = item;
        }
        item->setText(treeNameColumn, row.category.name);
        item->setFont(treeNameColumn, row.isParent ? parentFont : body);
        item->setData(treeNameColumn, taxRole, row.category.isTaxRelated);
        if (row.budget) {
            item->setText(treeBudgetColumn, CategoryTree::budgetText(*row.budget, formatting));
            item->setFont(treeBudgetColumn, captionFont);
        }
        item->setText(treeTotalColumn, MoneyText::formatted(row.total, false, currencyCode, formatting));
        item->setFont(treeTotalColumn, totalFont);
        item->setTextAlignment(treeTotalColumn, Qt::AlignRight | Qt::AlignVCenter);
        if (row.total.isNegative()) {
            item->setForeground(treeTotalColumn, Color::red());
        }
    }
    // New items carry no colours yet, so the budget column is shaded with the application palette
    // here.
    shadeBudgets(QGuiApplication::palette());
    // Items cannot be collapsed by the user, so every parent is opened after each rebuild.
    m_tree->expandAll();
    if (restored) {
        m_tree->setCurrentItem(restored);
    } else if (current) {
        // The category left the list, so the row now in its place is chosen instead; inPlace is
        // null only when the tree is empty, which passes an invalid index.
        RowKeys::chooseInstead(m_tree, inPlace ? m_tree->indexFromItem(inPlace) : QModelIndex());
    }
    m_tree->setUpdatesEnabled(true);
}

void CategoriesView::shadeBudgets(const QPalette& base)
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        // Only rows with budget text are shaded; the rest keep the view's default colour.
        if (!(*it)->text(treeBudgetColumn).isEmpty()) {
            (*it)->setForeground(treeBudgetColumn, Color::secondary(base));
        }
    }
}

QMenu* CategoriesView::contextMenu(int row)
{
    auto* menu = new QMenu(this);
    // An index out of range still gives a menu, empty, so the caller can pop it up without a
    // check.
    if (row < 0 || row >= m_rows.size()) {
        return menu;
    }
    const Category category = m_rows[row].category;
    menu->addAction(QStringLiteral("Edit…"), this, [this, row] { edit(row); });
    // The sheet opens with no id and the row's kind.
    menu->addAction(QStringLiteral("New Subcategory…"), this,
        [this, category] { m_context.appState->setSheet(ActiveSheet::category(std::nullopt, category.kind)); });
    menu->addSeparator();
    QAction* remove = menu->addAction(QStringLiteral("Delete…"), this, [this, row] { confirmDelete(row); });
    DestructiveMenuItem::mark(*menu, *remove);
    return menu;
}

void CategoriesView::edit(int row)
{
    if (row < 0 || row >= m_rows.size()) {
        return;
    }
    const Category& category = m_rows[row].category;
    m_context.appState->setSheet(ActiveSheet::category(category.id, category.kind));
}

void CategoriesView::confirmDelete(int row)
{
    // Only one confirmation is open at a time; a second request while one shows is ignored.
    if (row < 0 || row >= m_rows.size() || m_confirmation) {
        return;
    }
    const Category category = m_rows[row].category;
    // The category's id is copied into the closure, so the delete still names the right category
    // if the rows are rebuilt while the dialog is open.
    m_confirmation = Confirmation::open(this, CategoryTree::deleteTitle(category.name), CategoryTree::deleteMessage(),
        QStringLiteral("Delete Category"), [this, id = category.id] {
            // One undo step, "Delete Category"; the store's change leads back to refresh, which
            // rebuilds the tree without it.
            m_context.store->mutate(QStringLiteral("Delete Category"),
                [&id](Library& library) { LibraryOperations::deleteCategory(library, id); });
        });
    // Clearing the pointer once the dialog finishes, whatever its answer, lets the next delete
    // open a new one.
    connect(m_confirmation, &QDialog::finished, this, [this] { m_confirmation = nullptr; });
}

} // namespace tobaru
