#pragma once

#include <QString>

class QFrame;
class QLabel;
class QLayout;
class QPushButton;
class QWidget;

namespace tobaru
{

// Small pieces the dashboard's cards share.
class CardParts
{
public:
    CardParts() = delete;

    // A borderless button in the link colour ("See All", "Reports").
    static QPushButton* linkButton(const QString& title);
    // A hairline between rows.
    static QFrame* divider();
    // A centred sentence in the secondary style for a card with nothing to show, at least
    // `minimumHeight` high.
    static QLabel* emptyText(const QString& text, int minimumHeight);
    // Deletes every item of a layout and the widgets in it.
    static void clear(QLayout& layout);
};

} // namespace tobaru
