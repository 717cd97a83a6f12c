/*
 * Builds one SegmentButton per title in a gapless row, inside an exclusive button group whose ids
 * are the titles' positions. current, setCurrent and pick all work in those positions.
 */
#include "SegmentedPicker.h"

#include "kit/ChoiceKeys.h"
#include "kit/SegmentButton.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>

namespace tobaru
{

SegmentedPicker::SegmentedPicker(const QStringList& titles, QWidget* parent)
    : QWidget(parent)
    , m_titles(titles)
    , m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < titles.size(); ++i) {
        auto* segment = new SegmentButton(titles[i]);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_group->addButton(segment, i);
        row->addWidget(segment);
    }
    // Starts on the first segment. setChecked emits no picked signal, which comes only from
    // idClicked.
    setCurrent(0);
    ChoiceKeys::of(m_group);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { emit picked(id); });
}

int SegmentedPicker::current() const
{
    return m_group->checkedId();
}

void SegmentedPicker::setCurrent(int segment)
{
    // A position with no button leaves the choice as it is.
    if (QAbstractButton* button = m_group->button(segment)) {
        button->setChecked(true);
    }
}

void SegmentedPicker::pick(int segment)
{
    if (QAbstractButton* button = m_group->button(segment)) {
        button->click();
    }
}

} // namespace tobaru
