/*
 * Turns the symbol names the program stores into icons and pixmaps. A fixed hash decides which
 * names are known and which freedesktop theme name, if any, stands for each one. resourcePath
 * sends every unknown name to the placeholder drawing, so a stored name never reaches a resource
 * path or a theme lookup unchecked. SymbolIconEngine draws a bundled SVG tinted by inked() in the
 * palette colour for the icon's mode, and keeps a small per-engine cache of drawn pixmaps. icon()
 * keeps one QIcon per known name, pixmap() recolours a theme icon or a drawing once, and
 * setSymbol() has RoleColors redraw a label's pixmap whenever its palette changes.
 */
#include "Icons.h"

#include "RoleColors.h"

#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

#include <map>
#include <tuple>

// Resources of a static library are registered by hand, outside any namespace.
static void registerSymbolResources()
{
    Q_INIT_RESOURCE(symbols);
}

namespace tobaru
{

using namespace Qt::StringLiterals;

namespace
{

// Symbol name -> freedesktop icon name ("" where the theme has no standard match).
const QHash<QString, QString>& symbolMap()
{
    // Built on the first call and kept for the process. Its keys are the whole set of known names,
    // and an empty value means only the bundled drawing is used.
    static const QHash<QString, QString> map {
        {u"airplane"_s, {}},
        {u"arrow.clockwise"_s, u"view-refresh"_s},
        {u"arrow.down.circle"_s, {}},
        {u"arrow.down.circle.fill"_s, {}},
        {u"arrow.down.right"_s, {}},
        {u"arrow.down.to.line"_s, {}},
        {u"arrow.left.arrow.right"_s, {}},
        {u"arrow.left.arrow.right.circle"_s, {}},
        {u"arrow.left.arrow.right.circle.fill"_s, {}},
        {u"arrow.triangle.2.circlepath"_s, {}},
        {u"arrow.up.circle"_s, {}},
        {u"arrow.up.circle.fill"_s, {}},
        {u"arrow.up.forward"_s, {}},
        {u"arrow.up.right"_s, {}},
        {u"arrow.up.to.line"_s, {}},
        {u"banknote"_s, {}},
        {u"beach.umbrella"_s, {}},
        {u"bell.badge"_s, {}},
        {u"bicycle"_s, {}},
        {u"building.columns"_s, {}},
        {u"calendar"_s, u"x-office-calendar"_s},
        {u"calendar.badge.checkmark"_s, {}},
        {u"calendar.badge.clock"_s, {}},
        {u"calendar.badge.exclamationmark"_s, {}},
        {u"calendar.badge.plus"_s, {}},
        {u"car"_s, {}},
        {u"cart"_s, {}},
        {u"chart.bar"_s, {}},
        {u"chart.bar.doc.horizontal"_s, {}},
        {u"chart.bar.xaxis"_s, {}},
        {u"chart.line.uptrend.xyaxis"_s, {}},
        {u"chart.line.uptrend.xyaxis.circle.fill"_s, {}},
        {u"chart.pie"_s, {}},
        {u"chart.xyaxis.line"_s, {}},
        {u"checkmark.circle"_s, {}},
        {u"checkmark.circle.fill"_s, {}},
        {u"checkmark.rectangle.stack"_s, {}},
        {u"checkmark.seal.fill"_s, {}},
        {u"chevron.left"_s, u"go-previous"_s},
        {u"chevron.right"_s, u"go-next"_s},
        {u"circle"_s, {}},
        {u"circle.hexagongrid"_s, {}},
        {u"clock.arrow.circlepath"_s, {}},
        {u"creditcard"_s, {}},
        {u"creditcard.trianglebadge.exclamationmark"_s, {}},
        {u"doc.text"_s, u"text-x-generic"_s},
        {u"dollarsign.arrow.circlepath"_s, {}},
        {u"dollarsign.circle"_s, {}},
        {u"equal.circle"_s, {}},
        {u"exclamationmark.triangle.fill"_s, u"dialog-warning"_s},
        {u"externaldrive"_s, u"drive-harddisk"_s},
        {u"gearshape"_s, u"preferences-system"_s},
        {u"gift"_s, {}},
        {u"graduationcap"_s, {}},
        {u"heart"_s, {}},
        {u"house"_s, u"go-home"_s},
        {u"info.circle"_s, u"dialog-information"_s},
        {u"key.slash"_s, {}},
        {u"laptopcomputer"_s, {}},
        {u"lifepreserver"_s, {}},
        {u"list.bullet"_s, u"view-list"_s},
        {u"list.bullet.rectangle"_s, {}},
        {u"lock"_s, u"changes-prevent"_s},
        {u"lock.fill"_s, u"changes-prevent"_s},
        {u"lock.open"_s, u"changes-allow"_s},
        {u"lock.shield"_s, {}},
        {u"magnifyingglass"_s, u"system-search"_s},
        {u"minus.circle"_s, {}},
        {u"minus.circle.fill"_s, {}},
        {u"party.popper"_s, {}},
        {u"pawprint"_s, {}},
        {u"percent"_s, {}},
        {u"person.2"_s, {}},
        {u"plus"_s, u"list-add"_s},
        {u"plus.circle"_s, {}},
        {u"plus.rectangle.on.rectangle"_s, {}},
        {u"questionmark.folder"_s, {}},
        {u"ring"_s, {}},
        {u"sidebar.trailing"_s, {}},
        {u"sparkles"_s, {}},
        {u"square.and.arrow.down"_s, u"document-import"_s},
        {u"square.and.arrow.down.on.square"_s, {}},
        {u"square.and.arrow.up"_s, u"document-export"_s},
        {u"square.grid.2x2"_s, {}},
        {u"star"_s, {}},
        {u"tablecells"_s, {}},
        {u"tag"_s, {}},
        {u"target"_s, {}},
        {u"touchid"_s, {}},
        {u"wand.and.stars"_s, {}},
    };
    return map;
}

const QString placeholderPath = u":/symbols/unknown.svg"_s;

// The bundled drawings are black ink with white cut-outs: ink becomes the colour, white
// becomes transparent, grey edges something between.
QImage inked(const QString& path, QSize pixels, const QColor& color)
{
    // The image is not premultiplied, so the loop below reads each pixel's grey and alpha
    // directly.
    QImage image(pixels, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // The painter lives in its own block so it has finished with the image before the scan
        // lines are rewritten.
        QSvgRenderer(path).render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    const QRgb tint = color.rgb();
    const int tintAlpha = color.alpha();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            // The ink amount comes from how dark the pixel is. Black gives 255, white gives 0, so
            // white cut-outs become fully transparent.
            const int ink = 255 - qGray(pixel);
            // The integer steps run left to right. A grey edge pixel with gray 128, alpha 255 and
            // an opaque tint gives ink 127, then 255*127/255 = 127, then 127*255/255 = 127. A tint
            // with alpha 128 would halve that to 63.
            const int alpha = qAlpha(pixel) * ink / 255 * tintAlpha / 255;
            // Every pixel takes the tint's colour, and only its alpha carries the drawing's shape.
            line[x] = qRgba(qRed(tint), qGreen(tint), qBlue(tint), alpha);
        }
    }
    // Premultiplied is the format QPainter draws fastest.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A bundled drawing in the application palette's text colour for the icon's mode.
class SymbolIconEngine : public QIconEngine
{
public:
    explicit SymbolIconEngine(QString path)
        : m_path(std::move(path))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Draws at the target device's pixel ratio so the result is sharp on high-density screens.
        // With no device the ratio is 1.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = scaledPixmap(rect.size(), mode, state, ratio);
        painter->drawPixmap(rect, drawn);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const QPalette palette = QGuiApplication::palette();
        // Disabled mode takes the disabled text colour and Selected mode the highlighted text
        // colour. Every other mode uses the plain window text colour. The icon state plays no
        // part.
        const QColor color = mode == QIcon::Disabled ? palette.color(QPalette::Disabled, QPalette::WindowText)
            : mode == QIcon::Selected                ? palette.color(QPalette::HighlightedText)
                                                     : palette.color(QPalette::WindowText);
        // Rows paint their icons at every repaint (a hover redraws the list): the drawing is
        // rendered once per size, colour and scale.
        const QSize pixels = size * scale;
        // The key holds physical pixels, so 16×16 at ratio 2 is stored as 32×32 with scale 2. The
        // colour includes alpha, so a change of palette misses the cache and draws again.
        const Key key {pixels.width(), pixels.height(), color.rgba(), scale};
        if (const auto it = m_drawn.find(key); it != m_drawn.end()) {
            return it->second;
        }
        // Once full, the whole cache is dropped rather than a single entry, which keeps at most 16
        // pixmaps per engine.
        if (m_drawn.size() >= maxDrawn) {
            m_drawn.clear();
        }
        QPixmap result = QPixmap::fromImage(inked(m_path, pixels, color));
        // The ratio makes the pixmap report its logical size, the `size` that was asked for.
        result.setDevicePixelRatio(scale);
        m_drawn.emplace(key, result);
        return result;
    }

    // Only the path is copied, so a clone starts with an empty cache.
    QIconEngine* clone() const override { return new SymbolIconEngine(m_path); }

private:
    using Key = std::tuple<int, int, QRgb, qreal>;
    static constexpr std::size_t maxDrawn = 16;

    QString m_path;
    std::map<Key, QPixmap> m_drawn;
};

QString resourcePath(QStringView symbolName)
{
    // A function-local static runs the resource registration exactly once, before the first path
    // is built. The comma operator yields true only to give the static a value.
    static const bool registered = (registerSymbolResources(), true);
    Q_UNUSED(registered);
    // An unknown name is never spliced into a path. It always gets the placeholder.
    return Icons::isKnown(symbolName) ? u":/symbols/"_s + symbolName.toString() + u".svg"_s : placeholderPath;
}

} // namespace

bool Icons::isKnown(QStringView symbolName)
{
    return symbolMap().contains(symbolName.toString());
}

QStringList Icons::knownNames()
{
    // Hash keys come out in no fixed order, so they are sorted for a stable list.
    QStringList names = symbolMap().keys();
    names.sort();
    return names;
}

QString Icons::themeName(QStringView symbolName)
{
    // Returns empty both for unknown names and for known names without a theme match.
    return symbolMap().value(symbolName.toString());
}

QString Icons::bundledPath(QStringView symbolName)
{
    return resourcePath(symbolName);
}

QIcon Icons::icon(QStringView symbolName)
{
    // Built once per name: the theme lookup reads the disk.
    static QHash<QString, QIcon> cache;
    // Every unknown name maps to the empty key. They all share one cached placeholder icon, and
    // themeName of the empty key is empty, so that icon is the bundled placeholder.
    const QString key = isKnown(symbolName) ? symbolName.toString() : QString();
    if (const auto it = cache.constFind(key); it != cache.cend()) {
        return *it;
    }
    const QString theme = themeName(key);
    // Uses the theme icon only when a name is mapped and the current theme provides it. Otherwise
    // a SymbolIconEngine is created, and the QIcon takes ownership of it.
    QIcon icon = !theme.isEmpty() && QIcon::hasThemeIcon(theme) ? QIcon::fromTheme(theme)
                                                                : QIcon(new SymbolIconEngine(resourcePath(key)));
    cache.insert(key, icon);
    return icon;
}

QPixmap Icons::pixmap(QStringView symbolName, int size, const QColor& color, qreal devicePixelRatio)
{
    // Physical pixels for the bundled drawing; the theme branch instead passes the logical size
    // plus the ratio.
    const QSize pixels = QSize(size, size) * devicePixelRatio;
    const QString theme = themeName(symbolName);
    QImage image;
    if (!theme.isEmpty() && QIcon::hasThemeIcon(theme)) {
        // Theme icons keep their shape and take the colour through their alpha.
        image = QIcon::fromTheme(theme)
                    .pixmap(QSize(size, size), devicePixelRatio)
                    .toImage()
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        // SourceIn lays the colour only where the icon already has alpha. It replaces the icon's
        // own colours while keeping its edges' softness.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    } else {
        // Unknown names and names without a theme icon end here, and an unknown name draws the
        // placeholder.
        image = inked(resourcePath(symbolName), pixels, color);
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

void Icons::setSymbol(QLabel& label, const QString& symbolName, int size, Color::Shade shade)
{
    QLabel* target = &label;
    // The lambda captures its own copies of the name, size and shade. It reads the label's pixel
    // ratio each time it runs, so every redraw uses the ratio the label has at that moment.
    RoleColors::follow(label, QStringLiteral("symbol"), [target, symbolName, size, shade](const QPalette& base) {
        target->setPixmap(pixmap(symbolName, size, Color::shade(shade, base), target->devicePixelRatioF()));
    });
}

} // namespace tobaru
