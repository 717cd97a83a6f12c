#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace tobaru
{

// Overwrites secrets in memory before it is released, in a way the compiler keeps.
class Secrets
{
public:
    static void wipe(void* data, std::size_t size);
    // Only a buffer held by this one object is overwritten: a shared one still belongs to others,
    // and writing would first copy it.
    static void wipe(QByteArray& bytes);
    static void wipe(QString& text);
};

} // namespace tobaru
