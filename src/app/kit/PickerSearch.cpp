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

// Whether `typed` starts `text`, or with `anyWord` one of its later words: a word starts wherever
// something other than a space follows what is no letter or digit ("TFSA" in "Brokerage / TFSA",
// "RRSP" in "Retirement (RRSP)", a category's own name after its parent's).
bool reaches(QStringView text, QStringView typed, bool anyWord)
{
    if (!anyWord) {
        return text.startsWith(typed, Qt::CaseInsensitive);
    }
    for (qsizetype at = 1; at < text.size(); ++at) {
        if (!text[at - 1].isLetterOrNumber() && !text[at].isSpace()
            && text.mid(at).startsWith(typed, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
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

} // namespace

PickerSearch::PickerSearch(QObject* parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

int PickerSearch::find(
    const QAbstractItemModel& model, const QModelIndex& root, int column, int from, const QString& typed)
{
    const int rows = model.rowCount(root);
    for (const bool anyWord : {false, true}) {
        for (int step = 0; step < rows; ++step) {
            const QModelIndex entry = model.index((from + step) % rows, column, root);
            if ((model.flags(entry) & Qt::ItemIsEnabled) && reaches(entry.data().toString(), typed, anyWord)) {
                return entry.row();
            }
        }
    }
    return -1;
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
    if (!picker || picker->isEditable() || text.isEmpty() || !text.front().isPrint()
        || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        return false;
    }
    const bool going
        = m_picker == picker && m_lastKey.isValid() && m_lastKey.elapsed() <= QApplication::keyboardInputInterval();
    if (!going && text.front().isSpace()) {
        return false;
    }
    m_picker = picker;
    m_lastKey.start();
    m_typed = going ? m_typed + text : text;

    // A new search, or a letter typed again, looks past the entry shown; a search going on
    // keeps it while it still matches.
    const bool sameKey = m_typed.size() > 1
        && std::all_of(m_typed.cbegin(), m_typed.cend(), [&](QChar c) { return c == m_typed.front(); });
    const int shown = list ? list->currentIndex().row() : picker->currentIndex();
    const int from = shown < 0 ? 0 : going && !sameKey ? shown : shown + 1;
    const int found = find(
        *picker->model(), picker->rootModelIndex(), picker->modelColumn(), from, sameKey ? m_typed.left(1) : m_typed);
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
