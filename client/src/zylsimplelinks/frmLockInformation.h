#pragma once
// frmLockInformation: the modal window that shows who holds the lock of a file since when.
// Its controls keep the names and places (in twips, 15 to a pixel) of the window's layout:
// a heading, four captions and four values, and a Close button. clsLockInformation fills it.

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

class frmLockInformation : public QDialog {
    Q_OBJECT
public:
    explicit frmLockInformation(QWidget* parent = nullptr);

    QObject* CallingClass() const { return m_callingClass.data(); }
    void setCallingClass(QObject* callingClass) { m_callingClass = callingClass; }

    QLabel* lblLockInfo = nullptr;
    QLabel* lblLock = nullptr;
    QLabel* lblLockedBy = nullptr;
    QLabel* lblLockDate = nullptr;
    QLabel* lblLockTime = nullptr;
    QLabel* lblTxtLock = nullptr;
    QLabel* lblTxtLockedBy = nullptr;
    QLabel* lblTxtLockDate = nullptr;
    QLabel* lblTxtLockTime = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void done(int result) override;  // unloading releases the calling class

private:
    QLabel* label(const char* name, int left, int top, int width, int height, const QString& text = QString());
    QPointer<QObject> m_callingClass;
};
