/*
 * Builds plain-text labels in the application's text styles. The wrapping label is a private
 * QLabel subclass doing two jobs. It remembers heights it has measured for a few widths,
 * forgetting them when its text, font or any other state changes. On each resize or font change it
 * shows fittedWords of the whole text, keeping the whole text apart from what is shown so the
 * tooltip and later fits always start from it.
 */
#include "TextLabel.h"

#include "kit/Color.h"
#include "kit/Typography.h"

#include <QEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QTextDocument>

#include <utility>
#include <vector>

namespace tobaru
{

namespace
{

class WrappingLabel : public QLabel
{
public:
    int heightForWidth(int width) const override
    {
        // Heights hold only for the text and font they were measured with. A new text, including
        // one fitWords set, drops every remembered width.
        if (text() != m_text || font() != m_font) {
            m_heights.clear();
            m_text = text();
            m_font = font();
        }
        for (const auto& [known, height] : m_heights) {
            if (known == width) {
                return height;
            }
        }
        const int height = QLabel::heightForWidth(width);
        // When full, the width measured first is dropped: a ninth width evicts the oldest of the
        // eight.
        if (m_heights.size() == keptWidths) {
            m_heights.erase(m_heights.begin());
        }
        m_heights.emplace_back(width, height);
        return height;
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        fitWords();
    }

    void changeEvent(QEvent* event) override
    {
        // Style, margins and the like change the lines too.
        m_heights.clear();
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) {
            fitWords();
        }
    }

private:
    // Shows the whole text with each word too wide for the label cut to its width.
    void fitWords()
    {
        // Before the first layout the width can be zero or less, and the text is left as it
        // stands.
        const int width = contentsRect().width() - 2 * margin();
        if (width <= 0) {
            return;
        }
        // A text set since the last fit is the new whole text.
        if (text() != m_shown) {
            m_whole = text();
        }
        // Each fit starts from the whole text, so widening the label brings back words that a
        // narrower width cut.
        m_shown = TextLabel::fittedWords(m_whole, fontMetrics(), width);
        // Setting the same text again is skipped, since setText would change the label for
        // nothing.
        if (m_shown != text()) {
            setText(m_shown);
        }
        setToolTip(m_shown == m_whole ? QString() : TextLabel::toolTip(m_whole));
    }

    static constexpr std::size_t keptWidths = 8;
    QString m_whole;
    QString m_shown;
    // Mutable because heightForWidth is const yet fills the cache.
    mutable QString m_text;
    mutable QFont m_font;
    mutable std::vector<std::pair<int, int>> m_heights;
};

} // namespace

QString TextLabel::toolTip(const QString& text)
{
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QLabel* TextLabel::make(const QString& text, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    if (color.isValid()) {
        Color::setTextColor(*label, QPalette::WindowText, color);
    }
    return label;
}

QLabel* TextLabel::secondary(const QString& text, const QFont& font)
{
    QLabel* label = make(text, font);
    Color::setTextShade(*label, QPalette::WindowText, Color::Shade::secondary);
    return label;
}

QLabel* TextLabel::caption(const QString& text)
{
    return secondary(text, Typography::caption());
}

QLabel* TextLabel::wrapping(const QString& text, const QFont& font)
{
    QLabel* label = new WrappingLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setText(text);
    // Word wrap is what makes QLabel answer heightForWidth at all.
    label->setWordWrap(true);
    return label;
}

QString TextLabel::fittedWords(const QString& text, const QFontMetrics& metrics, int width)
{
    // Built once and shared by every call; a word is any run of non-space characters.
    static const QRegularExpression word(QStringLiteral("\\S+"));
    QString shown;
    qsizetype copied = 0;
    for (QRegularExpressionMatchIterator it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (metrics.horizontalAdvance(match.captured()) <= width) {
            continue;
        }
        // Text between the last cut and this word is copied unchanged. For example, with "a
        // verylongword b" and only the middle word too wide, the result is "a " followed by the
        // cut word, and the tail " b" is added after the loop.
        shown += QStringView(text).sliced(copied, match.capturedStart() - copied);
        shown += metrics.elidedText(match.captured(), Qt::ElideRight, width);
        copied = match.capturedEnd();
    }
    // A cut always ends past position zero, so zero here means no word was cut and the text is
    // returned as given.
    if (copied == 0) {
        return text;
    }
    shown += QStringView(text).sliced(copied);
    return shown;
}

QLabel* TextLabel::title(const QString& text)
{
    QFont font = Typography::title2();
    font.setWeight(QFont::DemiBold);
    return make(text, font);
}

} // namespace tobaru
