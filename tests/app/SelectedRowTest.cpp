/*
 * Checks that the sidebar's delegate paints a selected account row with a symbol that stands out
 * from the selection highlight, in the light and dark schemes and with the window active or
 * inactive. Each pass paints that one row into an image already filled with the highlight of the
 * matching colour group. It then looks for the pixel in the row's first 40 columns whose grey
 * level is farthest from the highlight.
 */
#include "LibraryViewFixture.h"

#include "kit/Appearance.h"
#include "ops/SampleLibrary.h"
#include "sidebar/SidebarView.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>

using namespace tobaru;

namespace
{

// Compares grey levels only (0 to 255), so two colours of equal brightness count as equal.
int distance(QColor a, QColor b)
{
    return std::abs(qGray(a.rgb()) - qGray(b.rgb()));
}

} // namespace

class SelectedRowTest : public LibraryViewFixture
{
};

// A window that is not the active one draws its selection on the pale inactive highlight: the
// sidebar's symbols must not stay white on it.
TEST_F(SelectedRowTest, TheSidebarsSymbolsStayReadableOnAnInactiveSelection)
{
    // Each scheme replaces the application palette, so the original is put back at the end.
    const QPalette saved = QApplication::palette();
    for (const Appearance::Scheme scheme : {Appearance::Scheme::light, Appearance::Scheme::dark}) {
        SCOPED_TRACE(static_cast<int>(scheme));
        const QPalette palette = Appearance::palette(scheme);
        QApplication::setPalette(palette);
        SidebarView view(context);
        view.resize(294, 700);
        view.show();
        settle();
        QListWidget* list = view.list();
        const QListWidgetItem* row = view.row(SidebarItem::account(store->library().accounts[0].id));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(), store->library().accounts[0].name);
        const QModelIndex index = list->model()->index(list->row(row), 0);

        for (const bool activeWindow : {true, false}) {
            SCOPED_TRACE(activeWindow);
            const QPalette::ColorGroup group = activeWindow ? QPalette::Active : QPalette::Inactive;
            QStyleOptionViewItem option;
            option.initFrom(list);
            option.rect = QRect(0, 0, 280, 32);
            option.palette = palette;
            option.state = QStyle::State_Enabled | QStyle::State_Selected;
            // With State_Active cleared, the delegate paints as for an inactive window, whose
            // highlight comes from the Inactive group.
            option.state.setFlag(QStyle::State_Active, activeWindow);
            option.widget = list;
            QImage image(option.rect.size(), QImage::Format_ARGB32);
            const QColor highlight = palette.color(group, QPalette::Highlight);
            // Pixels the delegate leaves untouched keep the highlight and add nothing to the
            // distance.
            image.fill(highlight);
            {
                QPainter painter(&image);
                list->itemDelegateForIndex(index)->paint(&painter, option, index);
            }
            // The symbol sits in the row's first 40 pixels: its ink stands out from the highlight.
            int strongest = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < 40; ++x) {
                    strongest = std::max(strongest, distance(image.pixelColor(x, y), highlight));
                }
            }
            // At least one pixel of the symbol must lie more than 100 grey levels from the
            // highlight.
            EXPECT_GT(strongest, 100);
        }
    }
    QApplication::setPalette(saved);
}
