#pragma once

#include "model/Category.h"

#include <QList>

namespace tobaru
{

// The two-level tree every new library starts with: 6 income categories, then 14 expense
// parents each followed by its children, 51 in all.
class DefaultCategories
{
public:
    DefaultCategories() = delete;

    // New random ids on every call.
    static QList<Category> make();
};

} // namespace tobaru
