#pragma once
// frmMsgResponse: the main program's question box with up to five answers, the button index
// being the answer: 1 Yes, 2 No, 3 Cancel, 4 Yes to all, 5 No to all. Closing the box or
// pressing Escape answers Cancel (3). Places and sizes are kept in twips as designed and
// converted at the widgets (1440 twips to the inch of the screen's logical resolution): the
// buttons stand at the lefts 600, 1991, 3382, 4773 and 6165, top 795, each 1215 x 375;
// without the answers to all, Yes, No and Cancel move one place right (1991, 3382, 4773).
// Captions and the icon are the program's shared resources (modGlobals::SharedRes).
//
// The callers show it once per question and delete it afterwards (the buttons move).

#include <QDialog>
#include <QHash>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;

class frmMsgResponse : public QDialog {
    Q_OBJECT
public:
    explicit frmMsgResponse(QWidget* parent = nullptr);
    ~frmMsgResponse() override;

    // Shows the box modally and returns the answer. An error on the way ends in the
    // critical-error report ("frmMsgResponse.ShowDialog") and answers Cancel (3): the
    // original answered 0, which its callers took as "no question asked" and closed a
    // modified workspace without saving it.
    Q_INVOKABLE qint32 ShowDialog(const QString& strTitle, const QString& strMsg, bool bShowToAll,
                                  const QString& strIcon);
    // Shows or hides the answers to all; hiding them moves Yes, No and Cancel one place right.
    Q_INVOKABLE void ShowToAllButtons(bool bShow);
    // The font and the five captions from the resources.
    Q_INVOKABLE void SetCaptions();

    // Button `index` (1 to 5) of cmdResponse, the message label and the icon.
    QPushButton* cmdResponse(int index) const;
    QLabel* lblMsg() const { return m_lblMsg; }
    QLabel* picIcon() const { return m_picIcon; }
    // The place and size of a control in twips as last set ("cmdResponse(1)" .. "cmdResponse(5)",
    // "lblMsg", "picIcon").
    QRect twipsGeometry(const QString& control) const { return m_twips.value(control); }

private:
    void placeTwips(const QString& control, QWidget* widget, const QRect& twips);
    int toPixels(int twips) const;
    void cmdResponse_Click(int index);

    qint32 m_response = 3;
    QLabel* m_lblMsg;
    QLabel* m_picIcon;
    QPushButton* m_buttons[5];
    QHash<QString, QRect> m_twips;
};
