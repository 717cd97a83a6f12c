#pragma once

#include <QLabel>
#include <QString>

namespace tobaru
{

// A file or folder path as a row's value: small grey text on at most two lines, shortened in
// the middle when longer, breaking after a folder separator where it can. The text can be
// selected; copying gives the path as it is, without the marks that let it wrap.
class PathLabel : public QLabel
{
    Q_OBJECT
public:
    explicit PathLabel(QWidget* parent = nullptr);

    void setPath(const QString& path);
    const QString& path() const { return m_path; }

    // The path as shown in `width` pixels of `metrics`' font: the whole path when two lines hold
    // it, else its middle replaced by an ellipsis. Zero-width spaces after each "/" let it wrap.
    static QString displayText(const QString& path, const QFontMetrics& metrics, int width);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void refresh();
    void copy() const;

    QString m_path;
};

} // namespace tobaru
