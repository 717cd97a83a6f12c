#pragma once

#include <QSpinBox>

#include <functional>

namespace tobaru
{

// A stepper whose value reads as words ("7 Days", "Latest Backup"); typing a number still works.
class WordedSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    WordedSpinBox(std::function<QString(int)> words, int minimum, int maximum, QWidget* parent = nullptr);

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& position) const override;

private:
    std::function<QString(int)> m_words;
};

} // namespace tobaru
