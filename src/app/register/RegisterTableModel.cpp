/*
 * Table model for one account's register: `show` takes a new index, account and the positions on
 * show, matches old and new rows by their common leading and trailing runs, and tells the view of
 * a reset, an insertion, a removal or changed data so the view keeps its place. Each shown row's
 * `RegisterRow` and display texts are made the first time they are asked for and kept per row in
 * `m_texts`; `forget` drops them when figures or presentation change. The extremes of amounts and
 * balances are carried across changes by `ExtremesUpdate` where they can be, else found again by a
 * pass over the rows. `widest` turns them into the longest texts, which the header hands to the
 * column sizer.
 */
#include "RegisterTableModel.h"

#include "kit/ClearedBadge.h"
#include "kit/Color.h"
#include "kit/MoneyText.h"
#include "kit/ShortDate.h"
#include "kit/TableColumns.h"
#include "kit/Typography.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <optional>

namespace tobaru
{

namespace
{

// The section is taken as the column's enum value as it stands, so the view's sections follow
// `RegisterColumn`'s order; for example, section 6 is payment.
RegisterColumn columnOf(int section)
{
    return static_cast<RegisterColumn>(section);
}

} // namespace

// The figures whose texts are the longest: the largest payment and deposit (0 when there is
// none), and the highest and the lowest balance, whose text may carry a minus sign.
struct RegisterTableModel::Extremes {
    // Starts at 0, so only a negative amount counts as a payment; with no payment it stays 0.
    Decimal lowestAmount;
    Decimal largestDeposit;
    Decimal highestBalance;
    Decimal lowestBalance;

    // Amounts start at 0, but balances start at a real row's balance, since a balance of 0 need
    // not occur in the register.
    static Extremes startingAt(const Decimal& balance) { return {Decimal(), Decimal(), balance, balance}; }
    // lowestAmount ≤ 0 ≤ largestDeposit and lowestBalance ≤ highestBalance hold from the start, so
    // a value below the low end can never also be above the high end. Example: startingAt(100)
    // then include(-30, 70) gives lowestAmount -30 and lowestBalance 70.
    void include(const Decimal& amount, const Decimal& balance)
    {
        if (amount < lowestAmount) {
            lowestAmount = amount;
        } else if (largestDeposit < amount) {
            largestDeposit = amount;
        }
        if (balance < lowestBalance) {
            lowestBalance = balance;
        } else if (highestBalance < balance) {
            highestBalance = balance;
        }
    }
};

// The extremes after a change of some rows: rows that left the table, or changed, leave with
// their old figures; rows that came, or changed, come with their new ones. The old extremes
// stand, widened by what came, unless a row that left held one that nothing that came reaches:
// then only a pass over every row can tell the new one.
class RegisterTableModel::ExtremesUpdate
{
public:
    // With no extremes before, every call does nothing and `result` is null, which makes
    // `extremes` do a full pass.
    explicit ExtremesUpdate(const Extremes* before)
    {
        if (before) {
            m_before = *before;
        }
    }

    void leave(const Decimal& amount, const Decimal& balance)
    {
        if (!m_before) {
            return;
        }
        // A leaving row only loses an extreme when it held exactly that value. A tie with a row
        // that stays also counts as lost, which costs only a recount.
        m_lostPayment = m_lostPayment || (amount.isNegative() && amount == m_before->lowestAmount);
        m_lostDeposit = m_lostDeposit || (Decimal() < amount && amount == m_before->largestDeposit);
        m_lostHighest = m_lostHighest || balance == m_before->highestBalance;
        m_lostLowest = m_lostLowest || balance == m_before->lowestBalance;
    }

    void come(const Decimal& amount, const Decimal& balance)
    {
        if (!m_before) {
            return;
        }
        if (!m_came) {
            // The first row that comes seeds the balance ends with its own balance, so `m_came`
            // reflects only the rows that came.
            m_came = Extremes::startingAt(balance);
        }
        m_came->include(amount, balance);
    }

    // None when the extremes must be found again.
    std::unique_ptr<Extremes> result() const
    {
        if (!m_before) {
            return nullptr;
        }
        const Extremes& before = *m_before;
        // Nothing came: the old extremes stand only if no leaving row held one of them.
        if (!m_came) {
            return m_lostPayment || m_lostDeposit || m_lostHighest || m_lostLowest ? nullptr
                                                                                   : std::make_unique<Extremes>(before);
        }
        const Extremes& came = *m_came;
        // A lost extreme is known again only when what came reaches it. Example: the lowest amount
        // was -500 and that row left, while the lowest that came is -200. A remaining row might
        // hold -300, so the answer is null. Had -600 come, the min below would be right.
        if ((m_lostPayment && before.lowestAmount < came.lowestAmount)
            || (m_lostDeposit && came.largestDeposit < before.largestDeposit)
            || (m_lostHighest && came.highestBalance < before.highestBalance)
            || (m_lostLowest && before.lowestBalance < came.lowestBalance)) {
            return nullptr;
        }
        // Nothing lost is unreached, so each extreme is the wider of the old and the newly come
        // one.
        return std::make_unique<Extremes>(Extremes {std::min(before.lowestAmount, came.lowestAmount),
            std::max(before.largestDeposit, came.largestDeposit), std::max(before.highestBalance, came.highestBalance),
            std::min(before.lowestBalance, came.lowestBalance)});
    }

private:
    std::optional<Extremes> m_before;
    std::optional<Extremes> m_came;
    bool m_lostPayment = false;
    bool m_lostDeposit = false;
    bool m_lostHighest = false;
    bool m_lostLowest = false;
};

// Per sized column, the texts the view measures to fit the column. The balance column keeps both
// ends because either may be the longer text.
struct RegisterTableModel::Widest {
    QStringList date;
    QStringList payment;
    QStringList deposit;
    QStringList balance;
};

// One row and its texts, made the first time the view asks for it.
struct RegisterTableModel::Texts {
    // Copied from the index once. The texts below use the calendar, currency and formatting
    // current when they were made, so a change of those must forget them.
    RegisterRow row;
    QString date;
    QString tags;
    QString payment;
    QString deposit;
    QString balance;
};

// Starts with an empty index, so `m_index` is never null; `show` reads the old index's category
// paths and accounts.
RegisterTableModel::RegisterTableModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_index(std::make_shared<const LibraryIndex>())
{
}

RegisterTableModel::~RegisterTableModel() = default;

void RegisterTableModel::setPresentation(
    const Formatting& formatting, const QString& currencyCode, const Calendar& calendar, Instant now)
{
    // Now only decides which dates are drawn fainter, at paint time; the texts stay.
    m_now = now;
    // Only a change of currency, time zone or locale name makes the formatted texts stale; any
    // other call just moves `now`.
    if (currencyCode == m_currencyCode && calendar.timeZoneId() == m_calendar.timeZoneId()
        && formatting.localeName() == m_formatting.localeName()) {
        return;
    }
    m_formatting = formatting;
    m_currencyCode = currencyCode;
    m_calendar = calendar;
    // With no rows the range would be 0..-1, so the announcement is skipped.
    if (!m_positions.empty()) {
        forget(0, rowCount() - 1);
        emit dataChanged(index(0, 0), index(rowCount() - 1, registerColumnCount - 1));
    }
}

void RegisterTableModel::setLiability(bool liability)
{
    if (liability == m_liability) {
        return;
    }
    m_liability = liability;
    // The liability flag renames only the payment and deposit headers, so only those two sections
    // are announced.
    emit headerDataChanged(
        Qt::Horizontal, static_cast<int>(RegisterColumn::payment), static_cast<int>(RegisterColumn::deposit));
}

// `positions` index into `index->transactionsByAccount(accountID)`, in the order shown.
void RegisterTableModel::show(
    std::shared_ptr<const LibraryIndex> index, const QUuid& accountID, std::vector<int> positions)
{
    // The old rows stay in place until the change is announced.
    const std::shared_ptr<const LibraryIndex> oldIndex = m_index;
    const std::span<const Transaction* const> oldEntries = m_entries;
    // Copied because `take` moves the new positions into `m_positions`; the old ones are still
    // needed to match rows and read their figures.
    const std::vector<int> oldPositions = m_positions;
    const std::span<const Transaction* const> entries = index->transactionsByAccount(accountID);
    // The old index is alive until the end of this call, so an entry at the same address is
    // the same entry: most rows are matched without reading the entry.
    const auto sameEntry = [&](std::size_t oldRow, std::size_t newRow) {
        const Transaction* was = oldEntries[oldPositions[oldRow]];
        const Transaction* is = entries[positions[newRow]];
        // The id test catches an edited entry, which is a different object with the same id.
        return was == is || was->id == is->id;
    };
    const std::size_t oldCount = oldPositions.size();
    const std::size_t newCount = positions.size();
    std::size_t prefix = 0;
    while (prefix < oldCount && prefix < newCount && sameEntry(prefix, prefix)) {
        ++prefix;
    }
    std::size_t suffix = 0;
    // The suffix is bounded by what is left after the prefix, so the two never overlap. Example:
    // old A B C D and new A B X C D give prefix 2 and suffix 2. Since 2 + 2 equals the old count
    // of 4, this is an insertion of row 2 only.
    while (suffix < oldCount - prefix && suffix < newCount - prefix
        && sameEntry(oldCount - 1 - suffix, newCount - 1 - suffix)) {
        ++suffix;
    }
    const bool sameRows = prefix == oldCount && prefix == newCount;
    const bool inserted = !sameRows && prefix + suffix == oldCount;
    const bool removed = !sameRows && prefix + suffix == newCount;
    // A renamed account or category changes the text of rows whose entries did not change.
    const bool namesChanged = accountID != m_accountID || index->categoryPaths() != oldIndex->categoryPaths()
        || index->accounts() != oldIndex->accounts();
    const auto take = [&] {
        m_index = std::move(index);
        m_accountID = accountID;
        m_entries = entries;
        m_positions = std::move(positions);
        m_widest.reset();
    };

    // From or to no rows a reset says the same in one step, without the view walking every row.
    if ((!sameRows && !inserted && !removed) || (!sameRows && (oldCount == 0 || newCount == 0))) {
        beginResetModel();
        take();
        m_extremes.reset();
        m_texts.clear();
        m_texts.resize(m_positions.size());
        endResetModel();
        return;
    }
    // Another account's extremes say nothing of this one's.
    ExtremesUpdate update(accountID == m_accountID ? m_extremes.get() : nullptr);
    if (inserted) {
        const int first = static_cast<int>(prefix);
        const int last = static_cast<int>(newCount - suffix) - 1;
        beginInsertRows({}, first, last);
        take();
        // Empty slots keep `m_texts` one per shown row; the new rows' texts are made on first ask.
        std::vector<std::unique_ptr<Texts>> blank(static_cast<std::size_t>(last - first + 1));
        m_texts.insert(
            m_texts.begin() + first, std::make_move_iterator(blank.begin()), std::make_move_iterator(blank.end()));
        // Read after `take`, from the new index, which the new positions index into.
        const LibraryIndex::RegisterBalances balances = m_index->registerBalances(m_accountID);
        for (int r = first; r <= last; ++r) {
            const int p = m_positions[r];
            update.come(m_entries[p]->amount, balances[static_cast<std::size_t>(p)]);
        }
        endInsertRows();
    } else if (removed) {
        const int first = static_cast<int>(prefix);
        const int last = static_cast<int>(oldCount - suffix) - 1;
        // The leaving rows' figures come from the old index and old positions, before `take`
        // replaces them.
        const LibraryIndex::RegisterBalances balances = oldIndex->registerBalances(m_accountID);
        for (int r = first; r <= last; ++r) {
            const int p = oldPositions[r];
            update.leave(oldEntries[p]->amount, balances[static_cast<std::size_t>(p)]);
        }
        beginRemoveRows({}, first, last);
        take();
        m_texts.erase(m_texts.begin() + first, m_texts.begin() + last + 1);
        endRemoveRows();
    } else {
        // Same rows in the same places: only their data may have changed, which the calls below
        // tell over the whole prefix.
        take();
    }
    // The rows on either side of the change may show new figures (running balances).
    announceChanged(*oldIndex, oldEntries, oldPositions, 0, 0, static_cast<int>(prefix), namesChanged, update);
    announceChanged(*oldIndex, oldEntries, oldPositions, static_cast<int>(oldCount - suffix),
        static_cast<int>(newCount - suffix), static_cast<int>(suffix), namesChanged, update);
    // A null result makes the next `extremes` call do a full pass.
    m_extremes = update.result();
}

// Compares old and new rows pair by pair. A row changed when its entry differs by value or its
// running balance moved; `all` marks every row. One `dataChanged` covers the first to the last
// changed row, including unchanged rows between them.
void RegisterTableModel::announceChanged(const LibraryIndex& oldIndex, std::span<const Transaction* const> oldEntries,
    const std::vector<int>& oldPositions, int oldFirst, int newFirst, int count, bool all, ExtremesUpdate& update)
{
    int firstChanged = -1;
    int lastChanged = -1;
    const LibraryIndex::RegisterBalances oldBalances = oldIndex.registerBalances(m_accountID);
    const LibraryIndex::RegisterBalances newBalances = m_index->registerBalances(m_accountID);
    for (int i = 0; i < count; ++i) {
        const int oldP = oldPositions[oldFirst + i];
        const int newP = m_positions[newFirst + i];
        const Transaction* was = oldEntries[oldP];
        const Transaction* is = m_entries[newP];
        const Decimal oldBalance = oldBalances[static_cast<std::size_t>(oldP)];
        const Decimal newBalance = newBalances[static_cast<std::size_t>(newP)];
        // Equal addresses mean the same unchanged entry, so the value comparison is skipped.
        const bool figuresChanged = (was != is && !(*was == *is)) || oldBalance != newBalance;
        if (figuresChanged) {
            update.leave(was->amount, oldBalance);
            update.come(is->amount, newBalance);
        }
        if (all || figuresChanged) {
            if (firstChanged < 0) {
                firstChanged = newFirst + i;
            }
            lastChanged = newFirst + i;
        }
    }
    if (firstChanged < 0) {
        return;
    }
    forget(firstChanged, lastChanged);
    emit dataChanged(index(firstChanged, 0), index(lastChanged, registerColumnCount - 1));
}

// The widest texts are dropped too, since a forgotten row may have held an extreme or one of the
// end dates.
void RegisterTableModel::forget(int first, int last)
{
    m_widest.reset();
    for (int i = first; i <= last; ++i) {
        m_texts[i].reset();
    }
}

// A linear scan over the shown rows; -1 when the transaction is not on show.
int RegisterTableModel::shownRow(const QUuid& transactionID) const
{
    for (std::size_t i = 0; i < m_positions.size(); ++i) {
        if (m_entries[m_positions[i]]->id == transactionID) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QSet<QUuid> RegisterTableModel::shownIDs() const
{
    QSet<QUuid> ids;
    ids.reserve(static_cast<qsizetype>(m_positions.size()));
    for (const int p : m_positions) {
        ids.insert(m_entries[p]->id);
    }
    return ids;
}

int RegisterTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_positions.size());
}

int RegisterTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : registerColumnCount;
}

const RegisterRow& RegisterTableModel::row(int shownRow) const
{
    return texts(shownRow).row;
}

const RegisterTableModel::Texts& RegisterTableModel::texts(int shownRow) const
{
    std::unique_ptr<Texts>& cached = m_texts[shownRow];
    if (!cached) {
        cached = std::make_unique<Texts>();
        cached->row = m_index->registerRow(m_accountID, static_cast<std::size_t>(m_positions[shownRow]));
        const RegisterRow& r = cached->row;
        cached->date = ShortDate::text(r.date, m_calendar, m_formatting);
        cached->tags = r.tags.join(QStringLiteral(", "));
        // Payment and deposit stay empty unless above zero, so a row shows at most one of the two.
        if (r.payment() > Decimal()) {
            cached->payment = MoneyText::formatted(r.payment(), false, m_currencyCode, m_formatting);
        }
        if (r.deposit() > Decimal()) {
            cached->deposit = MoneyText::formatted(r.deposit(), false, m_currencyCode, m_formatting);
        }
        cached->balance = MoneyText::formatted(r.balance, false, m_currencyCode, m_formatting);
        // Counts every row formatted, a measure of the work done on first asks.
        ++m_formattedRows;
    }
    return *cached;
}

QVariant RegisterTableModel::data(const QModelIndex& index, int role) const
{
    // Rows past `rowCount` would index past `m_texts`.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= registerColumnCount) {
        return {};
    }
    const RegisterRow& r = row(index.row());
    const RegisterColumn column = columnOf(index.column());
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case RegisterColumn::cleared:
            return {};
        case RegisterColumn::date:
            return texts(index.row()).date;
        case RegisterColumn::checkNumber:
            return r.checkNumber;
        case RegisterColumn::payee:
            return r.payee;
        case RegisterColumn::category:
            return r.categoryName;
        case RegisterColumn::tags:
            return texts(index.row()).tags;
        case RegisterColumn::payment:
            return texts(index.row()).payment;
        case RegisterColumn::deposit:
            return texts(index.row()).deposit;
        case RegisterColumn::balance:
            return texts(index.row()).balance;
        }
        return {};
    case stateRole:
        return static_cast<int>(r.cleared);
    case Qt::ToolTipRole:
        if (column == RegisterColumn::cleared) {
            return ClearedBadge::helpText(r.cleared);
        }
        if (column == RegisterColumn::payee && !r.memo.isEmpty()) {
            // Tooltips read markup; a memo is shown as the text it is.
            return QString(QStringLiteral("<qt>") + r.memo.toHtmlEscaped() + QStringLiteral("</qt>"));
        }
        return {};
    case Qt::ForegroundRole: {
        const QPalette palette = QGuiApplication::palette();
        switch (column) {
        case RegisterColumn::date:
            // Rows dated after `now` are drawn fainter; `setPresentation` keeps `now` up to date
            // without forgetting texts.
            return r.date > m_now ? QVariant(Color::secondary(palette)) : QVariant();
        case RegisterColumn::category:
            if (r.isTransfer) {
                return Color::blue();
            }
            // Compares the shown category name with the literal text, so only that exact name is
            // coloured.
            return r.categoryName == QLatin1StringView("Uncategorized") ? QVariant(Color::orange()) : QVariant();
        case RegisterColumn::tags:
            return Color::secondary(palette);
        case RegisterColumn::deposit:
            return Color::green();
        case RegisterColumn::balance:
            return r.balance.isNegative() ? QVariant(Color::red()) : QVariant();
        default:
            return {};
        }
    }
    case Qt::TextAlignmentRole:
        switch (column) {
        case RegisterColumn::cleared:
            return int(Qt::AlignCenter);
        case RegisterColumn::payment:
        case RegisterColumn::deposit:
        case RegisterColumn::balance:
            return int(Qt::AlignTrailing | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeading | Qt::AlignVCenter);
        }
    case memoRole:
        return r.memo;
    case idRole:
        return r.id;
    default:
        return {};
    }
}

// Needs at least one shown row for `front()`; `widest` checks for no rows before calling it.
const RegisterTableModel::Extremes& RegisterTableModel::extremes() const
{
    if (!m_extremes) {
        const LibraryIndex::RegisterBalances balances = m_index->registerBalances(m_accountID);
        Extremes found = Extremes::startingAt(balances[static_cast<std::size_t>(m_positions.front())]);
        for (const int p : m_positions) {
            found.include(m_entries[p]->amount, balances[static_cast<std::size_t>(p)]);
        }
        m_extremes = std::make_unique<Extremes>(found);
    }
    return *m_extremes;
}

const RegisterTableModel::Widest& RegisterTableModel::widest() const
{
    if (m_widest) {
        return *m_widest;
    }
    m_widest = std::make_unique<Widest>();
    if (m_positions.empty()) {
        return *m_widest;
    }
    // The longest amount text is that of the largest magnitude, or of the most negative
    // balance with its minus sign.
    const Extremes& found = extremes();
    const auto money
        = [this](const Decimal& amount) { return MoneyText::formatted(amount, false, m_currencyCode, m_formatting); };
    // The dates of the first and last shown rows.
    m_widest->date = {texts(0).date, texts(rowCount() - 1).date};
    // Negated so the payment text is measured as a positive magnitude, as `texts` shows
    // `payment()`.
    m_widest->payment = {money(-found.lowestAmount)};
    m_widest->deposit = {money(found.largestDeposit)};
    m_widest->balance = {money(found.highestBalance), money(found.lowestBalance)};
    return *m_widest;
}

QVariant RegisterTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // This role gives the column sizer the widest texts without it reading every row.
    if (orientation == Qt::Horizontal && role == TableColumns::widestTextsRole) {
        switch (columnOf(section)) {
        case RegisterColumn::date:
            return widest().date;
        case RegisterColumn::payment:
            return widest().payment;
        case RegisterColumn::deposit:
            return widest().deposit;
        case RegisterColumn::balance:
            return widest().balance;
        default:
            return {};
        }
    }
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) {
        // Amount headers stand over their figures.
        const RegisterColumn column = columnOf(section);
        const bool amount = column == RegisterColumn::payment || column == RegisterColumn::deposit
            || column == RegisterColumn::balance;
        return int((amount ? Qt::AlignTrailing : Qt::AlignLeading) | Qt::AlignVCenter);
    }
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (columnOf(section)) {
    case RegisterColumn::cleared:
        return QString();
    case RegisterColumn::date:
        return QStringLiteral("Date");
    case RegisterColumn::checkNumber:
        return QStringLiteral("Num");
    case RegisterColumn::payee:
        return QStringLiteral("Payee");
    case RegisterColumn::category:
        return QStringLiteral("Category");
    case RegisterColumn::tags:
        return QStringLiteral("Tags");
    case RegisterColumn::payment:
        return m_liability ? QStringLiteral("Charge") : QStringLiteral("Payment");
    case RegisterColumn::deposit:
        return m_liability ? QStringLiteral("Payment") : QStringLiteral("Deposit");
    case RegisterColumn::balance:
        return QStringLiteral("Balance");
    }
    return {};
}

} // namespace tobaru
