/*
 * Shows a two-step first-run gate in a stacked layout. The first step is a welcome card where the
 * user picks a currency and starts either an empty or a sample library; the second is a
 * NewPasswordPanel. Choosing a library hands it to the store and switches to the password step,
 * and the panel's cancel switches back. m_currency starts from the constructor's value, follows
 * the picker, and is read when a start button is clicked. Focus goes to Explore Sample Data
 * whenever the welcome step is current, on each switch and on each show.
 */
#include "WelcomeView.h"

#include "gate/GateCard.h"
#include "gate/NewPasswordPanel.h"
#include "kit/ActionText.h"
#include "kit/Color.h"
#include "kit/CurrencyList.h"
#include "kit/DefaultKeys.h"
#include "kit/Icons.h"
#include "kit/Typography.h"
#include "model/Library.h"
#include "model/SampleData.h"
#include "money/Clock.h"
#include "ops/SampleLibrary.h"
#include "store/LibraryStore.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tobaru
{

namespace
{

// Card width and inner padding; together with the 420 message width they set the message row's
// side margins.
constexpr int welcomeWidth = 560;
constexpr int welcomePadding = 40;
constexpr int messageWidth = 420;

QPushButton* startButton(const QString& title, const QString& symbol)
{
    auto* button = new QPushButton(Icons::icon(symbol), ActionText::literal(title));
    // Both start buttons share these minimums, so a short title doesn't give a smaller button.
    button->setMinimumWidth(180);
    button->setMinimumHeight(32);
    return button;
}

} // namespace

WelcomeView::WelcomeView(
    LibraryStore* store, const Clock* clock, const QLocale& locale, QString currency, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_clock(clock)
    , m_locale(locale)
    , m_currency(std::move(currency))
    , m_steps(new QStackedLayout(this))
    , m_passwordPanel(new NewPasswordPanel(store,
          {.symbol = QStringLiteral("lock.shield"),
              .title = QStringLiteral("Choose a Password"),
              .message = QStringLiteral("Tobaru can encrypt your data file with a password. Remember it in the "
                                        "keyring to open Tobaru without typing it."),
              .cancelHelp = QStringLiteral("Go back to the welcome screen"),
              .submitTitle = QStringLiteral("Continue")}))
{
    // Index 0 is the welcome step and index 1 the password panel; setChosen() relies on this
    // order.
    m_steps->addWidget(makeWelcomeStep());
    m_steps->addWidget(m_passwordPanel);
    // Cancel returns to the welcome step; the library already handed to the store stays there.
    connect(m_passwordPanel, &NewPasswordPanel::cancelRequested, this, [this] { setChosen(false); });
}

QWidget* WelcomeView::makeWelcomeStep()
{
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_card = new GateCard(welcomeWidth, welcomePadding, 22);
    pageLayout->addWidget(m_card, 0, Qt::AlignCenter);
    QVBoxLayout* column = m_card->column();

    auto* symbol = new QLabel;
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setPixmap(Icons::pixmap(QStringLiteral("chart.line.uptrend.xyaxis.circle.fill"), 64,
        palette().color(QPalette::Highlight), devicePixelRatioF()));
    column->addWidget(symbol);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(6);
    auto* title = new QLabel(QStringLiteral("Welcome to Tobaru"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    // The body font scaled by 26/13, which is twice its size: a 13-point body gives a 26-point
    // title.
    QFont titleFont = Typography::scaled(Typography::body(), 26.0 / 13.0);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    heading->addWidget(title);
    auto* message = new QLabel(QStringLiteral("Track every account, plan bills, budget with confidence and watch your "
                                              "net worth grow, all stored privately on this computer."));
    message->setTextFormat(Qt::PlainText);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    Color::setTextShade(*message, QPalette::WindowText, Color::Shade::secondary);
    // At most 420 points wide, centred: the card's inner width less even margins, so the text
    // wraps to its full height.
    auto* messageRow = new QHBoxLayout;
    // With the constants above, (560 − 80 − 420) / 2 = 30 points on each side.
    constexpr int inset = (welcomeWidth - 2 * welcomePadding - messageWidth) / 2;
    messageRow->setContentsMargins(inset, 0, inset, 0);
    messageRow->addWidget(message);
    heading->addLayout(messageRow);
    column->addLayout(heading);

    auto* pickerRow = new QWidget;
    pickerRow->setFixedWidth(320);
    auto* pickerLayout = new QHBoxLayout(pickerRow);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    auto* pickerLabel = new QLabel(QStringLiteral("Currency"));
    pickerLayout->addWidget(pickerLabel);
    m_picker = new QComboBox;
    pickerLabel->setBuddy(m_picker);
    for (const QString& code : CurrencyList::common()) {
        m_picker->addItem(CurrencyList::title(code, m_locale), code);
    }
    // A currency of the locale outside the list stays chosen, shown but not offered, until the
    // user picks another.
    m_picker->setPlaceholderText(CurrencyList::title(m_currency, m_locale));
    // indexOf gives -1 for a currency that isn't listed, which leaves no item selected and the
    // placeholder shown.
    m_picker->setCurrentIndex(int(CurrencyList::common().indexOf(m_currency)));
    connect(m_picker, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1 comes when the selection is cleared; it must not overwrite the currency kept
        // from the locale.
        if (index >= 0) {
            m_currency = m_picker->itemData(index).toString();
        }
    });
    pickerLayout->addWidget(m_picker, 1);
    column->addWidget(pickerRow, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(14);
    m_startFresh = startButton(QStringLiteral("Start Fresh"), QStringLiteral("sparkles"));
    m_exploreSample = startButton(QStringLiteral("Explore Sample Data"), QStringLiteral("wand.and.stars"));
    m_exploreSample->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(m_startFresh);
    buttons->addWidget(m_exploreSample);
    buttons->addStretch(1);
    column->addLayout(buttons);
    new DefaultKeys(page, m_exploreSample, nullptr);

    // m_currency is read at click time, so the picker's latest choice applies; the sample also
    // takes the clock's current time and calendar.
    connect(m_startFresh, &QPushButton::clicked, this, [this] { choose(SampleData::emptyLibrary(m_currency)); });
    connect(m_exploreSample, &QPushButton::clicked, this,
        [this] { choose(SampleLibrary::make(m_clock->now(), m_currency, m_clock->calendar())); });
    return page;
}

void WelcomeView::choose(Library library)
{
    // No undo step: the new user's starting point is not an edit.
    m_store->replaceLibrary(std::move(library));
    setChosen(true);
}

void WelcomeView::setChosen(bool chosen)
{
    // placeFocus() decides by m_chosen, not by the stack's current index.
    m_chosen = chosen;
    m_steps->setCurrentIndex(chosen ? 1 : 0);
    placeFocus();
}

void WelcomeView::placeFocus()
{
    // Keys reach a step only from a control inside it; the password step places its own.
    if (!m_chosen) {
        m_exploreSample->setFocus(Qt::OtherFocusReason);
    }
}

void WelcomeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Focus is placed again on each show, so the welcome step's button takes keys when the view
    // returns from being hidden.
    placeFocus();
}

} // namespace tobaru
