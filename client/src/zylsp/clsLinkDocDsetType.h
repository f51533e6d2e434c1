#pragma once
// clsLinkDocDsetType: asks how a file dropped on a document is registered against it (into
// the document, under a new child document, or under a new reference document) in the modal
// dialog frmLinkDocDsetType, and keeps the answer in strTypeLinkDocDataset:
// "ADD_DSET_TO_CURRENT_DOC", "ADD_CHILD_DOC_TO_CURRENT_DOC", "AddLogicalDocumentToCurrentDoc",
// or "" when the user cancelled.

#include <QObject>
#include <QString>

namespace zylsp {

class clsLinkDocDsetType : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString strTypeLinkDocDataset READ strTypeLinkDocDataset WRITE setStrTypeLinkDocDataset)
public:
    explicit clsLinkDocDsetType(QObject* parent = nullptr) : QObject(parent) {}

    // Shows the dialog modally; the answer is in strTypeLinkDocDataset when it returns.
    // Errors are reported here (the critical-error box) and leave the property as it was.
    Q_INVOKABLE void ShowParams();
    QString strTypeLinkDocDataset() const { return m_strType; }
    void setStrTypeLinkDocDataset(const QString& value) { m_strType = value; }
    // The captions of the shared dialog from the resource texts.
    Q_INVOKABLE void loadCaptionsFromResource();

private:
    QString m_strType;
};

}  // namespace zylsp
