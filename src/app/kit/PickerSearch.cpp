#include "PickerSearch.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

#include <algorithm>

namespace tobaru
{

namespace
{

// How `typed` reaches `text`: 0 from its start or from the start of its own name (a category's
// name after its parent's, "Insurance" in "Home: Insurance"), 1 only from a later word, -1 not at
// all. A word starts wherever something other than a space follows what is no letter or digit
// ("TFSA" in "Brokerage / TFSA", "RRSP" in "Retirement (RRSP)").
int reach(QStringView text, QStringView typed)
{
    const qsizetype parent = text.lastIndexOf(u": ");
    if (text.startsWith(typed, Qt::CaseInsensitive)
        || (parent >= 0 && text.sliced(parent + 2).startsWith(typed, Qt::CaseInsensitive))) {
        return 0;
    }
    for (qsizetype at = 1; at < text.size(); ++at) {
        if (!text[at - 1].isLetterOrNumber() && !text[at].isSpace()
            && text.sliced(at).startsWith(typed, Qt::CaseInsensitive)) {
            return 1;
        }
    }
    return -1;
}

// The picker whose open list `list` is; none for any other list.
QComboBox* pickerOf(QAbstractItemView* list)
{
    for (QObject* outer = list->parent(); outer; outer = outer->parent()) {
        if (auto* picker = qobject_cast<QComboBox*>(outer)) {
            return picker->view() == list ? picker : nullptr;
        }
    }
    return nullptr;
}

// The rule watching the application, while one does.
QPointer<PickerSearch>& watchingSearch()
{
    static QPointer<PickerSearch> rule;
    return rule;
}

} // namespace

PickerSearch::PickerSearch(QObject* parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
    watchingSearch() = this;
}

PickerSearch::~PickerSearch()
{
    if (watchingSearch() == this) {
        watchingSearch() = nullptr;
    }
}

bool PickerSearch::isGoing(const QComboBox* picker, quint64 at) const
{
    // Less than the interval after the last key, as the desktop stamped them when they were typed:
    // an interval of none ends every search at once.
    return picker && m_picker == picker && m_lastKeyAt && at >= *m_lastKeyAt
        && at - *m_lastKeyAt < static_cast<quint64>(QApplication::keyboardInputInterval());
}

bool PickerSearch::isSearching(const QWidget& widget, quint64 at)
{
    const PickerSearch* rule = watchingSearch();
    auto* list = qobject_cast<QAbstractItemView*>(const_cast<QWidget*>(&widget));
    const QComboBox* picker = list ? pickerOf(list) : qobject_cast<const QComboBox*>(&widget);
    return rule && rule->isGoing(picker, at) && !rule->m_typed.isEmpty();
}

int PickerSearch::find(
    const QAbstractItemModel& model, const QModelIndex& root, int column, int from, const QString& typed)
{
    const int rows = model.rowCount(root);
    int later = -1;
    for (int step = 0; step < rows; ++step) {
        const QModelIndex entry = model.index((from + step) % rows, column, root);
        if (!(model.flags(entry) & Qt::ItemIsEnabled)) {
            continue;
        }
        const int reached = reach(entry.data().toString(), typed);
        if (reached == 0) {
            return entry.row();
        }
        if (reached == 1 && later < 0) {
            later = entry.row();
        }
    }
    return later;
}

bool PickerSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    auto* list = qobject_cast<QAbstractItemView*>(watched);
    QComboBox* picker = list ? pickerOf(list) : qobject_cast<QComboBox*>(watched);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const QString text = key.text();
    if (!picker || picker->isEditable()
        || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        return false;
    }
    const bool going = isGoing(picker, key.timestamp());
    const int shown = list ? list->currentIndex().row() : picker->currentIndex();
    if (key.key() == Qt::Key_Backspace) {
        // Takes the last letter back from a search going on.
        if (!going || m_typed.isEmpty()) {
            return false;
        }
        m_typed.chop(1);
    } else {
        if (text.isEmpty() || !text.front().isPrint() || ((!going || m_typed.isEmpty()) && text.front().isSpace())) {
            return false;
        }
        if (!going) {
            // A new search looks past the entry shown, so the same name typed again reaches the
            // next entry of that name.
            m_picker = picker;
            m_typed.clear();
            m_from = shown + 1;
        }
        m_typed += text;
    }
    m_lastKeyAt = key.timestamp();
    if (m_typed.isEmpty()) {
        return true;
    }

    // A search going on looks again from where it began, so each letter narrows what the whole
    // of it reaches; a letter typed again and again steps on from the entry shown.
    const bool sameKey = m_typed.size() > 1
        && std::all_of(m_typed.cbegin(), m_typed.cend(), [&](QChar c) { return c == m_typed.front(); });
    const int found = find(*picker->model(), picker->rootModelIndex(), picker->modelColumn(),
        sameKey ? shown + 1 : m_from, sameKey ? m_typed.left(1) : m_typed);
    if (found < 0 || found == shown) {
        return true;
    }
    if (list) {
        list->setCurrentIndex(picker->model()->index(found, picker->modelColumn(), picker->rootModelIndex()));
    } else {
        // As the picker reports an entry the person chose.
        picker->setCurrentIndex(found);
        emit picker->activated(found);
        emit picker->textActivated(picker->itemText(found));
    }
    return true;
}

} // namespace tobaru
