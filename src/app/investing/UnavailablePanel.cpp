/*
 * Builds a centred placeholder column: a symbol, a title and an optional description between two
 * equal stretches. setAction later slots a centred button row in under the text. The closing
 * stretch stays the layout's last item, which setAction relies on.
 */
#include "UnavailablePanel.h"

#include "frame/PlaceholderScreen.h"
#include "kit/Color.h"
#include "kit/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tobaru
{

UnavailablePanel::UnavailablePanel(
    const QString& title, const QString& symbolName, const QString& description, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    // The stretches above and below share the spare height equally, so the content sits vertically
    // centred.
    layout->addStretch(1);
    auto* symbol = new QLabel;
    symbol->setAlignment(Qt::AlignCenter);
    Icons::setSymbol(*symbol, symbolName, 40, Color::Shade::secondary);
    layout->addWidget(symbol);
    m_title = PlaceholderScreen::label(title, 1.5, true);
    m_title->setObjectName(QStringLiteral("unavailableTitle"));
    layout->addWidget(m_title);
    // An empty description makes no label, leaving only the symbol and the title.
    if (!description.isEmpty()) {
        QLabel* text = PlaceholderScreen::label(description);
        text->setObjectName(QStringLiteral("unavailableDescription"));
        text->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(text);
    }
    layout->addStretch(1);
}

QPushButton* UnavailablePanel::setAction(const QString& title, std::function<void()> action)
{
    m_button = new QPushButton(title);
    m_button->setObjectName(QStringLiteral("unavailableAction"));
    // The action is moved into the lambda, so the connection holds the callable for as long as it
    // lasts.
    connect(m_button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_button);
    row->addStretch(1);
    // The cast holds because the constructor set a QVBoxLayout on this widget.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // Under the text, above the closing stretch.
    layout->insertLayout(layout->count() - 1, row);
    return m_button;
}

QString UnavailablePanel::title() const
{
    return m_title->text();
}

} // namespace tobaru
