#pragma once
// clswferrors ("zylwferrors.clswferrors"): the workflow errors of an engineering order in a
// window of its own. ShowMe(EO_ID) sends "QueryWorkflowErrors" with the order's id (the
// request builder "zylrequest.IclsRequest" and the communication component "zylcomm2.Icomm",
// made by identifier, on the user's shared connection) and lists one row per problem: the
// step, its name, the code and the description. An order without problems shows one line
// saying so; a refused request shows the server's text in the window. The window stays open
// after the viewer is released (it deletes itself when closed).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QDialog>

namespace zylwferrors {

class clswferrors : public QObject {
    Q_OBJECT
public:
    explicit clswferrors(QObject* parent = nullptr);
    ~clswferrors() override;

    Q_INVOKABLE void ShowMe(QString& EO_ID);

    // The window of the last ShowMe (null once closed) and what it lists, for tests.
    QDialog* window() const { return m_window.data(); }
    static QStringList shownLines(QDialog* window);

private:
    QPointer<QDialog> m_window;
};

}  // namespace zylwferrors
