#include "TaskListJourneySupport.h"

#include "JourneySupport.h"

#include "IclsTaskList.h"

#include "Automation.h"
#include "FlexGrid.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "xml/XmlDocument.h"
#include "xml/XmlNode.h"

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

void saveWindowPicture(const QString& objectName, const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == objectName && widget->isVisible()) saveTaskListPicture(widget, name);
}

void saveTaskListPicture(QWidget* window, const QString& name) {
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

void answerStep(const pdmtest::TestServer& server, const QString& user, const QString& method, const QString& eoId,
                const QString& stepId) {
    const QString session = server.login(user, user + QStringLiteral("-pw"), QStringLiteral("P100"));
    const QByteArray objects = "<OBJECTS><IN_OBJECT ID='EO_USER_TASK'><EO_USER_TASK.EO_ID>" + pdmtest::xmlEscape(eoId) +
                               "</EO_USER_TASK.EO_ID><EO_USER_TASK.ROUTE_ID>R-ECO</EO_USER_TASK.ROUTE_ID><EO_USER_TASK.STEP_ID>" +
                               pdmtest::xmlEscape(stepId) + "</EO_USER_TASK.STEP_ID></IN_OBJECT></OBJECTS>";
    const QByteArray reply = server.call(pdmtest::request(pdmtest::sessionInfo(session), method, objects));
    EXPECT_TRUE(reply.contains("<ResultCode>OK</ResultCode>"))
        << user.toStdString() << " " << method.toStdString() << ": " << reply.toStdString();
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

// ---- An order along its route, answered in the windows of several users ---------------------

QStringList taskTabRows(QMainWindow* window, const QString& gridName) {
    auto* grid = window ? window->findChild<zyl::FlexGrid*>(gridName) : nullptr;
    QStringList rows;
    if (!grid) return rows;
    for (int r = 0; r < grid->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->Cols(); ++c)
            if (!grid->ColHidden(c)) cells << grid->TextMatrix(r, c);
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

QString taskCell(QMainWindow* window, const QString& eoId, const QString& columnKey) {
    zyl::FlexGrid* grid = taskGrid(window);
    const int row = taskRowOf(window, eoId);
    const int col = grid ? grid->ColIndex(columnKey) : -1;
    return row < 0 || col < 0 ? QStringLiteral("(no task)") : grid->TextMatrix(row, col);
}

namespace {
// Rewrites one attribute of the first element of that name in an XML file of the tree.
void rewriteAttribute(const QString& path, const QString& xpathOfElement, const QString& attribute, const QString& value) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    zyl::XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(QString::fromUtf8(file.readAll()))) << path.toStdString();
    file.close();
    zyl::XmlNode element = doc.selectSingleNode(xpathOfElement);
    ASSERT_FALSE(element.isNull()) << xpathOfElement.toStdString() << " in " << path.toStdString();
    element.setAttribute(attribute, value);
    doc.save(path);
}
}  // namespace

void setTaskListRefresh(const QString& appData, int seconds) {
    rewriteAttribute(appData + QStringLiteral("/KvoPLM/config/settings/zylTaskList.xml"), QStringLiteral("//REFRESH_LIST_EVERY"),
                     QStringLiteral("Interval"), QString::number(seconds));
}

void setDownloadedPreference(const QString& appData, const QString& name, const QString& value) {
    rewriteAttribute(appData + QStringLiteral("/KvoPLM/config/download/prefs.xml"),
                     QStringLiteral("//Record[@PREF_NAME='") + name + QStringLiteral("']"), QStringLiteral("PREF_VALUE"), value);
}

QStringList shownListLines(const QString& windowName, const QString& listName) {
    QStringList lines;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() != windowName || !top->isVisible()) continue;
        auto* list = top->findChild<QTreeWidget*>(listName);
        if (!list) continue;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(i)->text(c);
            lines << cells.join(QStringLiteral(" | "));
        }
    }
    return lines;
}

bool pressEditorButton(zyl::FlexGrid* grid) {
    // The editor's input and its button stand side by side in the editor.
    QWidget* input = grid ? grid->editorWidget() : nullptr;
    QWidget* editor = input ? input->parentWidget() : nullptr;
    auto* button = editor ? editor->findChild<QToolButton*>() : nullptr;
    if (!button || !button->isVisible()) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

bool chooseAttribute(zyl::FlexGrid* grid, const QString& caption, const QString& value, QStringList* offered) {
    const int row = findRow(grid, QStringLiteral("LABEL"), caption);
    if (row < 0) return false;
    clickCell(grid, row, QStringLiteral("DISPLAY_VALUE"));
    settle(QApplication::doubleClickInterval() + 100);
    doubleClickCell(grid, row, QStringLiteral("DISPLAY_VALUE"));
    if (!waitFor([&] { return grid->editorWidget() && grid->editorWidget()->isVisible(); }, 1000)) return false;
    auto* list = qobject_cast<QComboBox*>(grid->editorWidget());
    if (!list) return false;
    if (offered)
        for (int i = 0; i < list->count(); ++i) *offered << list->itemText(i);
    const int at = list->findText(value);
    if (at < 0) return false;
    list->setCurrentIndex(at);
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    return true;
}

}  // namespace journeys
