/*
 * Builds the review sheet from a QuickenImportReview: a header with the date line, then a
 * scrolling page of four sections (what was found, the account preview, the notes and the
 * add-or-replace choice), then a footer with Cancel and the primary button. The two radio buttons
 * drive choiceChanged(), which rewrites the choice note and the primary button's title.
 * importNow() turns the whole sheet off, hands the import to the review, and its callback either
 * turns the sheet back on or closes it. The constructor sizes the page once, after every section
 * exists, so the sheet keeps the same size whichever choice is made.
 */
#include "QuickenImportReviewView.h"

#include "backup/BackupController.h"
#include "frame/AppState.h"
#include "frame/SheetScaffold.h"
#include "kit/ChoiceKeys.h"
#include "kit/Color.h"
#include "kit/FittedLabel.h"
#include "kit/Formatting.h"
#include "kit/Icons.h"
#include "kit/MoneyText.h"
#include "kit/SteadyButton.h"
#include "kit/Typography.h"
#include "money/Clock.h"
#include "store/LibraryStore.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tobaru
{

namespace
{

// sheetWidth is the sheet's fixed width, also used to measure the page; formHeight caps the page's
// visible height, past which it scrolls.
constexpr int sheetWidth = 560;
constexpr int formHeight = 440;

// Plain text format keeps names and texts from the file from being taken as rich text, which
// QLabel would otherwise detect and render.
QLabel* plainText(const QString& text, QWidget* parent, bool secondary = false)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    if (secondary) {
        Color::setTextShade(*label, QPalette::WindowText, Color::Shade::secondary);
    }
    return label;
}

// The icon is tinted with the parent's highlight color and drawn at its device pixel ratio, so
// `parent` must not be null. The fixed size keeps layouts from stretching it.
QLabel* iconLabel(QStringView symbol, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(
        Icons::pixmap(symbol, size, parent->palette().color(QPalette::Highlight), parent->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

QGroupBox* section(const QString& title, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setFlat(true);
    return box;
}

} // namespace

QuickenImportReviewView::QuickenImportReviewView(
    QuickenImportSession session, const ShellContext& context, QWidget* parent)
    : QWidget(parent)
    , m_review(std::move(session))
    , m_context(context)
{
    setObjectName(QStringLiteral("quickenImportReview"));
    setFixedWidth(sheetWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(20, 20, 20, 20);
    headerLayout->setSpacing(14);
    headerLayout->addWidget(iconLabel(u"square.and.arrow.down.on.square", 34, header));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    // The title is the sheet's title bar's.
    setWindowTitle(m_review.title());
    // The date line is added only when the review knows both dates; otherwise the header holds
    // just the icon.
    if (const auto dates = m_review.dateLine(Formatting(), m_context.clock->calendar())) {
        auto* line = plainText(*dates, header, true);
        line->setObjectName(QStringLiteral("dateLine"));
        titles->addWidget(line);
    }
    headerLayout->addLayout(titles, 1);
    layout->addWidget(header);

    // The page has no parent here; the scroll area takes it over in setWidget below.
    auto* form = new QWidget;
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(20, 8, 20, 8);
    formLayout->setSpacing(16);
    formLayout->addWidget(buildFound());
    formLayout->addWidget(buildAccounts());
    formLayout->addWidget(buildNotes());
    // buildChoice() creates m_footer and the radio buttons, so it must run before the height loop
    // and setReplacing() below, both of which use them.
    formLayout->addWidget(buildChoice());
    formLayout->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(form);
    layout->addWidget(scroll);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    QHBoxLayout* footer = SheetScaffold::makeFooter();
    footer->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setAutoDefault(false);
    footer->addWidget(m_cancel);
    // As wide as its longer title: Cancel stays put as the choice changes it.
    auto* primary = new SteadyButton(QString(), this);
    primary->setTitles({QuickenImportReview::primaryTitle(false), QuickenImportReview::primaryTitle(true)});
    m_primary = primary;
    m_primary->setObjectName(QStringLiteral("primary"));
    m_primary->setDefault(true);
    footer->addWidget(m_primary);
    layout->addLayout(footer);
    // Cancel only closes the sheet; nothing has been applied at that point.
    connect(m_cancel, &QPushButton::clicked, this, [this] { dismissSheet(this); });
    connect(m_primary, &QPushButton::clicked, this, &QuickenImportReviewView::importNow);

    // As tall as the page needs at the sheet's width with either choice's note, so the sheet keeps
    // its size as the choice changes and holds no empty band; a page taller than formHeight scrolls.
    int needed = 0;
    // The page is measured once with each choice's note. For example, if the page needs 380 pixels
    // with the add note and 410 with the replace note, it is given 410; if it needed 500, it would
    // be capped at 440 and scroll.
    for (const bool replacing : {false, true}) {
        m_footer->setText(QuickenImportReview::footerText(replacing));
        QLayout* page = form->layout();
        // activate() makes the layout take in the new note before it is measured; without it the
        // second pass could read the first pass's size.
        page->activate();
        needed = std::max(
            needed, page->hasHeightForWidth() ? page->totalHeightForWidth(sheetWidth) : page->totalSizeHint().height());
    }
    scroll->setFixedHeight(std::min(needed, formHeight));
    // The loop leaves the replace note in the footer; setReplacing puts the real choice in place
    // and sets its note and title. An empty library starts on Replace, any other on Add.
    setReplacing(QuickenImportReview::initialReplacing(m_context.store->library()));
}

QWidget* QuickenImportReviewView::buildFound()
{
    // One grid row per Stat: its title on the left in secondary shade, and its count on the right,
    // optionally followed by its detail in parentheses.
    auto* box = section(QStringLiteral("Found"), this);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(6);
    const Formatting formatting;
    int row = 0;
    for (const QuickenImportReview::Stat& stat : m_review.stats()) {
        grid->addWidget(plainText(stat.title, box, true), row, 0);
        auto* value = new QWidget(box);
        auto* valueLayout = new QHBoxLayout(value);
        valueLayout->setContentsMargins(0, 0, 0, 0);
        valueLayout->setSpacing(6);
        // Counts are written with no decimals, in a medium weight with monospaced digits so the
        // counts line up.
        auto* count = plainText(formatting.number(Decimal(stat.count), 0, 0), value);
        count->setObjectName(QStringLiteral("count"));
        QFont countFont = Typography::withMonospacedDigits(Typography::body());
        countFont.setWeight(QFont::Medium);
        count->setFont(countFont);
        valueLayout->addWidget(count);
        if (stat.detail) {
            valueLayout->addWidget(plainText(u'(' + *stat.detail + u')', value, true));
        }
        valueLayout->addStretch(1);
        grid->addWidget(value, row, 1);
        ++row;
    }
    // Only the value column stretches, so titles keep their natural width.
    grid->setColumnStretch(1, 1);
    return box;
}

QWidget* QuickenImportReviewView::buildAccounts()
{
    auto* box = section(QStringLiteral("Accounts"), this);
    auto* rows = new QVBoxLayout(box);
    rows->setSpacing(6);
    // The same currency rule as the preview library's, so each balance is written in the currency
    // it was computed in.
    const QString currency = m_review.result().currencyCode.value_or(m_context.currencyCode());
    // Each row shows the type icon, the name, a "Closed" tag for closed accounts, the type and the
    // balance, in the order previewAccounts() returns them.
    for (const auto& [account, balance] :
        m_review.previewAccounts(m_context.currencyCode(), m_context.clock->now(), m_context.clock->calendar())) {
        auto* row = new QWidget(box);
        row->setObjectName(QStringLiteral("accountRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* icon = new QLabel(row);
        icon->setPixmap(Icons::icon(symbolName(account.type)).pixmap(16, 16));
        line->addWidget(icon);
        // A name of thousands of characters is cut with "…" and whole in its tooltip, so the type
        // and the balance stay within the sheet.
        auto* name = new FittedLabel({account.name}, row);
        name->setObjectName(QStringLiteral("accountName"));
        if (account.isClosed) {
            Color::setTextShade(*name, QPalette::WindowText, Color::Shade::secondary);
        }
        line->addWidget(name);
        if (account.isClosed) {
            auto* closed = plainText(QStringLiteral("Closed"), row, true);
            closed->setFont(Typography::caption());
            line->addWidget(closed);
        }
        line->addStretch(1);
        auto* type = plainText(tobaru::title(account.type), row, true);
        type->setFont(Typography::caption());
        line->addWidget(type);
        auto* money = new MoneyText(balance, true, false, row);
        money->setCurrencyCode(currency);
        // A common minimum width lines the balances up as one column across rows.
        money->setMinimumWidth(110);
        money->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(money);
        rows->addWidget(row);
    }
    return box;
}

QWidget* QuickenImportReviewView::buildNotes()
{
    auto* box = section(QStringLiteral("Good to Know"), this);
    auto* rows = new QVBoxLayout(box);
    rows->setSpacing(8);
    for (const QString& note : m_review.notes()) {
        auto* row = new QWidget(box);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        // Top alignment keeps the icon beside the first line of a note that wraps over several
        // lines.
        line->addWidget(iconLabel(u"info.circle", 14, row), 0, Qt::AlignTop);
        auto* text = plainText(note, row, true);
        text->setObjectName(QStringLiteral("note"));
        text->setFont(Typography::callout());
        text->setWordWrap(true);
        line->addWidget(text, 1);
        rows->addWidget(row);
    }
    return box;
}

QWidget* QuickenImportReviewView::buildChoice()
{
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->addWidget(plainText(QStringLiteral("Import"), box));
    auto* options = new QVBoxLayout;
    m_add = new QRadioButton(QStringLiteral("Add to my current data"), box);
    m_replace = new QRadioButton(QStringLiteral("Replace my current data"), box);
    // The group makes the two buttons exclusive, so checking one unchecks the other.
    auto* group = new QButtonGroup(box);
    group->addButton(m_add);
    group->addButton(m_replace);
    ChoiceKeys::of(group);
    options->addWidget(m_add);
    options->addWidget(m_replace);
    row->addLayout(options, 1);
    layout->addLayout(row);
    m_footer = plainText(QString(), box, true);
    m_footer->setObjectName(QStringLiteral("choiceFooter"));
    m_footer->setWordWrap(true);
    m_footer->setFont(Typography::caption());
    layout->addWidget(m_footer);
    // Only m_replace is connected: in the exclusive group, every change of choice toggles
    // m_replace one way or the other, so this covers both directions.
    connect(m_replace, &QRadioButton::toggled, this, &QuickenImportReviewView::choiceChanged);
    return box;
}

bool QuickenImportReviewView::replacing() const
{
    return m_replace->isChecked();
}

void QuickenImportReviewView::setReplacing(bool replacing)
{
    (replacing ? m_replace : m_add)->setChecked(true);
    choiceChanged();
}

void QuickenImportReviewView::choiceChanged()
{
    m_footer->setText(QuickenImportReview::footerText(replacing()));
    m_primary->setText(QuickenImportReview::primaryTitle(replacing()));
}

void QuickenImportReviewView::importNow()
{
    // importNow() is public and can be called while the sheet is off; disabling the sheet disables
    // the primary button too, so a second call during a pending import does nothing.
    if (!m_primary->isEnabled()) {
        return;
    }
    // Applied once, and the choice holds while a replacement's backup is written: the sheet is
    // off until the outcome.
    setEnabled(false);
    // The callback can come after the sheet is destroyed, when a replacement waits for its backup,
    // so it holds a guarded pointer and does nothing once the sheet is gone.
    QPointer<QuickenImportReviewView> self(this);
    m_review.importInto(*m_context.store, *m_context.backups, *m_context.appState, m_context.clock->now(),
        m_context.clock->calendar(), replacing(), [self](bool applied) {
            if (!self) {
                return;
            }
            if (!applied) {
                // Nothing was replaced (the backup failed, or other work holds the busy panel) and
                // the window's alert over the sheet says which; the sheet can be used again.
                self->setEnabled(true);
                return;
            }
            // Only an applied import closes the sheet.
            dismissSheet(self.data());
        });
}

} // namespace tobaru
