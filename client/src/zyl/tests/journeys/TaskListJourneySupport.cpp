#include "TaskListJourneySupport.h"

#include "JourneySupport.h"

#include "IclsTaskList.h"

#include "Automation.h"
#include "FlexGrid.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QRegularExpression>

namespace journeys {

void hostTaskList() {
    zyl::registerComponent(IclsTaskList::progId(), [] { return std::make_shared<IclsTaskList>(); });
}

QMainWindow* taskListWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("frmTaskList") && widget->isVisible())
            return qobject_cast<QMainWindow*>(widget);
    }
    return nullptr;
}

zyl::FlexGrid* taskGrid(QMainWindow* window) {
    return window ? window->findChild<zyl::FlexGrid*>(QStringLiteral("fgTasks")) : nullptr;
}

QStringList shownTasks(QMainWindow* window) {
    return visibleRows(taskGrid(window), {QStringLiteral("EO_USER_TASK.EO_ID"), QStringLiteral("EO_USER_TASK.DESCRIPTION")});
}

int taskRowOf(QMainWindow* window, const QString& eoId) {
    return findRow(taskGrid(window), QStringLiteral("EO_USER_TASK.EO_ID"), eoId);
}

void saveTaskListPicture(QMainWindow* window, const QString& name) {
    if (!window) return;
    const QString folder = qEnvironmentVariable("ZYL_TEST_REPORT_DIR", QStringLiteral(ZYL_BUILD_DIR "/test-report")) +
                           QStringLiteral("/journeys/");
    QDir().mkpath(folder);
    window->grab().save(folder + name + QStringLiteral(".png"));
}

QString dispatchOrder(const pdmtest::TestServer& server, const QString& user, const QString& itemKey,
                      const QString& revision, const QString& description) {
    const QString session = server.login(user, user + QStringLiteral("-pw"), QStringLiteral("P100"));
    const QByteArray objects = "<OBJECTS><IN_OBJECT ID='EO'><EO.ROUTE_ID>R-ECO</EO.ROUTE_ID><EO.DESCRIPTION>" +
                               pdmtest::xmlEscape(description) + "</EO.DESCRIPTION></IN_OBJECT><IN_OBJECT2 ID='ITEM'><ITEM.ITEM_KEY>" +
                               pdmtest::xmlEscape(itemKey) + "</ITEM.ITEM_KEY><ITEM.REVISION>" + pdmtest::xmlEscape(revision) +
                               "</ITEM.REVISION></IN_OBJECT2></OBJECTS>";
    const QByteArray reply =
        server.call(pdmtest::request(pdmtest::sessionInfo(session), QStringLiteral("CreateDispatch"), objects));
    const QRegularExpressionMatch id = QRegularExpression(QStringLiteral("<EO.EO_ID>([^<]+)</EO.EO_ID>")).match(QString::fromUtf8(reply));
    EXPECT_TRUE(id.hasMatch()) << "CreateDispatch of " << itemKey.toStdString() << ": " << reply.toStdString();
    return id.captured(1);
}

QStringList orderState(const pdmtest::TestServer& server, const QString& eoId) {
    ServerLook look(server);
    QStringList state;
    for (const auto& row : look.query(QStringLiteral("EO"), {QStringLiteral("EO.STATUS")}, {{QStringLiteral("EO.EO_ID"), eoId}}))
        state << QStringLiteral("EO ") + row.value(QStringLiteral("EO.STATUS"));
    for (const auto& row : look.query(QStringLiteral("EO_ROUTE_STEP"),
                                      {QStringLiteral("EO_ROUTE_STEP.STEP_ID"), QStringLiteral("EO_ROUTE_STEP.STATUS")},
                                      {{QStringLiteral("EO_ROUTE_STEP.EO_ID"), eoId}}))
        state << row.value(QStringLiteral("EO_ROUTE_STEP.STEP_ID")) + QLatin1Char(' ') + row.value(QStringLiteral("EO_ROUTE_STEP.STATUS"));
    return state;
}

}  // namespace journeys
