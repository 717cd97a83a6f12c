/*
 * Drives a combo box from the entries a subclass makes, headings and choices alike, and ties the
 * shown row to an optional identifier rather than to a row number. rebuild refills the model from
 * makeEntries whenever the store's index changes. showSelection then finds the choice whose id
 * equals the selection. A user's pick stores that id and reports it. Signals are blocked while the
 * model is refilled and while the current row is set, so only pick emits selectionEdited.
 */
#include "SectionedPicker.h"

#include "Icons.h"
#include "store/LibraryStore.h"

#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace tobaru
{

SectionedPicker::SectionedPicker(const QString& title, LibraryStore* store, QWidget* parent)
    : QComboBox(parent)
    , m_store(store)
{
    setTitle(title);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The constructor lists nothing itself: makeEntries is pure virtual here, so the first rebuild
    // has to come from the subclass.
    connect(m_store, &LibraryStore::indexChanged, this, &SectionedPicker::rebuild);
    connect(this, &QComboBox::activated, this, &SectionedPicker::pick);
}

QSize SectionedPicker::minimumSizeHint() const
{
    QSize size = QComboBox::minimumSizeHint();
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Room for a short name, as "Groceries" or "Chequing", and the entry's symbol.
    constexpr int shortName = 14;
    const QSize text(fontMetrics().averageCharWidth() * shortName + iconSize().width() + 4, fontMetrics().height());
    // Keeps the smaller of the combo box's own hint and the hint for fourteen average characters
    // plus the icon, so a long entry never raises the minimum beyond a short name.
    size.setWidth(std::min(size.width(), style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this).width()));
    return size;
}

void SectionedPicker::paintEvent(QPaintEvent*)
{
    // As the combo box draws itself, with the chosen name cut to the room it has.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // With no current row, the label shows the placeholder, which setTitle makes the title, in the
    // placeholder colour.
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
        option.currentText = placeholderText();
    }
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const int iconRoom = option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4;
    // The text gets the edit field less the icon, its 4-point gap and 2 more. For example, a
    // 120-wide field with a 16-wide icon leaves 98 for the text.
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width() - iconRoom - 2);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void SectionedPicker::setTitle(const QString& title)
{
    m_title = title;
    setAccessibleName(title);
    setPlaceholderText(title);
}

void SectionedPicker::setSelection(const std::optional<QUuid>& selection)
{
    m_selection = selection;
    showSelection();
}

void SectionedPicker::pick(int entry)
{
    // A heading or a row out of range changes nothing: the shown row goes back to the selection,
    // and nothing is reported.
    if (entry < 0 || entry >= m_entries.size() || m_entries[entry].kind != PickerEntry::Kind::choice) {
        showSelection();
        return;
    }
    m_selection = m_entries[entry].id;
    showSelection();
    emit selectionEdited(m_selection);
}

void SectionedPicker::rebuild()
{
    const QSignalBlocker blocker(this);
    m_entries = makeEntries();
    clear();
    auto* model = qobject_cast<QStandardItemModel*>(this->model());
    for (const PickerEntry& entry : std::as_const(m_entries)) {
        auto* item = new QStandardItem(entry.text);
        if (entry.kind == PickerEntry::Kind::heading) {
            // Headings name a section; they are neither chosen nor reached with the keys.
            item->setFlags(Qt::NoItemFlags);
            QFont font = this->font();
            font.setBold(true);
            item->setFont(font);
        } else if (!entry.symbolName.isEmpty()) {
            item->setIcon(Icons::icon(entry.symbolName));
        }
        model->appendRow(item);
    }
    // The selection outlives the rebuild. It is matched by id, so it shows again wherever its
    // entry now sits, and no row shows once that entry is gone.
    showSelection();
}

void SectionedPicker::showSelection()
{
    // The first choice with the selection's id wins; with none, -1 leaves the combo box without a
    // current row.
    int shown = -1;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].kind == PickerEntry::Kind::choice && m_entries[i].id == m_selection) {
            shown = i;
            break;
        }
    }
    // Blocked so that moving the current row sends no change signals to listeners.
    const QSignalBlocker blocker(this);
    setCurrentIndex(shown);
}

} // namespace tobaru
