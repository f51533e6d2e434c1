#pragma once
// frmReason: the modal dialog that asks for the reason of completing an engineering order.
// Its title is the resource text "TTL_REASON_FOR_COMPLETE_BP" with the order's id; OK with a
// reason of blanks only shows "MSG_REASON_MANDATORY" and keeps the dialog open; OK with a
// reason keeps it exactly as typed. There is no Cancel button: closing the dialog by its
// frame leaves ReasonText empty and sets Cancelled, which the caller reads to send nothing.

#include <QDialog>
#include <QPointer>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace zylsp {

class frmReason : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QObject* Workspace READ Workspace WRITE setWorkspace)
    Q_PROPERTY(QString strEOId READ strEOId WRITE setStrEOId)
    Q_PROPERTY(QString ReasonText READ ReasonText)
public:
    explicit frmReason(QWidget* parent = nullptr);
    ~frmReason() override;

    QObject* Workspace() const { return m_workspace; }
    void setWorkspace(QObject* workspace) { m_workspace = workspace; }
    QString strEOId() const { return m_eoId; }
    void setStrEOId(const QString& eoId) { m_eoId = eoId; }
    QString ReasonText() const { return m_reason; }
    // True when the dialog was closed without an accepted reason.
    bool Cancelled() const { return m_cancelled; }

    // Sets the captions and shows the dialog modally; returns when it has been closed.
    Q_INVOKABLE void ShowReason();

    QPlainTextEdit* txtReason() const { return m_txtReason; }
    QPushButton* cmdOK() const { return m_cmdOK; }

private:
    void cmdOK_Click();
    QString res(const QString& key, const QVariantList& values = {}) const;

    QPointer<QObject> m_workspace;
    QString m_eoId;
    QString m_reason;
    bool m_cancelled = true;
    QPlainTextEdit* m_txtReason = nullptr;
    QPushButton* m_cmdOK = nullptr;
};

}  // namespace zylsp
