#include "PlaceholderCovers.h"

#include "frame/PlaceholderScreen.h"
#include "store/LibraryStore.h"

#include <QLabel>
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
    markStale();
}

QString PlaceholderGate::title() const
{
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
        title = m_context.store->isNewLibrary() ? QStringLiteral("Welcome to Tobaru")
                                                : QStringLiteral("Protect Your Data");
        break;
    case Case::legacyUnavailable:
        title = QStringLiteral("Your Data File Can’t Be Opened");
        detail = state.reason;
        break;
    }
    m_title->setText(title);
    m_detail->setText(detail);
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

} // namespace tobaru
