#pragma once
// The connection component's choice of project: the projects the user belongs to, as the
// server lists them ("GetUserProjects" with the level VIEWER), each as "P100, Pump line"; the
// session's current project chosen first. OK (or a double click, or Enter) takes the chosen
// one; Cancel (or Escape) changes nothing.

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class QListWidget;
class QPushButton;

namespace zylconn2 {

class ProjectDialog : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        QString title = QStringLiteral("Change project");
        QString prompt = QStringLiteral("&Projects you belong to:");
        QString ok = QStringLiteral("OK");
        QString cancel = QStringLiteral("Cancel");
    };
    // `projects`: (identifier, name) in the server's order.
    ProjectDialog(const Texts& texts, const QList<QPair<QString, QString>>& projects, const QString& current,
                  QWidget* parent = nullptr);

    // The identifier of the project chosen ("" when none).
    QString chosen() const;

private:
    QList<QPair<QString, QString>> m_projects;
    QListWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;
};

}  // namespace zylconn2
