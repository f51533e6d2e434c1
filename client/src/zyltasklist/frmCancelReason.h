#pragma once
// frmCancelReason: asks for the reason before a rejected order is cancelled. OK refuses a
// reason that is empty or only blanks ("MSG_REASON_MANDATORY") and keeps the dialog open;
// otherwise the text is handed back as typed.

#include <QDialog>
#include <QString>

class QPushButton;
class QTextEdit;

class frmCancelReason : public QDialog {
    Q_OBJECT
public:
    explicit frmCancelReason(QWidget* parent = nullptr);

    void setEOID(const QString& id) { m_eoId = id; }
    QString Reason() const { return m_reason; }
    // Sets the texts and shows the form modally. True when it was closed with an accepted
    // reason; closing it any other way gives False, and the caller does not cancel.
    bool ShowReason();

    QTextEdit* txtCancelReason() const { return m_text; }
    QPushButton* cmdOK() const { return m_ok; }

private:
    void onOK();

    QString m_eoId;
    QString m_reason;
    QTextEdit* m_text = nullptr;
    QPushButton* m_ok = nullptr;
};
