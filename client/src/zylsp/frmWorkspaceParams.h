#pragma once
// frmWorkspaceParams: the small modal dialog that asks for the two parameters of a structure
// workspace, the number of tree levels and the effective date (or the default, calculated
// date). The library holds one shared instance: ShowParams loads it, shows it modally and
// unloads it before returning; loadCaptionsFromResource of IWorkSpaceParams reaches the same
// instance (loading it when none is loaded).
//
// The date is the date-picker control "zyldatepickerctl.datepickerctl" (IDatePickerControl; its value a
// text "MM/DD/YYYY"); the levels box keeps digits only whenever a key is released in it, and
// its spin steps by 1 between 0 and 9 (typed text may go beyond).

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

class IDatePickerControl;
class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zylsp {

class frmWorkspaceParams : public QDialog {
    Q_OBJECT
public:
    explicit frmWorkspaceParams(QWidget* parent = nullptr);
    ~frmWorkspaceParams() override;

    // Shows the dialog with the levels and the date ("" when none is given). On OK writes
    // the entered levels and the chosen date ("" while the default-date box is checked) and
    // answers True; on Cancel or closing writes nothing and answers False. The levels are
    // checked before anything is written: the dialog refuses OK with an empty levels box or
    // a number outside 0 to 32767 and stays open.
    static bool ShowParams(qint16& levels, QString& date, QObject* sharedRes = nullptr);

    // The library's shared instance (loaded on first use) and whether one is loaded.
    static frmWorkspaceParams* instance();
    static bool isLoaded();
    static void unload();

    // The captions of the resource texts (the check box's too when `withCheckBox`).
    void loadCaptions(QObject* sharedRes, bool withCheckBox);

    bool okChosen() const { return m_bOK; }
    QCheckBox* chkUseDefaultDate() const { return m_chk; }
    QWidget* datepickerctl1() const { return m_picker; }
    QObject* datePicker() const { return m_pickerObject.get(); }
    IDatePickerControl& datePickerControl() const;
    QLineEdit* txtLevels() const { return m_txtLevels; }
    QSpinBox* UpDown1() const { return m_upDown; }
    QLabel* LblEffDate() const { return m_lblEffDate; }
    QLabel* LblLevels() const { return m_lblLevels; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

    // The levels box's filter: every character outside "0" to "9" removed.
    static QString digitsOnly(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyCheckBoxRule();
    void onOK();
    void onCancel();
    QString pickerValue() const;
    void setPickerValue(const QString& value);
    void setPickerEnabled(bool enabled);

    bool m_bOK = false;
    QGroupBox* m_frame = nullptr;
    QCheckBox* m_chk = nullptr;
    QLabel* m_lblEffDate = nullptr;
    QLabel* m_lblLevels = nullptr;
    QLineEdit* m_txtLevels = nullptr;
    QSpinBox* m_upDown = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    std::shared_ptr<QObject> m_pickerObject;  // the date-picker component
    QWidget* m_picker = nullptr;               // the same, as the widget placed in the frame
    QObject* m_sharedRes = nullptr;
};

// IWorkSpaceParams: the library's creatable class ("zylsp.IWorkSpaceParams") with the
// dialog's captions and four texts it stores and returns.
class IWorkSpaceParams : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString EffectivityDate MEMBER m_EffectivityDate)
    Q_PROPERTY(QString TreeLevels MEMBER m_TreeLevels)
    Q_PROPERTY(QString RecommEffDateFrom MEMBER m_RecommEffDateFrom)
    Q_PROPERTY(QString RecommEffDateThru MEMBER m_RecommEffDateThru)
public:
    explicit IWorkSpaceParams(QObject* parent = nullptr) : QObject(parent) {}
    // Returns at once; shows nothing.
    Q_INVOKABLE void ShowParams() {}
    // The captions of the shared dialog from the library's resources (the check box keeps
    // its caption).
    Q_INVOKABLE void loadCaptionsFromResource();

private:
    QString m_EffectivityDate;
    QString m_TreeLevels;
    QString m_RecommEffDateFrom;
    QString m_RecommEffDateThru;
};

}  // namespace zylsp
