#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

namespace tobaru
{

// A title over a caption, painted by one widget rather than two labels, for lists with a row
// per item: the title in semibold body text and the label's text colour, the caption in the
// caption style and the secondary text colour, both read from the palette when painted. Each
// line is cut with "…" to the width it gets, at most `maxWidth`. Never read as rich text. Read
// out as static text with both lines, the title first.
class TwoLineLabel : public QWidget
{
    Q_OBJECT
public:
    TwoLineLabel(const QString& title, const QString& caption, int maxWidth, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    const QString& caption() const { return m_caption; }
    // The lines as painted at the present width.
    QString shownTitle() const;
    QString shownCaption() const;

    // As wide as the longer line, up to `maxWidth`; as tall as the two lines. It may be made
    // narrower, down to a few letters, and cuts its lines to fit.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int room() const;
    int titleHeight() const;

    QString m_title;
    QString m_caption;
    QFont m_titleFont;
    QFont m_captionFont;
    int m_maxWidth;
    // Measured when the layout first asks.
    mutable QSize m_hint;
};

} // namespace tobaru
