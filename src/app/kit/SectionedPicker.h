#pragma once

#include "PickerEntry.h"

#include <QComboBox>
#include <QList>
#include <QUuid>

#include <optional>

namespace tobaru
{

class LibraryStore;

// A drop-down choice of one library entity, its entries grouped under headings and rebuilt
// from the store's index whenever the index changes. It is bound both ways to an optional
// identifier: setSelection shows the caller's choice, selectionEdited reports the user's.
// A selection that matches no entry (a deleted or excluded entity) shows no chosen entry and
// stays as it is until the user picks one.
class SectionedPicker : public QComboBox
{
    Q_OBJECT
public:
    const QString& title() const { return m_title; }
    void setTitle(const QString& title);

    const std::optional<QUuid>& selection() const { return m_selection; }
    void setSelection(const std::optional<QUuid>& selection);

    // The entries as listed now, headings included.
    const QList<PickerEntry>& listed() const { return m_entries; }
    // The position of the selection among the entries; -1 when none shows it.
    int shownEntry() const { return currentIndex(); }

    // Picks an entry as the user would (headings cannot be picked).
    void pick(int entry);

    // Asks for the width of its longest entry, but gives way to the labels beside it down to a
    // short name's width; a chosen name longer than its width shows cut with "…".
    QSize minimumSizeHint() const override;

signals:
    void selectionEdited(const std::optional<QUuid>& selection);

protected:
    SectionedPicker(const QString& title, LibraryStore* store, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;

    // What the picker lists for the current index.
    virtual QList<PickerEntry> makeEntries() const = 0;
    // Lists the entries again; subclasses call it once made and whenever an option changes.
    void rebuild();

    LibraryStore* store() const { return m_store; }

private:
    void showSelection();

    QString m_title;
    LibraryStore* m_store;
    std::optional<QUuid> m_selection;
    QList<PickerEntry> m_entries;
};

} // namespace tobaru
