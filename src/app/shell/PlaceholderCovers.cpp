/*
 * Builds three simple screens: an access gate whose title and detail follow the store's access
 * state, a lock notice, and a sidebar list of overview items and open accounts. The gate and the
 * lock paint a translucent veil of the window colour behind their labels. The sidebar keeps its
 * list and AppState's selection in step in both directions: picking a row sets the selection, and
 * a selection change highlights the matching row. While m_filling is set, row changes made by the
 * code itself are not sent back to AppState.
 */
#include "PlaceholderCovers.h"

#include "shell/AppState.h"
#include "shell/PlaceholderScreen.h"
#include "store/LibraryStore.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

namespace tobaru
{

namespace
{

// A cover lets the blurred window show through.
void paintVeil(QWidget* widget)
{
    QPainter painter(widget);
    QColor veil = widget->palette().color(QPalette::Window);
    // At 0.6 opacity, the window colour is drawn at alpha 153 of 255 over what lies beneath.
    veil.setAlphaF(0.6);
    painter.fillRect(widget->rect(), veil);
}

} // namespace

PlaceholderGate::PlaceholderGate(ShellContext context, QWidget* parent)
    : Screen(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("accessGate"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    m_title = PlaceholderScreen::label(QString(), 2.0, true);
    m_title->setObjectName(QStringLiteral("gateTitle"));
    layout->addWidget(m_title);
    m_detail = PlaceholderScreen::label(QString(), 1.0, false);
    layout->addWidget(m_detail);
    layout->addWidget(PlaceholderScreen::label(
        QStringLiteral("The screens that open the library are not available in this version yet."), 1.0, false));
    layout->addStretch(1);
    refreshOn(m_context.store, &LibraryStore::accessStateChanged);
    refreshOn(m_context.store, &LibraryStore::isNewLibraryChanged);
    // The title and detail labels start empty; refresh() fills them from the access state.
    markStale();
}

QString PlaceholderGate::title() const
{
    // Returns whatever refresh() last set, so it is empty while the library is open.
    return m_title->text();
}

void PlaceholderGate::refresh()
{
    using Case = LibraryStore::AccessState::Case;
    const LibraryStore::AccessState& state = m_context.store->accessState();
    QString title;
    QString detail;
    switch (state.state) {
    case Case::open:
        break;
    case Case::locked:
        title = QStringLiteral("Your Library Is Locked");
        break;
    case Case::needsPassword:
        // The needsPassword case has two titles: one for a new library and one for an existing
        // library that still needs protecting.
        title = m_context.store->isNewLibrary() ? QStringLiteral("Welcome to Tobaru")
                                                : QStringLiteral("Protect Your Data");
        break;
    case Case::legacyUnavailable:
        title = QStringLiteral("Your Data File Can’t Be Opened");
        // Only the unavailable case has a detail line, and it carries the store's reason text
        // unchanged.
        detail = state.reason;
        break;
    }
    m_title->setText(title);
    m_detail->setText(detail);
    // Hiding an empty detail label keeps it from leaving a blank gap between the title and the
    // note.
    m_detail->setVisible(!detail.isEmpty());
}

void PlaceholderGate::paintEvent(QPaintEvent*)
{
    paintVeil(this);
}

PlaceholderLock::PlaceholderLock(QWidget* parent)
    : Screen(parent)
{
    setObjectName(QStringLiteral("lockView"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(PlaceholderScreen::label(QStringLiteral("Tobaru Is Locked"), 2.0, true));
    layout->addWidget(PlaceholderScreen::label(
        QStringLiteral("Unlocking with the system password is not available in this version yet."), 1.0, false));
    layout->addStretch(1);
}

void PlaceholderLock::paintEvent(QPaintEvent*)
{
    paintVeil(this);
}

PlaceholderSidebar::PlaceholderSidebar(ShellContext context, QWidget* parent)
    : Screen(parent)
    , m_context(context)
    , m_list(new QListWidget)
{
    setObjectName(QStringLiteral("sidebar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // clear() and setCurrentItem() in refresh() and showSelection() fire this signal too;
        // m_filling stops those calls from rewriting the selection.
        if (m_filling || !item) {
            return;
        }
        const QVariant kind = item->data(Qt::UserRole);
        const QUuid account = item->data(Qt::UserRole + 1).toUuid();
        // Overview rows carry no UUID at UserRole + 1, so toUuid() is null and the row's kind
        // picks the overview item; account rows carry their ID.
        m_context.appState->setSelection(account.isNull()
                ? SidebarItem::overview(static_cast<SidebarItem::Kind>(kind.toInt()))
                : SidebarItem::account(account));
    });
    connect(m_context.appState, &AppState::selectionChanged, this, &PlaceholderSidebar::showSelection);
    refreshOn(m_context.store, &LibraryStore::libraryChanged);
    markStale();
}

void PlaceholderSidebar::refresh()
{
    m_filling = true;
    m_list->clear();
    for (const SidebarItem& item : SidebarItem::overviewItems()) {
        auto* row = new QListWidgetItem(item.title(), m_list);
        row->setData(Qt::UserRole, static_cast<int>(item.kind));
    }
    for (const Account& account : m_context.store->library().accounts) {
        // Closed accounts get no row, so a selected closed account leaves no row highlighted.
        if (account.isClosed) {
            continue;
        }
        auto* row = new QListWidgetItem(account.name, m_list);
        row->setData(Qt::UserRole, static_cast<int>(SidebarItem::Kind::account));
        row->setData(Qt::UserRole + 1, account.id);
    }
    m_filling = false;
    // Called after m_filling is cleared, but showSelection() sets the flag again for its own
    // changes.
    showSelection();
}

void PlaceholderSidebar::showSelection()
{
    const std::optional<SidebarItem>& selection = m_context.appState->selection();
    m_filling = true;
    // Clearing first means that when there is no selection, or no row matches it, nothing stays
    // highlighted.
    m_list->setCurrentItem(nullptr);
    for (int row = 0; row < m_list->count() && selection; ++row) {
        QListWidgetItem* item = m_list->item(row);
        const QUuid account = item->data(Qt::UserRole + 1).toUuid();
        // A match needs both the kind and the account ID. For overview rows both IDs are null, so
        // the kind alone decides.
        if (static_cast<SidebarItem::Kind>(item->data(Qt::UserRole).toInt()) == selection->kind
            && account == selection->accountID) {
            m_list->setCurrentItem(item);
            break;
        }
    }
    m_filling = false;
}

} // namespace tobaru
