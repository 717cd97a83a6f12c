#pragma once

#include <QString>
#include <QWidget>

class QFormLayout;
class QLabel;
class QLayout;

namespace tobaru
{

// One group of a settings tab: an optional header, a framed box of labelled rows and
// full-width controls, and an optional footer in small grey text beneath it.
class SettingsSection : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsSection(const QString& header = {}, QWidget* parent = nullptr);

    // A row with `label` on the leading side and `field` on the trailing side.
    void addRow(const QString& label, QWidget* field);
    void addRow(const QString& label, QLayout* field);
    // A control across the whole row.
    void addWidget(QWidget* widget);
    void addLayout(QLayout* layout);
    // Shows or hides a row added with addRow, label and field together.
    void setRowVisible(QWidget* field, bool visible);

    // The text under the box; an empty text hides it.
    void setFooter(const QString& text);
    QString footerText() const;
    QLabel* footer() const { return m_footer; }
    QLabel* header() const { return m_header; }

    // A value label for a row: plain text, secondary colour.
    static QLabel* valueLabel(const QString& text = {});

private:
    QLabel* m_header = nullptr;
    QFormLayout* m_rows;
    QLabel* m_footer;
};

} // namespace tobaru
