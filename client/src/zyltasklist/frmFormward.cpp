/*
 * Builds the forward form, in which the user picks the step at which an order goes on. Each list
 * entry carries the bare step id as item data beside its visible label. OK reads that id through
 * StepID, gives it to the controller and then accepts. Browsing is left to the controller and
 * keeps the form open.
 */
#include "frmFormward.h"

#include "clsForward.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

// The controller is used without a test on each click, so it must outlive the form.
frmFormward::frmFormward(clsForward* controller, QWidget* parent) : QDialog(parent), m_controller(controller) {
    setObjectName(QStringLiteral("frmFormward"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(5730 / 15, 1920 / 15);
    m_description = new QLabel(this);
    m_description->move(8, 8);
    m_steps = new QComboBox(this);
    m_steps->setObjectName(QStringLiteral("cmbSteps"));
    m_steps->setGeometry(8, 40, 265, 21);
    m_browse = new QPushButton(this);
    m_browse->setObjectName(QStringLiteral("cmdBrowser"));
    m_browse->setGeometry(288, 40, 89, 25);
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setGeometry(184, 88, 89, 25);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setGeometry(288, 88, 89, 25);
    for (QPushButton* b : {m_browse, m_ok, m_cancel}) b->setAutoDefault(false);
    m_cancel->setDefault(true);
    connect(m_browse, &QPushButton::clicked, this, [this] { m_controller->BrowseSteps(); });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_controller->SetStep(StepID());
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The id is stored as item data so that the label never has to be taken apart again. A name of
// blanks counts as none and lists the id alone.
void frmFormward::AddStep(const QString& step, const QString& name) {
    m_steps->addItem(name.trimmed().isEmpty() ? step : step + QStringLiteral(" - ") + name, step);
}

QString frmFormward::StepID() const {
    // The data is invalid when nothing is selected, and the current text, then empty, is returned
    // instead.
    const QVariant id = m_steps->currentData();
    return id.isValid() ? id.toString() : m_steps->currentText();
}

void frmFormward::SelectFirstStep() {
    if (m_steps->count() > 0) m_steps->setCurrentIndex(0);
}
