#pragma once

#include <QLocale>
#include <QString>
#include <QWidget>

class QComboBox;
class QPushButton;
class QStackedLayout;

namespace tobaru
{

class Clock;
class GateCard;
class LibraryStore;
struct Library;
class NewPasswordPanel;

// The first-run screen, in two steps. First the currency and a start: a fresh library with the
// default categories, or the sample library; either goes into the store at once (with no undo
// step) and nothing is written. Then a password or none, which writes the library file for the
// first time and opens it. Going back from the second step keeps what was typed there.
class WelcomeView : public QWidget
{
    Q_OBJECT
public:
    // `currency` is the one offered first (the store's for a new library); `locale` names the
    // currencies.
    WelcomeView(
        LibraryStore* store, const Clock* clock, const QLocale& locale, QString currency, QWidget* parent = nullptr);

    // A library was chosen and the password step is shown.
    bool isChosen() const { return m_chosen; }
    // The currency a library will be started in.
    QString currency() const { return m_currency; }

    GateCard* welcomeCard() const { return m_card; }
    QComboBox* currencyPicker() const { return m_picker; }
    QPushButton* startFreshButton() const { return m_startFresh; }
    QPushButton* exploreSampleButton() const { return m_exploreSample; }
    NewPasswordPanel* passwordPanel() const { return m_passwordPanel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeWelcomeStep();
    void placeFocus();
    void choose(Library library);
    void setChosen(bool chosen);

    LibraryStore* m_store;
    const Clock* m_clock;
    QLocale m_locale;
    QString m_currency;
    bool m_chosen = false;
    QStackedLayout* m_steps;
    GateCard* m_card = nullptr;
    QComboBox* m_picker = nullptr;
    QPushButton* m_startFresh = nullptr;
    QPushButton* m_exploreSample = nullptr;
    NewPasswordPanel* m_passwordPanel;
};

} // namespace tobaru
