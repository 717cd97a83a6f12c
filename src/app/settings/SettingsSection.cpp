/*
 * Builds a section as a column: an optional header, a styled frame holding a form layout, and a
 * footer label hidden until it gets text. Labelled rows, full-width widgets and button rows all go
 * into that one form layout, so setRowVisible can hide a row by its field.
 */
#include "SettingsSection.h"

#include "kit/Color.h"
#include "kit/Typography.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tobaru
{

SettingsSection::SettingsSection(const QString& header, QWidget* parent)
    : QWidget(parent)
    , m_rows(new QFormLayout)
    , m_footer(new QLabel)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // With no header no label is created, and header() returns null.
    if (!header.isEmpty()) {
        m_header = new QLabel(header);
        m_header->setTextFormat(Qt::PlainText);
        m_header->setFont(Typography::headline());
        column->addWidget(m_header);
    }
    auto* box = new QFrame;
    box->setFrameShape(QFrame::StyledPanel);
    box->setLayout(m_rows);
    m_rows->setContentsMargins(12, 10, 12, 10);
    m_rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_rows->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(box);
    m_footer->setTextFormat(Qt::PlainText);
    m_footer->setWordWrap(true);
    m_footer->setFont(Typography::caption());
    Color::setTextShade(*m_footer, QPalette::WindowText, Color::Shade::secondary);
    m_footer->hide();
    column->addWidget(m_footer);
}

void SettingsSection::addRow(const QString& label, QWidget* field)
{
    auto* name = new QLabel(label);
    name->setTextFormat(Qt::PlainText);
    name->setBuddy(field);
    m_rows->addRow(name, field);
}

void SettingsSection::addWidget(QWidget* widget)
{
    m_rows->addRow(widget);
}

void SettingsSection::addButtons(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    for (QPushButton* button : buttons) {
        row->addWidget(button);
    }
    // The stretch packs the buttons at the leading side instead of spreading them across the row.
    row->addStretch(1);
    m_rows->addRow(row);
}

void SettingsSection::setRowVisible(QWidget* field, bool visible)
{
    // QFormLayout hides the row's label along with the field.
    m_rows->setRowVisible(field, visible);
}

void SettingsSection::setFooter(const QString& text)
{
    m_footer->setText(text);
    m_footer->setVisible(!text.isEmpty());
}

QString SettingsSection::footerText() const
{
    return m_footer->text();
}

QLabel* SettingsSection::valueLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label is returned without a parent; the row it is added to takes it over.
    Color::setTextShade(*label, QPalette::WindowText, Color::Shade::secondary);
    return label;
}

} // namespace tobaru
