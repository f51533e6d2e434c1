#pragma once
// frmPreferences: the modal preferences dialog over a clsPreferences object. Each interval
// has a text box of at most three digits, an up-down control (0 to 999) and a unit list
// (seconds, minutes); the check box sets the grid's word wrap. The controls write the
// object's values as they change; only OK makes the caller write them into the settings.
// Cancel is both the default and the cancel button, so Enter and Escape close the dialog
// without accepting.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class clsPreferences;

class frmPreferences : public QDialog {
    Q_OBJECT
public:
    explicit frmPreferences(QWidget* parent = nullptr);

    void setPreferences(clsPreferences* preferences) { m_preferences = preferences; }
    clsPreferences* Preferences() const { return m_preferences; }
    // Fills the unit lists, shows the object's values and sets the texts.
    void LoadForm();

    QLineEdit* txtIntervalRef() const { return m_txtRef; }
    QLineEdit* txtIntervalMark() const { return m_txtMark; }
    QSpinBox* UpDownRef() const { return m_upDownRef; }
    QSpinBox* UpDownMark() const { return m_upDownMark; }
    QComboBox* cmbTimeUnitRef() const { return m_unitRef; }
    QComboBox* cmbTimeUnitMark() const { return m_unitMark; }
    QCheckBox* chkWordWrap() const { return m_wordWrap; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }

private:
    void IntervalTextChanged(QLineEdit* box, QSpinBox* upDown);
    void UpDownChanged(QLineEdit* box, bool refresh);

    clsPreferences* m_preferences = nullptr;
    QString m_notNumeric;
    QLabel* m_lblRef = nullptr;
    QLabel* m_lblMark = nullptr;
    QLineEdit* m_txtRef = nullptr;
    QLineEdit* m_txtMark = nullptr;
    QSpinBox* m_upDownRef = nullptr;
    QSpinBox* m_upDownMark = nullptr;
    QComboBox* m_unitRef = nullptr;
    QComboBox* m_unitMark = nullptr;
    QCheckBox* m_wordWrap = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
