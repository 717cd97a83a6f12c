#pragma once

#include "kit/Alert.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tobaru
{

class FittedLabel;
class SteadyButton;

// The common frame of the editor sheets: a header with the subtitle, the editor's own form, and
// a footer with an optional destructive action, Cancel and the primary action.
// Placed in a sheet dialog: Escape cancels and only closes the sheet; Return runs the primary
// action and closes the sheet, and does nothing while the editor cannot save. A destructive
// action asks first.
class SheetScaffold : public QWidget
{
    Q_OBJECT
public:
    struct Options {
        QString title;
        std::optional<QString> subtitle;
        QString primaryTitle;
        bool canSave = true;
        int width = 480;
        std::optional<QString> destructiveTitle;
        std::function<void()> onDestructive;
        std::function<void()> onSave;
    };

    // Takes ownership of `content`.
    SheetScaffold(Options options, QWidget* content, QWidget* parent = nullptr);

    void setCanSave(bool canSave);
    bool canSave() const { return m_options.canSave; }
    void setSubtitle(std::optional<QString> subtitle);
    // Shows `title` on the primary button, which keeps the width of the widest of `alsoFits`,
    // so Cancel beside it stays put while the title follows what the sheet holds.
    void setPrimaryTitle(const QString& title, const QStringList& alsoFits = {});
    // The sheet's title, shown in its window's title bar.
    QString sheetTitle() const { return m_options.title; }

    QWidget* content() const { return m_content; }
    QPushButton* primaryButton() const;
    QPushButton* cancelButton() const { return m_cancel; }
    // Absent without a destructive title.
    QPushButton* destructiveButton() const { return m_destructive; }
    // The open confirmation of the destructive action, if any.
    Alert* destructiveConfirmation() const { return m_confirmation; }

    // The message under every destructive confirmation.
    static QString undoHint();
    // The row under a sheet's dividing line that holds its buttons, spaced apart as an alert's
    // are. A sheet that draws its own frame uses it too, so every sheet's buttons sit alike.
    static QHBoxLayout* makeFooter();
    static constexpr int buttonSpacing = 8;

private:
    void save();
    void confirmDestructive();

    Options m_options;
    FittedLabel* m_subtitle = nullptr;
    QWidget* m_content = nullptr;
    SteadyButton* m_primary = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_destructive = nullptr;
    QPointer<Alert> m_confirmation;
};

// Closes the sheet that holds `widget` (its window), by the same path as Cancel.
void dismissSheet(QWidget* widget);

} // namespace tobaru
