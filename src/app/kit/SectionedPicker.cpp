#include "SectionedPicker.h"

#include "Icons.h"
#include "store/LibraryStore.h"

#include <QSignalBlocker>
#include <QStandardItemModel>

namespace tobaru
{

SectionedPicker::SectionedPicker(const QString& title, LibraryStore* store, QWidget* parent)
    : QComboBox(parent)
    , m_store(store)
{
    setTitle(title);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_store, &LibraryStore::indexChanged, this, &SectionedPicker::rebuild);
    connect(this, &QComboBox::activated, this, &SectionedPicker::pick);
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
    showSelection();
}

void SectionedPicker::showSelection()
{
    int shown = -1;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].kind == PickerEntry::Kind::choice && m_entries[i].id == m_selection) {
            shown = i;
            break;
        }
    }
    const QSignalBlocker blocker(this);
    setCurrentIndex(shown);
}

} // namespace tobaru
