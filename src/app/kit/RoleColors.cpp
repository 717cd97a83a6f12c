/*
 * Reruns each widget's colour callback whenever the application palette changes. follow() applies
 * a callback at once and keeps it in a Follower child of the widget, named by its key, so a later
 * call with that key replaces it and deleting the widget ends it. All followers sit in one shared
 * list that a single application event filter, made on first use, walks on each palette change.
 */
#include "RoleColors.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace tobaru
{

namespace
{

// One widget's way of taking its colours, owned by the widget so it goes with it.
class Follower : public QObject
{
public:
    Follower(QWidget& owner, const QString& key, RoleColors::Apply apply);
    ~Follower() override;

    RoleColors::Apply apply;
};

QList<Follower*>& followers()
{
    static QList<Follower*> all;
    return all;
}

// Hears the application's palette change, before the widgets do, and runs every follower.
class PaletteWatch : public QObject
{
public:
    static void ensure()
    {
        static QPointer<PaletteWatch> watch;
        if (!watch && QCoreApplication::instance()) {
            watch = new PaletteWatch(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(watch);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
            const QPalette base = QGuiApplication::palette();
            // A follower may make or remove widgets, and with them other followers.
            QList<QPointer<Follower>> now;
            for (Follower* follower : followers()) {
                now.append(follower);
            }
            // Guarded pointers skip followers deleted by an earlier callback in this pass;
            // followers added during the pass first run here at the next change.
            for (const QPointer<Follower>& follower : now) {
                if (follower) {
                    follower->apply(base);
                }
            }
        }
        // Never consumes the event, so the widgets still receive the palette change after the
        // followers have run.
        return false;
    }

private:
    using QObject::QObject;
};

Follower::Follower(QWidget& owner, const QString& key, RoleColors::Apply apply)
    : QObject(&owner)
    , apply(std::move(apply))
{
    setObjectName(key);
    followers().append(this);
}

Follower::~Follower()
{
    followers().removeOne(this);
}

Follower* findFollower(QWidget& owner, const QString& key)
{
    for (QObject* child : owner.children()) {
        if (auto* follower = dynamic_cast<Follower*>(child); follower && follower->objectName() == key) {
            return follower;
        }
    }
    return nullptr;
}

} // namespace

void RoleColors::follow(QWidget& owner, const QString& key, Apply apply)
{
    PaletteWatch::ensure();
    // Applied before storing, so the widget has current colours without waiting for a palette
    // change.
    apply(QGuiApplication::palette());
    if (Follower* follower = findFollower(owner, key)) {
        follower->apply = std::move(apply);
    } else {
        new Follower(owner, key, std::move(apply));
    }
}

void RoleColors::forget(QWidget& owner, const QString& key)
{
    // Deleting null does nothing when no follower has that key.
    delete findFollower(owner, key);
}

} // namespace tobaru
