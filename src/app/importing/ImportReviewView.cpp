/*
 * Builds the statement review sheet and keeps it in step with the account picker, the ticks and
 * the library. The view owns the ImportReview and a model that reads it; makeSheet creates the
 * view, fills the scaffold's options from the review, then attaches the scaffold so later changes
 * reach its subtitle, button title and save state through showCounts. An account change re-marks
 * duplicates only, a library change also works out categories again, and both reload the model
 * before the counts are shown. PayeeDelegate draws the duplicate capsule after the payee text.
 */
#include "ImportReviewView.h"

#include "frame/SheetScaffold.h"
#include "importing/ImportReviewModel.h"
#include "kit/AccountPicker.h"
#include "kit/Color.h"
#include "kit/FormColumns.h"
#include "kit/RowKeys.h"
#include "kit/TableColumns.h"
#include "kit/Typography.h"
#include "money/Clock.h"
#include "store/LibraryStore.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace tobaru
{

namespace
{

// The payee, and for a line already in the account a small "Duplicate" capsule after it.
class PayeeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!index.data(ImportReviewModel::duplicateRole).toBool()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QString badge = QStringLiteral("Duplicate");
        const QFont font = Typography::caption();
        // Caption text width plus 10 px padding, 5 on each side.
        const int badgeWidth = QFontMetrics(font).horizontalAdvance(badge) + 10;
        QStyleOptionViewItem textOption = option;
        // The text rect loses the badge width and a 6 px gap, so a long payee is elided before the
        // capsule.
        textOption.rect.setRight(option.rect.right() - badgeWidth - 6);
        QStyledItemDelegate::paint(painter, textOption, index);

        const QFontMetrics textMetrics(option.font);
        // The capsule follows the text's real end, capped at the narrowed rect. Example: cell left
        // 100 and a payee 80 px wide that fits gives textRight 186 and the capsule at 192.
        const int textRight = option.rect.left() + 6
            + std::min(textMetrics.horizontalAdvance(index.data().toString()), textOption.rect.width() - 6);
        // With a radius of half the height the capsule's ends are fully round.
        const int height = QFontMetrics(font).height() + 2;
        const QRectF capsule(textRight + 6, option.rect.center().y() - height / 2.0, badgeWidth, height);
        // Saved and restored so the pen, brush and font set here don't leak into the next cells.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Color::quaternary(option.palette));
        painter->drawRoundedRect(capsule, height / 2.0, height / 2.0);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->setFont(font);
        painter->drawText(capsule, Qt::AlignCenter, badge);
        painter->restore();
    }
};

} // namespace

ImportReviewView::ImportReviewView(ImportSession session, const ShellContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_review(std::move(session), context.store->library(), context.clock->calendar())
{
    QVBoxLayout* layout = FormColumns::body(this);

    m_picker = new AccountPicker(QStringLiteral("Into Account"), context.store, this);
    m_picker->setMaximumWidth(360);
    // Preselects the session's account, or none when it had none.
    m_picker->setSelection(m_review.accountID());
    auto* pickerRow = new QHBoxLayout;
    auto* pickerLabel = new QLabel(QStringLiteral("Into Account"));
    pickerLabel->setBuddy(m_picker);
    pickerRow->addWidget(pickerLabel);
    pickerRow->addWidget(m_picker, 1);
    pickerRow->addStretch();
    layout->addLayout(pickerRow);

    m_model = new ImportReviewModel(m_review, context.clock->calendar(), this);
    // Given before the table takes the model, so the first paint already has category names and
    // the currency.
    m_model->setLibrary(context.store->index(), context.currencyCode());
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setItemDelegateForColumn(ImportReviewModel::payee, new PayeeDelegate(m_table));
    // The arrows move the row and Space ticks it, as a click on its box does.
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setTabKeyNavigation(false);
    // Goes through setData, so a duplicate is refused and tickedChanged fires just as for a click.
    RowKeys::of(m_table).toggle([this](const QModelIndex& index) {
        const QModelIndex tick = m_model->index(index.row(), ImportReviewModel::tick);
        const bool ticked = tick.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
        m_model->setData(tick, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    });
    m_table->setFixedHeight(380);
    m_table->verticalHeader()->hide();
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(true);
    // Dates and amounts keep their figures whole; the payee leaves room for its "Duplicate" mark.
    const int duplicateWidth = QFontMetrics(Typography::caption()).horizontalAdvance(QStringLiteral("Duplicate")) + 16;
    // The payee column's minimum holds the badge plus 48 px of text.
    TableColumns::install(m_table,
        {TableColumns::fixed(ImportReviewModel::tick, 24), TableColumns::figure(ImportReviewModel::date),
            TableColumns::text(ImportReviewModel::payee, duplicateWidth + 48, 260, true),
            TableColumns::text(ImportReviewModel::category, 80, 180), TableColumns::figure(ImportReviewModel::amount)});
    layout->addWidget(m_table);

    // Only duplicates are marked again; categories depend on the library alone.
    connect(m_picker, &AccountPicker::selectionEdited, this, [this](const std::optional<QUuid>& accountID) {
        m_review.setAccount(accountID, m_context.store->library(), m_context.clock->calendar());
        m_model->reload();
        showCounts();
    });
    connect(m_model, &ImportReviewModel::tickedChanged, this, &ImportReviewView::showCounts);
    // Any change to the store's index refreshes the whole review.
    connect(context.store, &LibraryStore::indexChanged, this, &ImportReviewView::libraryChanged);
}

ImportReviewView::~ImportReviewView() = default;

std::unique_ptr<SheetScaffold> ImportReviewView::makeSheet(ImportSession session, const ShellContext& context)
{
    auto* view = new ImportReviewView(std::move(session), context);
    SheetScaffold::Options options;
    options.title = view->m_review.title();
    options.subtitle = view->m_review.subtitle();
    options.primaryTitle = view->m_review.primaryTitle();
    options.canSave = view->m_review.canImport();
    options.width = 760;
    options.onSave = [view] { view->importLines(); };
    auto scaffold = std::make_unique<SheetScaffold>(std::move(options), view);
    // Attached last: until now showCounts had no scaffold and returned early.
    view->attach(scaffold.get());
    return scaffold;
}

void ImportReviewView::attach(SheetScaffold* scaffold)
{
    m_scaffold = scaffold;
    showCounts();
}

void ImportReviewView::importLines()
{
    // Checked again at save time, since the library may have changed after the button was enabled.
    if (!m_review.canImport()) {
        return;
    }
    m_review.importInto(*m_context.store, m_context.clock->now(), m_context.clock->calendar());
}

void ImportReviewView::libraryChanged()
{
    // The review is refreshed before the model gets the new index and reloads, so rows are read
    // from updated marks.
    m_review.refresh(m_context.store->library(), m_context.clock->calendar());
    m_model->setLibrary(m_context.store->index(), m_context.currencyCode());
    m_model->reload();
    showCounts();
}

void ImportReviewView::showCounts()
{
    // Called by signals before attach; there is nothing to update yet.
    if (!m_scaffold) {
        return;
    }
    m_scaffold->setSubtitle(m_review.subtitle());
    // With every line ticked the title is at its longest.
    m_scaffold->setPrimaryTitle(m_review.primaryTitle(), {m_review.primaryTitle(m_review.lineCount())});
    m_scaffold->setCanSave(m_review.canImport());
}

} // namespace tobaru
