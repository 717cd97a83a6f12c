#include "ContentView.h"

#include "backup/BackupController.h"
#include "frame/AppState.h"
#include "frame/BusyPanel.h"
#include "frame/Preferences.h"
#include "frame/SheetWindow.h"
#include "frame/WindowInUse.h"
#include "frame/WindowLock.h"
#include "gate/GateView.h"
#include "gate/LockView.h"
#include "kit/Alert.h"
#include "kit/FocusChain.h"
#include "kit/FocusRules.h"
#include "shell/DetailView.h"
#include "shell/FirstPaint.h"
#include "shell/SheetRouter.h"
#include "sidebar/SidebarView.h"
#include "store/LibraryStore.h"

#include <QDialog>
#include <QGraphicsBlurEffect>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSplitter>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace tobaru
{

namespace
{

// The window's alerts, in the order they are shown when several wait. A keyring that failed to
// remember the password has its own: the data file is fine, and saying otherwise alarms.
struct AlertSource {
    const char* title;
    std::function<std::optional<QString>(const ShellContext&)> text;
    std::function<void(const ShellContext&)> clear;
};

const std::array<AlertSource, 4>& alertSources()
{
    static const std::array<AlertSource, 4> sources = {
        AlertSource {"Tobaru", [](const ShellContext& c) { return c.appState->alertMessage(); },
            [](const ShellContext& c) { c.appState->setAlertMessage(std::nullopt); }},
        AlertSource {"Problem with your data file", [](const ShellContext& c) { return c.store->lastError(); },
            [](const ShellContext& c) { c.store->clearError(); }},
        AlertSource {"Backup problem", [](const ShellContext& c) { return c.backups->lastError(); },
            [](const ShellContext& c) { c.backups->clearError(); }},
        AlertSource {"Keyring problem", [](const ShellContext& c) { return c.store->keyringProblem(); },
            [](const ShellContext& c) { c.store->clearKeyringProblem(); }},
    };
    return sources;
}

void fade(QWidget* widget, qreal from, qreal to, std::function<void()> done = {})
{
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(from);
    widget->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setDuration(ContentView::fadeMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(from);
    animation->setEndValue(to);
    QObject::connect(animation, &QPropertyAnimation::finished, widget, [widget, to, done] {
        // A finished fade-in leaves no effect behind: the cover paints directly again.
        if (to >= 1.0) {
            widget->setGraphicsEffect(nullptr);
        }
        if (done) {
            done();
        }
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

// A still of the split view, shrunk and drawn back at full size so nothing in it can be read,
// laid opaquely over the split view while a cover is up. The live split view is blurred as well,
// but its own repaints under the blur (rows scrolled or laid out anew as the toolbar goes) can
// reach the screen unblurred for a frame or more; under the still nothing of them shows, from
// the first frame on, while the cover's veil fades in over it.
class CoverStill : public QWidget
{
public:
    explicit CoverStill(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    // Takes the still from `source`, as it would paint now.
    void take(QWidget& source)
    {
        // A sixteenth across and down: a glyph is a smudge of its line's colour.
        constexpr int shrink = 16;
        const QImage whole = source.grab().toImage();
        m_still = QPixmap::fromImage(whole.scaled(std::max(1, whole.width() / shrink),
            std::max(1, whole.height() / shrink), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        update();
    }

    void clear() { m_still = QPixmap(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!m_still.isNull()) {
            painter.drawPixmap(rect(), m_still);
        }
    }

private:
    QPixmap m_still;
};

std::unique_ptr<Screen> ContentView::makeSidebar(const ShellContext& context)
{
    return std::make_unique<SidebarView>(context);
}

std::unique_ptr<Screen> ContentView::makeAccessGate(const ShellContext& context)
{
    return std::make_unique<GateView>(context);
}

std::unique_ptr<Screen> ContentView::makeLockView(const ShellContext& context)
{
    return std::make_unique<LockView>(context, context.screenLock);
}

ContentView::ContentView(ShellContext context, LibraryUndoManager* undoManager, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_undoManager(undoManager)
    , m_split(new QSplitter(Qt::Horizontal))
    , m_sidebar(makeSidebar(context).release())
    , m_detail(new DetailView(context))
    , m_blur(new QGraphicsBlurEffect(this))
    , m_still(new CoverStill(this))
    , m_busy(new BusyPanel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_split);
    m_sidebar->setMinimumWidth(220);
    m_sidebar->setMaximumWidth(340);
    m_split->addWidget(m_sidebar);
    m_split->addWidget(m_detail);
    m_split->setCollapsible(0, false);
    m_split->setCollapsible(1, false);
    m_split->setStretchFactor(1, 1);
    // Wide enough at the usual desktop font for account names like "High-Interest Savings" and
    // the footer's totals to show whole; the user may narrow it to 220.
    m_split->setSizes({defaultSidebarWidth, 1280 - defaultSidebarWidth});

    m_blur->setBlurHints(QGraphicsBlurEffect::PerformanceHint);
    m_blur->setBlurRadius(0);
    m_blur->setEnabled(false);
    m_split->setGraphicsEffect(m_blur);

    m_busy->hide();

    m_fileWasLocked = m_context.store->accessState().is(LibraryStore::AccessState::Case::locked);
    connect(m_context.store, &LibraryStore::accessStateChanged, this, &ContentView::accessStateChanged);
    connect(m_context.appState, &AppState::isUnlockedChanged, this, &ContentView::updateCover);
    if (m_context.windowLock) {
        // The lock switches the toolbar's items off before the cover comes, and the keyboard moves
        // on from the one holding it: where it was is noted first.
        connect(m_context.windowLock, &WindowLock::aboutToHideData, this, &ContentView::noteFocusUnderCover);
    }
    connect(m_context.preferences, &Preferences::changed, this, [this](const QString& key) {
        if (key == QLatin1StringView(Preferences::requireAuthenticationKey)) {
            updateCover();
        }
    });
    connect(m_context.appState, &AppState::busyMessageChanged, this, &ContentView::updateBusyPanel);
    connect(m_context.appState, &AppState::sheetChanged, this, &ContentView::presentSheet);
    connect(m_context.appState, &AppState::alertMessageChanged, this, &ContentView::updateAlerts);
    connect(m_context.store, &LibraryStore::lastErrorChanged, this, &ContentView::updateAlerts);
    connect(m_context.store, &LibraryStore::keyringProblemChanged, this, &ContentView::updateAlerts);
    connect(m_context.backups, &BackupController::lastErrorChanged, this, &ContentView::updateAlerts);

    updateCover();
    updateBusyPanel();
    presentSheet();
    updateAlerts();
}

ContentView::~ContentView()
{
    if (m_sheetDialog) {
        m_sheetDialog->disconnect(this);
    }
    if (m_alert) {
        m_alert->disconnect(this);
    }
}

bool ContentView::isLibraryOpen() const
{
    return m_context.store->accessState().is(LibraryStore::AccessState::Case::open);
}

bool ContentView::isWindowLocked() const
{
    return m_context.preferences->requireAuthentication() && !m_context.appState->isUnlocked();
}

void ContentView::accessStateChanged()
{
    const bool wasLocked
        = std::exchange(m_fileWasLocked, m_context.store->accessState().is(LibraryStore::AccessState::Case::locked));
    // A locked file opens only with its password typed at the gate, and the screen lock takes
    // that password too: one password at start-up lifts both.
    if (wasLocked && isLibraryOpen()) {
        m_context.appState->setUnlocked(true);
    }
    updateCover();
    m_context.backups->checkIfDue();
}

void ContentView::updateCover()
{
    const Cover wanted = !isLibraryOpen() ? Cover::accessGate : isWindowLocked() ? Cover::lockView : Cover::none;
    if (wanted == m_coverKind && (m_cover || wanted == Cover::none)) {
        return;
    }
    if (m_coverKind == Cover::none && wanted != Cover::none) {
        // Noted already when the lock switched the toolbar off first.
        if (!m_focusUnderCover) {
            noteFocusUnderCover();
        }
        m_still->setGeometry(rect());
        m_still->take(*m_split);
        m_still->show();
        m_still->raise();
    }
    if (m_cover) {
        Screen* leaving = m_cover;
        leaving->setEnabled(false);
        leaving->setAttribute(Qt::WA_TransparentForMouseEvents);
        fade(leaving, 1.0, 0.0, [leaving] { leaving->deleteLater(); });
    }
    m_coverKind = wanted;
    m_cover = nullptr;
    if (wanted != Cover::none) {
        m_cover = (wanted == Cover::accessGate ? makeAccessGate(m_context) : makeLockView(m_context)).release();
        m_cover->setParent(this);
        m_cover->setGeometry(rect());
        m_cover->show();
        fade(m_cover, 0.0, 1.0);
    }
    m_split->setEnabled(wanted == Cover::none);
    if (wanted == Cover::none) {
        // The cover fades out over the split view as it unblurs.
        m_still->hide();
        m_still->clear();
        restoreFocus();
    }
    animateBlur(wanted == Cover::none ? 0 : blurRadius);
    updateBusyPanel();
    // What finished meanwhile shows once the cover has gone.
    updateAlerts();
    m_context.appState->setSheetsHeld(wanted != Cover::none);
}

void ContentView::noteFocusUnderCover()
{
    if (m_coverKind != Cover::none) {
        return;
    }
    // Anywhere in the window: the screen, the sidebar or the toolbar.
    QWidget* focus = window()->focusWidget();
    m_focusUnderCover = focus && window()->isAncestorOf(focus) ? focus : nullptr;
}

void ContentView::restoreFocus()
{
    // The keyboard goes back where it was before the cover came, else where the screen shown
    // starts it, else to the window's first stop.
    QWidget* target = std::exchange(m_focusUnderCover, nullptr);
    if (!target || !target->isVisible() || !target->isEnabled()) {
        target = keyboardStart();
    }
    if (target) {
        FocusRules::giveFocus(target);
    }
}

QWidget* ContentView::keyboardStart() const
{
    Screen* screen = m_detail->currentScreen();
    QWidget* start = screen ? screen->keyboardStart() : nullptr;
    return start ? start : FocusChain::first(m_split);
}

void ContentView::animateBlur(qreal target)
{
    if (target == m_targetBlur) {
        return;
    }
    m_targetBlur = target;
    if (m_blurAnimation) {
        m_blurAnimation->stop();
    }
    m_blur->setEnabled(true);
    if (target > 0) {
        // Covered from the first frame on: the cover's veil fades in, but the library under it
        // never shows through on the way, however slowly the frames come.
        m_blur->setBlurRadius(target);
        return;
    }
    auto* animation = new QPropertyAnimation(m_blur, "blurRadius", this);
    m_blurAnimation = animation;
    animation->setDuration(fadeMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(m_blur->blurRadius());
    animation->setEndValue(target);
    connect(animation, &QPropertyAnimation::finished, this, [this] {
        // An unblurred split view draws without the offscreen pass.
        if (m_targetBlur == 0) {
            m_blur->setEnabled(false);
        }
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ContentView::updateBusyPanel()
{
    const std::optional<QString>& message = m_context.appState->busyMessage();
    // Over the lock it would hide the card's own words; the work goes on unseen.
    m_busy->setVisible(message.has_value() && m_coverKind != Cover::lockView);
    if (message) {
        m_busy->setMessage(*message);
        placeOverlays();
        m_busy->raise();
    }
}

void ContentView::placeOverlays()
{
    for (QObject* child : children()) {
        if (auto* screen = qobject_cast<Screen*>(child)) {
            screen->setGeometry(rect());
        }
    }
    if (m_still->isVisibleTo(this) && m_still->geometry() != rect()) {
        // Laid out anew at the new size, and taken again.
        m_still->setGeometry(rect());
        m_still->take(*m_split);
    }
    const QSize busySize = m_busy->sizeHint();
    m_busy->setGeometry(QRect(QPoint((width() - busySize.width()) / 2, (height() - busySize.height()) / 2), busySize));
}

void ContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

void ContentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeOverlays();
    if (m_appeared) {
        return;
    }
    m_appeared = true;
    // Where the screen shown starts the keyboard, when it names a place: left alone, the window's
    // activation gives it to its first stop.
    Screen* screen = m_detail->currentScreen();
    QWidget* start = screen && m_coverKind == Cover::none ? screen->keyboardStart() : nullptr;
    if (start && !window()->focusWidget()) {
        FocusRules::giveFocus(start);
    }
    m_context.store->setUndoManager(m_undoManager);
    // An automatic backup that is due writes the whole library: not before the first frame.
    FirstPaint::after(window(), backupStartLatestMilliseconds, [backups = m_context.backups] { backups->start(); });
}

void ContentView::presentSheet()
{
    const std::optional<ActiveSheet>& sheet = m_context.appState->sheet();
    if (m_sheetDialog && sheet == m_shownSheet) {
        return;
    }
    if (m_sheetDialog) {
        // Replaced or withdrawn by the program: close without touching AppState.
        QDialog* old = m_sheetDialog;
        m_sheetDialog = nullptr;
        old->disconnect(this);
        old->close();
        old->deleteLater();
    }
    m_shownSheet = sheet;
    if (!sheet) {
        return;
    }
    auto* dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("sheet"));
    dialog->setWindowTitle(SheetRouter::title(*sheet));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* editor = SheetRouter::makeEditor(*sheet, m_context).release();
    layout->addWidget(editor);
    // A sheet names itself (the window title of its editor or of the frame in it), and its title
    // bar shows that name, the only place it is shown.
    QList<QWidget*> named = editor->findChildren<QWidget*>();
    named.prepend(editor);
    for (QWidget* widget : named) {
        if (!widget->windowTitle().isEmpty()) {
            dialog->setWindowTitle(widget->windowTitle());
            connect(widget, &QWidget::windowTitleChanged, dialog, &QWidget::setWindowTitle);
            break;
        }
    }
    setUpSheetWindow(*dialog);
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (m_sheetDialog != dialog) {
            return;
        }
        m_sheetDialog = nullptr;
        m_shownSheet.reset();
        dialog->deleteLater();
        // Work started from another window (Settings, say) goes back there once it is done.
        const QPointer<QWidget> returnTo = m_context.appState->sheetReturnsTo();
        m_context.appState->setSheet(std::nullopt);
        if (returnTo && returnTo->isVisible() && !m_context.appState->sheet()) {
            returnTo->raise();
            returnTo->activateWindow();
        }
    });
    m_sheetDialog = dialog;
    dialog->open();
}

void ContentView::updateAlerts()
{
    const auto& sources = alertSources();
    if (m_alert) {
        const std::optional<QString> text = sources[m_alertSource].text(m_context);
        if (text) {
            m_alert->setMessage(*text);
            return;
        }
        // Cleared elsewhere: the alert goes without clearing anything.
        Alert* old = m_alert;
        m_alert = nullptr;
        old->disconnect(this);
        old->close();
        old->deleteLater();
    }
    if (m_coverKind == Cover::lockView) {
        // Nothing but the lock shows over it: the next alert waits for the lift.
        return;
    }
    for (int i = 0; i < static_cast<int>(sources.size()); ++i) {
        const std::optional<QString> text = sources[i].text(m_context);
        if (!text) {
            continue;
        }
        // Over the window the person is in: what they set off from Settings is said there, not
        // behind it over this window; never over a pop-up, sheet, panel or question.
        auto* box = new Alert(i == 0 ? Alert::Icon::information : Alert::Icon::warning,
            QString::fromUtf8(sources[i].title), *text, WindowInUse::forAlert(window()));
        box->addButton(QStringLiteral("OK"), Alert::Role::cancel);
        connect(box, &Alert::finished, this, [this, box, i] {
            if (m_alert != box) {
                return;
            }
            m_alert = nullptr;
            // Ended here: its deletion has nothing more to say.
            box->disconnect(this);
            box->deleteLater();
            // Only the person's answer clears it. Closed unanswered by the program as it quits,
            // what it says is still to be said, at the next start if need be.
            if (box->clickedButton()) {
                alertSources()[i].clear(m_context);
            } else if (box->closedByProgram()) {
                return;
            }
            updateAlerts();
        });
        // Gone unanswered with the window it stood over, while the program goes on: said again at
        // once, over the window beneath. Looked at once the deletion is over (answered, it is gone
        // from m_alert, and nothing is left to say again).
        connect(box, &QObject::destroyed, this, &ContentView::updateAlerts, Qt::QueuedConnection);
        m_alert = box;
        m_alertSource = i;
        box->open();
        return;
    }
}

} // namespace tobaru
