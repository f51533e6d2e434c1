#pragma once
// frmChangeProject: the dialog of a change of project. "..." lists the user's projects
// ("GetUserProjects", several rows only when authorizing); OK sends the change and closes
// the dialog when the server accepted it, otherwise it stays open; Cancel and the close box
// close it with UserChoice false.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zylsp {

class clsChangeProject;

class frmChangeProject : public QDialog {
    Q_OBJECT
public:
    explicit frmChangeProject(clsChangeProject* owner, QWidget* parent = nullptr);

    void setStrOption(const QString& option) { m_option = option; }
    QString strOption() const { return m_option; }
    void setStrSpaceObject(const QString& type) { m_spaceObject = type; }
    QString strSpaceObject() const { return m_spaceObject; }
    QStringList arrProjects() const { return m_projects; }
    bool UserChoice() const { return m_userChoice; }

    // Captions and state as the dialog opens.
    void loadForm();
    void cmdProjects_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    QLineEdit* txtProjects = nullptr;
    QPushButton* cmdProjects = nullptr;
    QCheckBox* chkLinkedObj = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QGroupBox* fraProjects = nullptr;
    QLabel* lblProjects = nullptr;

private:
    // The chosen project identifiers; false when nothing was chosen.
    bool chooseProjects(bool several, QStringList& projects);

    clsChangeProject* m_owner;
    QString m_option;
    QString m_spaceObject;
    QStringList m_projects;
    bool m_userChoice = false;
};

}  // namespace zylsp
