#pragma once

#include "frame/ActiveSheet.h"
#include "frame/Screen.h"
#include "frame/ShellContext.h"
#include "kit/Alert.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include <QDialog>
class QGraphicsBlurEffect;
class QPropertyAnimation;
class QSplitter;

namespace tobaru
{

class BusyPanel;
class CoverStill;
class DetailView;
class LibraryUndoManager;

// The main window's content: the sidebar and detail split; over it the access gate while the
// library is not open, or the lock view while the window is locked (the split then blurred
// and disabled); the busy panel above everything; the sheet asked for by AppState; and the
// window's alerts, each clearing its source when dismissed.
class ContentView : public QWidget
{
    Q_OBJECT
public:
    enum class Cover { none, accessGate, lockView };

    // `undoManager` is handed to the store when the window is first shown.
    ContentView(ShellContext context, LibraryUndoManager* undoManager, QWidget* parent = nullptr);
    ~ContentView() override;

    static constexpr int blurRadius = 24;
    static constexpr int defaultSidebarWidth = 300;
    static constexpr int fadeMilliseconds = 250;
    // The automatic backups start once the window's first frame is on the screen, or this long
    // after it was first shown if it doesn't paint (shown minimised).
    static constexpr int backupStartLatestMilliseconds = 2000;

    // The routes of the parts that arrive with their own screens.
    static std::unique_ptr<Screen> makeSidebar(const ShellContext& context);
    static std::unique_ptr<Screen> makeAccessGate(const ShellContext& context);
    static std::unique_ptr<Screen> makeLockView(const ShellContext& context);

    Cover cover() const { return m_coverKind; }
    Screen* coverScreen() const { return m_cover; }
    QSplitter* splitView() const { return m_split; }
    DetailView* detailView() const { return m_detail; }
    Screen* sidebar() const { return m_sidebar; }
    // The blur the split view is heading to (the animation may still be on its way).
    qreal targetBlurRadius() const { return m_targetBlur; }
    BusyPanel* busyPanel() const { return m_busy; }
    QDialog* sheetDialog() const { return m_sheetDialog; }
    Alert* alert() const { return m_alert; }

    bool isWindowLocked() const;
    bool isLibraryOpen() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateCover();
    // Notes where the keyboard is in the window, for restoreFocus() once the cover coming now has gone.
    void noteFocusUnderCover();
    void restoreFocus();
    // Where the keyboard starts in the window: where the screen shown starts it, else the first stop.
    QWidget* keyboardStart() const;
    // A blur comes at once, and goes with an animation.
    void animateBlur(qreal target);
    void updateBusyPanel();
    void placeOverlays();
    void presentSheet();
    void updateAlerts();
    void accessStateChanged();

    ShellContext m_context;
    QPointer<LibraryUndoManager> m_undoManager;
    QSplitter* m_split;
    Screen* m_sidebar;
    DetailView* m_detail;
    QGraphicsBlurEffect* m_blur;
    qreal m_targetBlur = 0;
    // The blur on its way out, while it runs.
    QPointer<QPropertyAnimation> m_blurAnimation;
    QPointer<Screen> m_cover;
    // Under a cover, over the split view: the library as it was, past reading.
    CoverStill* m_still;
    // Where the keyboard was in the window when a cover came over it (or is coming), until the
    // cover goes.
    QPointer<QWidget> m_focusUnderCover;
    Cover m_coverKind = Cover::none;
    BusyPanel* m_busy;
    QPointer<QDialog> m_sheetDialog;
    std::optional<ActiveSheet> m_shownSheet;
    QPointer<Alert> m_alert;
    int m_alertSource = -1;
    bool m_appeared = false;
    bool m_fileWasLocked = false;
};

} // namespace tobaru
