#pragma once

#include <QList>
#include <QStringList>

class QFormLayout;
class QFrame;
class QVBoxLayout;
class QWidget;

namespace tobaru
{

// Framed sections of one sheet read as one form: their label columns share one width, so
// every field starts at the same place.
class FormColumns
{
public:
    // Widens every label of the forms to the widest of them, and to any of `alsoFits` (texts a
    // label takes later, such as "From Account" for "To Account").
    static void alignLabels(const QList<QFormLayout*>& forms, const QStringList& alsoFits = {});
    // One framed section of a sheet: a panel holding `rows`, its fields growing, labels leading.
    static QFrame* section(QFormLayout*& rows);
    // The column that holds a sheet's sections on `content`: as far in from the sheet's sides
    // as its header, the sections a little apart, and no more room under the last than a
    // margin, so the sheet is as tall as what it shows.
    static QVBoxLayout* body(QWidget* content);
    static constexpr int sideMargin = 20;
};

} // namespace tobaru
