#include "kit/Appearance.h"
#include "ColorSchemePreference.h"
#include "PaintedInk.h"
#include "kit/AmountField.h"
#include "kit/ClearedBadge.h"
#include "kit/Color.h"
#include "kit/DateField.h"
#include "kit/SegmentedPicker.h"
#include "register/RegisterBadgeDelegate.h"
#include "register/RegisterTableModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDBusVariant>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tobaru;

namespace
{

using painted::contrast;

} // namespace

TEST(AppearanceTest, BothSchemesKeepTextReadableAndSelectInTheAccentColour)
{
    for (const Appearance::Scheme scheme : {Appearance::Scheme::light, Appearance::Scheme::dark}) {
        SCOPED_TRACE(scheme == Appearance::Scheme::light ? "light" : "dark");
        const QPalette p = Appearance::palette(scheme);
        EXPECT_GE(contrast(p.color(QPalette::Active, QPalette::WindowText), p.color(QPalette::Window)), 7.0);
        EXPECT_GE(contrast(p.color(QPalette::Active, QPalette::Text), p.color(QPalette::Base)), 7.0);
        EXPECT_GE(contrast(p.color(QPalette::Active, QPalette::ButtonText), p.color(QPalette::Button)), 7.0);
        EXPECT_GE(contrast(p.color(QPalette::Active, QPalette::HighlightedText),
                      p.color(QPalette::Active, QPalette::Highlight)),
            3.0);
        EXPECT_EQ(p.color(QPalette::Active, QPalette::Highlight), Color::blue());
        // Disabled text is fainter than enabled text, yet still there.
        const double enabled = contrast(p.color(QPalette::Active, QPalette::WindowText), p.color(QPalette::Window));
        const double disabled = contrast(p.color(QPalette::Disabled, QPalette::WindowText), p.color(QPalette::Window));
        EXPECT_LT(disabled, enabled);
        EXPECT_GT(disabled, 1.8);
    }
    const bool darkIsDark = Appearance::palette(Appearance::Scheme::dark).color(QPalette::Window).lightnessF() < 0.3;
    EXPECT_TRUE(darkIsDark);
}

TEST(AppearanceTest, ThePortalsColourSchemeValueIsRead)
{
    using Scheme = ColorSchemePreference::Scheme;
    struct Case {
        QVariant value;
        Scheme scheme;
    };
    const Case cases[] = {
        {QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1u)))), Scheme::dark},
        {QVariant::fromValue(QDBusVariant(2u)), Scheme::light},
        {QVariant(0u), Scheme::none},
        {QVariant(7u), Scheme::none},
        {QVariant(QStringLiteral("dark")), Scheme::none},
        {QVariant(), Scheme::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorSchemePreference::fromPortalValue(c.value), c.scheme) << c.value.typeName();
    }
}

// As painted in either scheme: the edge of an unticked box, beside its label or in a table's row,
// of a radio button and of the uncleared badge a person clicks to clear an entry stands 3:1 from
// the ground around it and from its own inside; the edge of a field stands 3:1 from the window and
// from the field, that of a list 3:1 from the window, and a button shows 3:1 from the window by its
// edge or its fill, at rest and in the ring that shows the keyboard focus; the chosen segment of a
// picker stands 3:1 from the others.
TEST(AppearanceTest, ControlEdgesAndTheChosenSegmentStandOut)
{
    const QPalette saved = QApplication::palette();
    for (const Appearance::Scheme scheme : {Appearance::Scheme::light, Appearance::Scheme::dark}) {
        SCOPED_TRACE(scheme == Appearance::Scheme::light ? "light" : "dark");
        QApplication::setPalette(Appearance::palette(scheme));
        QWidget window;
        window.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(16, 16, 16, 16);
        auto* box = new QCheckBox(QStringLiteral("Closed"));
        auto* radio = new QRadioButton(QStringLiteral("Add to my current data"));
        auto* table = new QTableWidget(1, 1);
        table->setShowGrid(false);
        auto* item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        table->setItem(0, 0, item);
        auto* picker
            = new SegmentedPicker({QStringLiteral("30 Days"), QStringLiteral("60 Days"), QStringLiteral("90 Days")});
        picker->setFixedHeight(24);
        picker->setCurrent(1);
        auto* line = new QLineEdit(QStringLiteral("Groceries"));
        auto* amount = new AmountField(QStringLiteral("Amount"), Decimal(125));
        auto* date = new DateField;
        auto* spin = new QSpinBox;
        spin->setValue(7);
        auto* notes = new QPlainTextEdit;
        auto* list = new QComboBox;
        list->addItems({QStringLiteral("Monthly"), QStringLiteral("Weekly")});
        auto* button = new QPushButton(QStringLiteral("Cancel"));
        auto* badge = new ClearedBadge(ClearedState::uncleared);
        // The register's cleared column, its one row uncleared.
        QStandardItemModel rows(1, 1);
        rows.setData(rows.index(0, 0), static_cast<int>(ClearedState::uncleared), RegisterTableModel::stateRole);
        auto* registerTable = new QTableView;
        registerTable->setModel(&rows);
        registerTable->setShowGrid(false);
        registerTable->setItemDelegate(new RegisterBadgeDelegate(registerTable));
        for (QWidget* control : std::initializer_list<QWidget*> {
                 box, radio, table, badge, registerTable, picker, line, amount, date, spin, notes, list, button}) {
            layout->addWidget(control);
        }
        window.resize(360, 760);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QApplication::processEvents();
        const QImage image = window.grab().toImage();
        const QColor ground = painted::background(image, image.rect());

        struct Indicator {
            const char* name;
            QRect rect;
        };
        QStyleOptionButton boxOption;
        boxOption.initFrom(box);
        QStyleOptionButton radioOption;
        radioOption.initFrom(radio);
        const QRect cell = table->visualItemRect(item).translated(table->viewport()->mapTo(&window, QPoint()));
        const QRect badgeRect(badge->mapTo(&window, QPoint()), badge->size());
        const QRect badgeCell = registerTable->visualRect(rows.index(0, 0))
                                    .translated(registerTable->viewport()->mapTo(&window, QPoint()));
        const Indicator indicators[] = {
            {"check box",
                box->style()
                    ->subElementRect(QStyle::SE_CheckBoxIndicator, &boxOption, box)
                    .translated(box->mapTo(&window, QPoint()))},
            {"radio button",
                radio->style()
                    ->subElementRect(QStyle::SE_RadioButtonIndicator, &radioOption, radio)
                    .translated(radio->mapTo(&window, QPoint()))},
            // The cell holds nothing but its box.
            {"box in a row", cell},
            {"uncleared badge", badgeRect},
            {"uncleared badge in a row", badgeCell},
        };
        for (const Indicator& indicator : indicators) {
            SCOPED_TRACE(indicator.name);
            const QColor edge = painted::ink(image, indicator.rect);
            const QColor inside = painted::background(image, indicator.rect);
            EXPECT_GE(contrast(edge, inside), 3.0)
                << edge.name().toStdString() << " in " << inside.name().toStdString();
            // In a row, and round the badge, the inside is the ground.
            if (std::string_view(indicator.name).find(" in a row") == std::string_view::npos
                && indicator.rect != badgeRect) {
                EXPECT_GE(contrast(edge, ground), 3.0)
                    << edge.name().toStdString() << " on " << ground.name().toStdString();
            }
        }

        // Across the left edge at half height: the window just outside and the strongest pixel on the
        // edge's line; and the colour most of the control's inside is painted in. A field's edge parts it from the
        // window and from its own inside, a list's edge stands on the window, and a button shows by its edge or its
        // fill.
        enum class Shown { edgeOnBothSides, edgeOnWindow, edgeOrFillOnWindow };
        struct Edged {
            const char* name;
            QWidget* control;
            Shown shown;
        };
        const Edged edged[] = {
            {"line edit", line, Shown::edgeOnBothSides},
            {"amount field", amount, Shown::edgeOnBothSides},
            {"date field", date, Shown::edgeOnBothSides},
            {"spin box", spin, Shown::edgeOnBothSides},
            {"notes", notes, Shown::edgeOnBothSides},
            {"list", list, Shown::edgeOnWindow},
            {"button", button, Shown::edgeOrFillOnWindow},
        };
        // The edge at rest, then the ring that takes its place while the control has the keyboard focus.
        const auto expectEdge = [&](const QImage& shot, const Edged& control) {
            const QPoint left = control.control->mapTo(&window, QPoint(0, control.control->height() / 2));
            const QColor outside = shot.pixelColor(left - QPoint(3, 0));
            QColor edge = outside;
            for (const int x : {0, 1}) {
                const QColor pixel = shot.pixelColor(left + QPoint(x, 0));
                if (contrast(pixel, outside) > contrast(edge, outside)) {
                    edge = pixel;
                }
            }
            // The inside's own colour: what most of the control is painted in, whatever text it holds.
            const QRect body(control.control->mapTo(&window, QPoint()), control.control->size());
            const QColor inside = painted::background(shot, body.adjusted(3, 3, -3, -3));
            const double onWindow = control.shown == Shown::edgeOrFillOnWindow
                ? std::max(contrast(edge, outside), contrast(inside, outside))
                : contrast(edge, outside);
            EXPECT_GE(onWindow, 3.0) << edge.name().toStdString() << " round " << inside.name().toStdString() << " on "
                                     << outside.name().toStdString();
            if (control.shown == Shown::edgeOnBothSides) {
                EXPECT_GE(contrast(edge, inside), 3.0)
                    << edge.name().toStdString() << " round " << inside.name().toStdString();
            }
        };
        for (const Edged& control : edged) {
            SCOPED_TRACE(control.name);
            ASSERT_FALSE(control.control->hasFocus());
            expectEdge(image, control);
        }
        for (const Edged& control : edged) {
            SCOPED_TRACE(std::string(control.name) + " with the focus");
            control.control->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            ASSERT_TRUE(control.control->hasFocus() || control.control->isAncestorOf(QApplication::focusWidget()));
            expectEdge(window.grab().toImage(), control);
        }
        window.setFocus(Qt::OtherFocusReason);

        const auto segments = picker->findChildren<QAbstractButton*>();
        ASSERT_EQ(segments.size(), 3);
        // Inside each segment, clear of its edge and its text.
        const auto fill = [&](const QAbstractButton* segment) {
            return image.pixelColor(segment->mapTo(&window, QPoint(4, segment->height() / 2)));
        };
        for (const int other : {0, 2}) {
            EXPECT_GE(contrast(fill(segments[1]), fill(segments[other])), 3.0)
                << fill(segments[1]).name().toStdString() << " beside " << fill(segments[other]).name().toStdString();
        }
    }
    QApplication::setPalette(saved);
}
