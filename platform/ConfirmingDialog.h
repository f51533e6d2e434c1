#pragma once
// A dialog that asks before Esc or its title bar's close throws the values the user changed
// away. `mayDiscard` answers whether they may go (nothing changed, or the user said Yes to the
// question `askDiscard` puts); the dialog's own Cancel button calls `cancel()`, which discards
// without a question, since the user chose it. A key pressed inside a field's editor or an open
// list acts there and never reaches the dialog; the question is for an Esc on the dialog itself.

#include "Dialogs.h"

#include <QDialog>
#include <QString>

#include <functional>

namespace zyl {

class ConfirmingDialog : public QDialog {
public:
    using QDialog::QDialog;

    std::function<bool()> mayDiscard;

    void cancel() {
        m_cancelled = true;
        reject();
    }
    void reject() override {
        const bool ask = !m_cancelled && mayDiscard;
        m_cancelled = false;
        if (ask && !mayDiscard()) return;
        QDialog::reject();
    }

private:
    bool m_cancelled = false;
};

// The question before changed values are thrown away (Yes/No, No the default, through the
// dialogs service): true when the user answered Yes.
inline bool askDiscard(const QString& question, const QString& title) {
    return dialogs().msgBox(question, vb::YesNo | vb::Question | vb::DefaultButton2, title) == vb::Yes;
}

}  // namespace zyl
