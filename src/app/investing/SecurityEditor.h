#pragma once

#include "SecurityDraft.h"
#include "frame/ShellContext.h"
#include "kit/Formatting.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace tobaru
{

class AmountField;
class ProblemLabel;
class SheetScaffold;

// The sheet that adds a security, or edits or deletes one. Its fields bind to a SecurityDraft;
// only Save and a confirmed Delete Security touch the library, each as one undoable edit. A
// security that no longer exists closes the sheet with a short alert.
class SecurityEditor : public QWidget
{
    Q_OBJECT
public:
    SecurityEditor(std::optional<QUuid> securityID, const ShellContext& context, QWidget* parent = nullptr);

    const SecurityDraft& draft() const { return m_draft; }
    SheetScaffold* scaffold() const { return m_scaffold; }

private:
    QWidget* makeForm();
    void changed();
    void save();
    void remove();

    ShellContext m_context;
    SecurityDraft m_draft;
    Formatting m_formatting;
    SheetScaffold* m_scaffold = nullptr;
    QLineEdit* m_symbol = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_kind = nullptr;
    AmountField* m_price = nullptr;
    ProblemLabel* m_priceRule = nullptr;
};

} // namespace tobaru
