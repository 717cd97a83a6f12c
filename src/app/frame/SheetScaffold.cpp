#include "SheetScaffold.h"

#include "kit/ActionText.h"
#include "kit/DateField.h"
#include "kit/FittedLabel.h"
#include "kit/FormColumns.h"
#include "kit/SteadyButton.h"
#include "kit/Typography.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tobaru
{

void dismissSheet(QWidget* widget)
{
    QWidget* window = widget->window();
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->accept();
    } else {
        window->close();
    }
}

QString SheetScaffold::undoHint()
{
    return QStringLiteral("You can undo this with Edit \u25B8 Undo.");
}

QHBoxLayout* SheetScaffold::makeFooter()
{
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    // Set here: a row inside the sheet's own stack would take that stack's spacing, none.
    footer->setSpacing(buttonSpacing);
    return footer;
}

SheetScaffold::SheetScaffold(Options options, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_content(content)
{
    setFixedWidth(m_options.width);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(FormColumns::sideMargin, 20, FormColumns::sideMargin, 4);
    header->setSpacing(2);
    // The title goes to the sheet's title bar (see windowTitle), and only there.
    setWindowTitle(m_options.title);
    // A long account or file name is cut with "…", whole in the tooltip, within the sheet's width.
    // Made in the sheet: shown before it had a parent, it would be a window of its own for a moment.
    m_subtitle = new FittedLabel(this);
    m_subtitle->setObjectName(QStringLiteral("sheetSubtitle"));
    m_subtitle->setFont(Typography::callout());
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(m_subtitle);
    setSubtitle(m_options.subtitle);
    stack->addLayout(header);

    if (m_content) {
        stack->addWidget(m_content, 1);
    }

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    stack->addWidget(divider);

    QHBoxLayout* footer = makeFooter();
    if (m_options.destructiveTitle) {
        m_destructive = new QPushButton(ActionText::literal(*m_options.destructiveTitle));
        m_destructive->setObjectName(QStringLiteral("destructiveButton"));
        m_destructive->setAutoDefault(false);
        connect(m_destructive, &QPushButton::clicked, this, &SheetScaffold::confirmDestructive);
        footer->addWidget(m_destructive);
    }
    footer->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, [this] { dismissSheet(this); });
    footer->addWidget(m_cancel);
    // The default button takes Return from the sheet's fields; a disabled one ignores it. A
    // button holding the keyboard takes Return itself.
    m_primary = new SteadyButton(ActionText::literal(m_options.primaryTitle));
    m_primary->setDefault(true);
    connect(m_primary, &QPushButton::clicked, this, &SheetScaffold::save);
    footer->addWidget(m_primary);
    stack->addLayout(footer);

    setCanSave(m_options.canSave);
}

void SheetScaffold::setCanSave(bool canSave)
{
    m_options.canSave = canSave;
    m_primary->setEnabled(canSave);
}

void SheetScaffold::setSubtitle(std::optional<QString> subtitle)
{
    m_options.subtitle = std::move(subtitle);
    m_subtitle->setTexts({m_options.subtitle.value_or(QString())});
    m_subtitle->setVisible(m_options.subtitle.has_value());
}

QPushButton* SheetScaffold::primaryButton() const
{
    return m_primary;
}

void SheetScaffold::setPrimaryTitle(const QString& title, const QStringList& alsoFits)
{
    m_options.primaryTitle = title;
    m_primary->setText(ActionText::literal(title));
    QStringList titles;
    for (const QString& other : alsoFits) {
        titles.append(ActionText::literal(other));
    }
    m_primary->setTitles(titles);
}

void SheetScaffold::save()
{
    // A date typed and not yet taken in (Save reached by a shortcut, the focus still in the
    // field) is taken now; one that does not read turns Save off.
    for (DateField* field : findChildren<DateField*>()) {
        field->commit();
    }
    if (!m_options.canSave) {
        return;
    }
    if (m_options.onSave) {
        m_options.onSave();
    }
    dismissSheet(this);
}

void SheetScaffold::confirmDestructive()
{
    if (m_confirmation) {
        return;
    }
    const QString action = *m_options.destructiveTitle;
    auto* box = new Alert(Alert::Icon::warning, action + QLatin1Char('?'), undoHint(), this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* confirm = box->addButton(ActionText::literal(action), Alert::Role::destructive);
    confirm->setObjectName(QStringLiteral("confirmDestructive"));
    box->setDefaultButton(box->addButton(QStringLiteral("Cancel"), Alert::Role::cancel));
    connect(box, &Alert::finished, this, [this, box, confirm] {
        if (box->clickedButton() != confirm) {
            return;
        }
        if (m_options.onDestructive) {
            m_options.onDestructive();
        }
        dismissSheet(this);
    });
    m_confirmation = box;
    box->open();
}

} // namespace tobaru
