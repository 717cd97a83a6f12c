#pragma once

#include <QObject>

class QWidget;

namespace tobaru
{

// Whether the person has a sheet, panel or prompt of the program open, in any of its windows.
// Every window that waits for the person's answer is modal, however it is run (a sheet opened
// over the main window or over Settings, an alert, a confirmation, a password prompt, a file
// panel run on its own), so the rule needs no list of them: a new one is covered as it shows.
class ModalWindows : public QObject
{
    Q_OBJECT
public:
    explicit ModalWindows(QObject* parent = nullptr);
    ~ModalWindows() override;

    bool anyOpen() const { return m_open; }

    // The window that takes the keys meant for `window`: the sheet, panel or alert in front of
    // those open over it, else `window` itself. A window one of them blocks drops every key.
    static QWidget* inFront(QWidget* window);

signals:
    // anyOpen() changed. The first one counts at once, as it shows; the last one has closed
    // once the turn that closed it is over, so that what its answer sets off (a panel's next
    // prompt, a sheet that replaces it) is open by then and keeps the count.
    void openChanged(bool open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool anyShown();
    void setOpen(bool open);

    bool m_open = false;
    bool m_closeQueued = false;
};

} // namespace tobaru
