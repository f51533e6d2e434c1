#pragma once
// frmLinkDocDsetType: the three options of the link-document choice (the first selected when
// the dialog opens), OK and Cancel. OK writes the value of the selected option into the
// clsLinkDocDsetType that opened it; Cancel, and closing the window from its title bar, write
// the empty text. The library holds one shared instance, loaded by ShowParams and unloaded
// when the dialog closes.

#include <QDialog>
#include <QPointer>

class QPushButton;
class QRadioButton;

namespace zylsp {

class clsLinkDocDsetType;

class frmLinkDocDsetType : public QDialog {
    Q_OBJECT
public:
    explicit frmLinkDocDsetType(QWidget* parent = nullptr);

    static frmLinkDocDsetType* instance();
    static void unload();

    // The object that receives the answer.
    void setReceiver(clsLinkDocDsetType* receiver) { m_receiver = receiver; }

    QRadioButton* optAddDataset() const { return m_optAddDataset; }
    QRadioButton* optAddChildDoc() const { return m_optAddChildDoc; }
    QRadioButton* optDocAddReferenceDoc() const { return m_optDocAddReferenceDoc; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

    // Cancel, Escape and the title bar's close all end here.
    void reject() override;

private:
    void onOK();
    void onCancel();

    QPointer<clsLinkDocDsetType> m_receiver;
    QRadioButton* m_optAddDataset = nullptr;
    QRadioButton* m_optAddChildDoc = nullptr;
    QRadioButton* m_optDocAddReferenceDoc = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

}  // namespace zylsp
