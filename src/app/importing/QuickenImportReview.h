#pragma once

#include "frame/QuickenImportSession.h"
#include "io/QuickenImport.h"
#include "model/Account.h"
#include "money/Calendar.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include <optional>
#include <vector>

namespace tobaru
{

class AppState;
class BackupController;
class Formatting;
struct Library;
class LibraryStore;

// What the review of the other program's data shows and what its Import button does, apart
// from the widgets: the counts, the preview of the imported accounts, the notes, the texts that
// follow the add-or-replace choice, and the import itself.
class QuickenImportReview
{
public:
    // One row of the "Found" grid.
    struct Stat {
        QString title;
        int count = 0;
        std::optional<QString> detail;
        friend bool operator==(const Stat&, const Stat&) = default;
    };
    struct PreviewAccount {
        Account account;
        Decimal balance;
    };

    explicit QuickenImportReview(QuickenImportSession session);

    const QuickenImportSession& session() const { return m_session; }
    const QuickenImport& result() const { return *m_session.result; }

    QString title() const;
    // "Transactions from … to …", only when both dates are known.
    std::optional<QString> dateLine(const Formatting& formatting, const Calendar& calendar) const;
    QList<Stat> stats() const;
    QStringList notes() const;
    // The imported accounts as a fresh library of their own would hold them, open ones first,
    // each group by name, with their balances.
    std::vector<PreviewAccount> previewAccounts(
        const QString& currentCurrency, Instant now, const Calendar& calendar) const;

    // A library without accounts suggests replacing it.
    static bool initialReplacing(const Library& current);
    static QString primaryTitle(bool replacing);
    static QString footerText(bool replacing);
    static QString undoTitle(bool replacing);

    // Applies the import as one undoable edit and shows the dashboard; `done` hears, on the
    // window's thread, whether it was applied. Adding applies it at once. Replacing first writes a
    // backup behind the window's busy panel and applies the import only once that backup is
    // written; when it fails nothing changes and the backup problem is left for the window's
    // alert. While the busy panel is up for other work nothing starts, and the alert says so.
    void importInto(LibraryStore& store, BackupController& backups, AppState& appState, Instant now,
        const Calendar& calendar, bool replacing, std::function<void(bool applied)> done) const;

private:
    QuickenImportSession m_session;
};

} // namespace tobaru
