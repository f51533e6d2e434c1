#pragma once
// frmTaskList: the task-list window: the grid of the user's tasks (fgTasks) above the
// detail tabs of the selected task (ctlTabs1), a splitter between them, the status line and
// the menus and tool bars of "mnuTaskList.xml". It turns grid, tool and tab events into
// controller calls, keeps the tools in step with the selected task, saves the user's
// column layout into the settings at once, and starts the outside workflow editor.
//
// Its Host is the host-services component of this process ("zylhostservices.
// clshostservices", which reads the session the programs of the user share): the tabs call
// the request builder, the definitions, the resources and the authorisation often, and
// those hold state that must not live across two processes.

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

#include "xml/Xml.h"

class QLabel;
class QSplitter;
class clsGridWrapper;
class clsMainForm;

namespace zyl {
class FlexGrid;
}

class frmTaskList : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(QObject* Host READ Host)
    Q_PROPERTY(QObject* Comm READ Comm)
public:
    explicit frmTaskList(clsMainForm* mainForm, QWidget* parent = nullptr);
    ~frmTaskList() override;

    // The seven steps of loading.
    void Form_Load();

    void InitGrid(const zyl::XmlNode& fieldsNode);
    void AddGridRow(const QVariant& rowData, int row);
    void TranslateColumnHeaders(int row);
    void SelectRow(int row);
    QString GetCurrentTaskField(const QString& key) const;
    QStringList GetColumnKeys() const;
    QStringList GetRowValues() const;
    QStringList GetRowKeyValues(const QStringList& keys) const;
    // The keys of a task's row (order, route, step), and the row of those key values chosen again
    // (the controller told, the tools brought up to date); false when no row holds them.
    static QStringList taskRowKeys();
    bool SelectTaskRow(const QStringList& values);
    void UpdateToolState();
    void UpdateStatusBar(qint16 n, qint16 m);
    void EditWorkflow();
    void MyResize();

    // The tab container's event (an XML text with the method).
    void ctlTabs1_TabsEvent(const QString& text);
    // A tool's click: the second field of its tag is the command.
    void tbrTaskList_ToolClick(const QString& tag);

    QObject* Host() const { return m_host.get(); }
    QObject* Comm() const;
    zyl::FlexGrid* fgTasks() const { return m_grid; }
    QObject* tbrTaskList() const { return m_toolBars.get(); }
    QWidget* ctlTabs1() const { return m_tabsWidget; }
    QObject* tabsObject() const { return m_tabs.get(); }
    QLabel* StatReadUnRead() const { return m_status; }
    // The line that says why the selected task cannot be approved ("" when it can).
    QLabel* TaskHint() const { return m_hint; }
    // What the last action did, in one line beside the counts ("" before any).
    QLabel* DoneLine() const { return m_done; }
    void ShowDone(const QString& text);
    QSplitter* ssSpliterMain() const { return m_splitter; }
    clsGridWrapper* GridWrapper();
    // The pop-up menu the last right click asked for ("" none).
    QString LastPopupMenu() const { return m_lastPopup; }
    // The tool with that identifier is enabled (False when the bars hold no such tool).
    bool ToolEnabled(const QString& id) const;
    // The tool's tip as the user reads it (with the reason it is disabled, when it is).
    QString ToolTip(const QString& id) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void onToolClick(QObject* tool);
    void onTabsEvent(const QString& text);
    void objWFEditor_UnloadEditor();

private:
    void myResource();
    void myGridProperties();
    void setSize();
    void ConnectHost();
    void connectGrid();
    // Enables or disables a tool; a disabled one says why in its tip when `hint` is given.
    void setToolEnabled(const QString& id, bool enabled, const QString& hint = QString());
    // Why a task tool is disabled on the selected row ("" when there is nothing to tell).
    QString disabledHint(const QString& tool, bool taskRow) const;
    void fgTasks_MouseUp(int button, double x, double y);
    void fgTasks_MouseMove(double x, double y);
    void fgTasks_BeforeMoveColumn(int col, int* position);
    void fgTasks_BeforeUserResize(int col, bool* cancel);
    void SaveLayout(bool autoSize);
    void ViewRedlineFile(const QString& text);
    void showPopup(const QString& id);

    clsMainForm* mainForm() const;
    QPointer<QObject> m_mainForm;  // a clsMainForm, declared only here
    zyl::FlexGrid* m_grid = nullptr;
    QSplitter* m_splitter = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_done = nullptr;
    QWidget* m_tabsWidget = nullptr;
    std::shared_ptr<QObject> m_tabs;
    std::shared_ptr<QObject> m_toolBars;
    std::shared_ptr<QObject> m_host;
    std::shared_ptr<QObject> m_wfEditor;
    std::unique_ptr<clsGridWrapper> m_gridWrapper;
    QString m_lastPopup;
    QHash<QString, QString> m_toolTips;  // each tool's own tip, before any hint
};
