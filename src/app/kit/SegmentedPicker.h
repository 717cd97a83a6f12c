#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;

namespace tobaru
{

// A row of mutually exclusive segments, one checked at a time. setCurrent shows the caller's
// choice without reporting it; picked reports the user's.
class SegmentedPicker : public QWidget
{
    Q_OBJECT
public:
    explicit SegmentedPicker(const QStringList& titles, QWidget* parent = nullptr);

    int current() const;
    void setCurrent(int segment);
    int count() const { return m_titles.size(); }
    const QStringList& titles() const { return m_titles; }
    // Picks a segment as the user would.
    void pick(int segment);

signals:
    void picked(int segment);

private:
    QStringList m_titles;
    QButtonGroup* m_group = nullptr;
};

} // namespace tobaru
