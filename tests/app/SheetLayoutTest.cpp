#include "Settle.h"
#include "SheetRequests.h"
#include "ShellFixture.h"

#include "frame/AppState.h"
#include "shell/ContentView.h"
#include "shell/MainWindow.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>

#include <algorithm>

using namespace tobaru;
using events::settle;

namespace
{

// How far the sheet's fields and labels stay from its sides, and the least room between two
// footer buttons.
constexpr int sideMargin = 20;
constexpr int leastButtonGap = 6;
// The most room left between the last part of the content and the line over the buttons.
constexpr int mostEmptyBand = 20;

QRect inSheet(const QWidget* widget, const QWidget* sheet)
{
    return QRect(widget->mapTo(sheet, QPoint(0, 0)), widget->size());
}

bool framed(const QFrame* frame)
{
    return frame->frameShape() == QFrame::StyledPanel || frame->frameShape() == QFrame::Panel
        || frame->frameShape() == QFrame::Box;
}

// A framed list or table is seen as one whole; the parts of a frameless scrolling page are seen
// one by one, where its viewport shows them.
bool insideFramedScrolling(const QWidget* widget, const QWidget* sheet)
{
    for (const QWidget* up = widget->parentWidget(); up && up != sheet; up = up->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(up);
        if (area && framed(area)) {
            return true;
        }
    }
    return false;
}

// Where `widget` shows in the sheet, cut to the viewports it sits in.
QRect shownIn(const QWidget* widget, const QWidget* sheet)
{
    QRect at = QRect(widget->mapTo(sheet, QPoint(0, 0)), widget->size());
    for (const QWidget* up = widget->parentWidget(); up && up != sheet; up = up->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(up)) {
            const QWidget* viewport = area->viewport();
            at &= QRect(viewport->mapTo(sheet, QPoint(0, 0)), viewport->size());
        }
    }
    return at;
}

bool isPanel(const QWidget* widget)
{
    if (qobject_cast<const QGroupBox*>(widget)) {
        return true;
    }
    const auto* frame = qobject_cast<const QFrame*>(widget);
    return frame && !qobject_cast<const QAbstractScrollArea*>(widget) && framed(frame);
}

// What a person sees of the sheet: the shown widgets that have no shown parts of their own, a
// scrolling area as one whole, and the framed panels, whose edges are drawn.
QList<QWidget*> seenParts(QWidget* sheet)
{
    QList<QWidget*> parts;
    for (QWidget* widget : sheet->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(sheet) || widget->isWindow() || insideFramedScrolling(widget, sheet)
            || shownIn(widget, sheet).isEmpty()) {
            continue;
        }
        const QList<QWidget*> inner = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        const bool leaf = std::none_of(
            inner.begin(), inner.end(), [sheet](QWidget* w) { return w->isVisibleTo(sheet) && !w->isWindow(); });
        const auto* area = qobject_cast<QAbstractScrollArea*>(widget);
        if (leaf || isPanel(widget) || (area && framed(area))) {
            parts.append(widget);
        }
    }
    return parts;
}

// The line over the footer: the lowest shown horizontal line.
QFrame* footerLine(QWidget* sheet)
{
    QFrame* lowest = nullptr;
    for (QFrame* frame : sheet->findChildren<QFrame*>()) {
        if (frame->isVisibleTo(sheet) && frame->frameShape() == QFrame::HLine
            && (!lowest || inSheet(frame, sheet).top() > inSheet(lowest, sheet).top())) {
            lowest = frame;
        }
    }
    return lowest;
}

class SheetLayoutTest : public ShellFixture
{
protected:
    static QDialog* openSheet(TobaruApp& app, const ActiveSheet& request)
    {
        app.appState()->setSheet(request);
        settle();
        QDialog* sheet = app.mainWindow()->contentView()->sheetDialog();
        if (sheet) {
            events::untilLaidOut();
        }
        return sheet;
    }
};

} // namespace

// Every sheet is laid out alike: its fields and labels 20 px in from its sides, its forms in
// framed groups, its footer buttons apart from one another, and no empty band over them; with
// the main window at its least size and at a large one.
TEST_F(SheetLayoutTest, EverySheetSharesOneLayout)
{
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    for (const QSize size : {window->minimumSize(), QSize(1400, 900)}) {
        window->resize(size);
        settle();
        for (const ActiveSheet& request : everySheet(app.store()->library())) {
            SCOPED_TRACE(rawValue(request.kind).toStdString() + " over a window of " + std::to_string(size.width())
                + "×" + std::to_string(size.height()));
            QDialog* sheet = openSheet(app, request);
            ASSERT_NE(sheet, nullptr);
            QFrame* line = footerLine(sheet);
            ASSERT_NE(line, nullptr);
            const int lineTop = inSheet(line, sheet).top();

            // The reconciliation's table runs from side to side, as a list of rows does.
            const bool edgeToEdge = request.kind == ActiveSheet::Kind::reconcile;
            int lowest = 0;
            QList<QRect> buttons;
            for (QWidget* part : seenParts(sheet)) {
                const QRect at = shownIn(part, sheet);
                const std::string what
                    = part->metaObject()->className() + std::string(" ") + part->objectName().toStdString();
                if (at.top() >= lineTop + line->height()) {
                    if (qobject_cast<QPushButton*>(part)) {
                        buttons.append(at);
                    }
                    continue;
                }
                if (part == line) {
                    continue;
                }
                lowest = std::max(lowest, at.bottom() + 1);
                if (!edgeToEdge || !qobject_cast<QAbstractScrollArea*>(part)) {
                    EXPECT_GE(at.left(), sideMargin) << what;
                    EXPECT_LE(at.right() + 1, sheet->width() - sideMargin) << what;
                }
            }
            EXPECT_LE(lineTop - lowest, mostEmptyBand) << "empty band over the buttons";

            // Each form sits in a framed group.
            for (QFormLayout* form : sheet->findChildren<QFormLayout*>()) {
                if (!form->parentWidget() || !form->parentWidget()->isVisibleTo(sheet)) {
                    continue;
                }
                bool framed = false;
                for (QWidget* up = form->parentWidget(); up && up != sheet; up = up->parentWidget()) {
                    framed = framed || isPanel(up);
                }
                const QLayoutItem* first = form->itemAt(0, QFormLayout::LabelRole);
                EXPECT_TRUE(framed) << "a form outside a group, its first label "
                                    << (first && first->widget() ? first->widget()->objectName().toStdString() : "");
            }

            ASSERT_GE(buttons.size(), 2);
            std::sort(buttons.begin(), buttons.end(), [](QRect a, QRect b) { return a.left() < b.left(); });
            for (qsizetype i = 1; i < buttons.size(); ++i) {
                EXPECT_GE(buttons[i].left() - buttons[i - 1].right() - 1, leastButtonGap) << "buttons " << i;
            }
            app.appState()->setSheet(std::nullopt);
            settle();
        }
    }
}
