#pragma once
// The dialog host's modal window: a fixed tool window with the loading label, the hosted page
// (added at run time, on the first activation) and the command strip with OK and Cancel.
//
// Design, in twips (15 a pixel): client area 6795 x 5850; CommandsFrame at 0, 5160, 6735 x 645;
// CmdOK at 3960, 225 and CmdCancel at 5280, 225, each 1215 x 375; two separator lines across
// the top of the strip. Neither button is the default or the cancel button: Enter and Esc
// press no button. Esc does not close the window either (a window without a cancel button
// ignores it), so an Esc the page lets pass never ends the dialog with the page's work.
//
// The page is laid out once, after loading: left 50, top 100, as wide as the form less 50, and
// as high as reaches CommandsFrame (the strip stays visible and usable below the page).

#include "HostedControl.h"

#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariantList>

class QFrame;
class QLabel;
class QPushButton;

namespace zyldialog {

class clsdialog;

class frmDialog : public QDialog {
    Q_OBJECT
public:
    frmDialog();
    ~frmDialog() override;

    clsdialog* Dialog() const { return m_dialog.data(); }
    void setDialog(clsdialog* dialog) { m_dialog = dialog; }

    // The section layout, before the window is shown: the outer size in twips (frame and title
    // bar included: the client area is that size less the frame, once the window system has
    // given the window its frame), the caption and the button texts (resource texts through
    // the dialog's host).
    void ApplySectionLayout(int widthTwips, int heightTwips, const QString& caption);

    // Unloads the window (whatever closes it): the page's CloseMe, the extender released, the
    // pointer back to normal; ends the modal loop. Runs once.
    void Unload();

    // Runs the first activation unless it ran (also reached from the window's activation).
    void FirstActivation();

    // The hosted page's extender (null before loading or when no page could be made).
    zyl::HostedControl* hostedControl() const { return m_objOcxControl.data(); }
    bool loaded() const { return m_activated; }

    QLabel* lblMsg() const { return m_lblMsg; }
    QFrame* CommandsFrame() const { return m_commandsFrame; }
    QPushButton* CmdOK() const { return m_cmdOK; }
    QPushButton* CmdCancel() const { return m_cmdCancel; }

    void done(int result) override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LoadHostedControl();
    bool AddHostedControl();
    void LayoutHostedControl();
    void fitOuterSize();
    void CmdOK_Click();
    void CmdCancel_Click();
    void ObjectEvent(const QString& name, QVariantList* args);
    void ReleasePage();

    QPointer<clsdialog> m_dialog;
    QPointer<zyl::HostedControl> m_objOcxControl;
    bool m_activated = false;
    bool m_unloaded = false;
    bool m_loading = false;          // the page is being loaded (its PageInit may process events)
    bool m_releasePending = false;   // unloaded while loading: the page is released afterwards
    bool m_onOkRaised = false;
    QSize m_outerSize;               // the section's outer size in pixels (none before the layout)
    QLabel* m_lblMsg = nullptr;
    QFrame* m_commandsFrame = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QFrame* m_lnSeparator = nullptr;
    QFrame* m_lnThickSeparator = nullptr;
};

}  // namespace zyldialog
