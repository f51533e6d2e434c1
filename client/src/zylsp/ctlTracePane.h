#pragma once
// ctlTracePane: the pane that lists, in one flat grid, the trace the workspace's communication
// object returns for the workspace's space object ("GetTrace"), history rows greyed. It keeps
// its current row in step with the main pane's selected object, reports the user's row changes
// to the workspace, and offers pop-up menus, find, next and previous row navigation and the
// selected rows' identifiers. The workspace places it on itself as "ctlTracePane1" and reaches
// it by name; the pane reaches the workspace by name too.
//
// The grid's columns come from the reply and the space document's
// "/SPACE/COMPONENTS/TRACEPANEL/GRID_COLS"; the pane relies on the column keys "_OBJECT_ID",
// "NO", "HISTORY" and the first key field of the space object.

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLabel;
class QToolButton;

namespace zyl {
class FlexGrid;
}

namespace zylsp {

class ctlWorkspace;

class ctlTracePane : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* Workspace READ Workspace WRITE setWorkspace)
    Q_PROPERTY(QObject* Grid READ Grid)
    Q_PROPERTY(QVariant SelectedRows READ SelectedRows)
    Q_PROPERTY(QString ObjectID READ ObjectID)
    Q_PROPERTY(QString RowID READ RowID)
    Q_PROPERTY(qint32 myHwnd READ myHwnd)
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible)
public:
    explicit ctlTracePane(QWidget* parent = nullptr);
    ~ctlTracePane() override;

    QObject* Workspace() const { return m_workspace; }
    void setWorkspace(QObject* workspace) { m_workspace = workspace; }

    Q_INVOKABLE void ShowMe();
    Q_INVOKABLE void MyResize();
    Q_INVOKABLE bool Refresh(bool bRestore = false);
    Q_INVOKABLE void SelectRow(const QString& sKey, const QString& sLastRowID = QString());
    QObject* Grid() const;
    zyl::FlexGrid* grid() const { return m_grid; }
    QVariant SelectedRows() const;
    QString ObjectID() const;
    QString RowID() const;
    Q_INVOKABLE void SetNextRow();
    Q_INVOKABLE void SetPrevRow();
    Q_INVOKABLE void showFind(QObject* ObjFind, const QString& strCaption);
    qint32 myHwnd() const;

    // The column and appearance step of a refresh.
    void RefreshGrid(zyl::FlexGrid* grid, QString& strResult);
    // Reports the current row to the workspace.
    void SelectionChange();
    // The space-document path of the pop-up menu for a mouse row ("" for none).
    QString popupMenuPath(int mouseRow) const;
    // The right button released over the grid at that mouse row: the pop-up menu.
    void showPopupMenu(int mouseRow);
    // The close button.
    Q_INVOKABLE void cmdclose_Click();

    // The remembered sort (column and order code), for the layout of a refresh.
    bool sortRemembered() const { return m_sortRemembered; }
    int sortColumn() const { return m_sortCol; }
    int sortOrder() const { return m_sortOrder; }

signals:
    // Declared by the pane's event interface; the pane reports row changes by calling the
    // workspace directly and never raises it.
    void SelectionChanged(const QString& sKey);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The workspace the pane belongs to; 91 when it has none.
    ctlWorkspace* ws() const;
    QString res(const QString& key) const;
    QString spaceObject() const;
    QString keyField() const;
    int keyColumn() const;
    // Whether the row names the object the tree's current row shows: its first key is sKey
    // and, when the tree's row is of that key, every other key (the revision) is the tree's too.
    bool rowShowsTreeObject(int row, const QString& sKey, const QList<QPair<int, QString>>& treeKeys) const;
    // The trace's key columns with the values of the tree's current row, when that row's first
    // key is sKey; empty otherwise.
    QList<QPair<int, QString>> treeRowKeys(const QString& sKey) const;
    QString cell(int row, const QString& key) const;
    void toggleSpaceState(int state);
    void selectWholeRow(int row);
    void connectGrid();

    QPointer<QObject> m_workspace;
    QLabel* m_lblObjectDetails = nullptr;
    QToolButton* m_cmdclose = nullptr;
    zyl::FlexGrid* m_grid = nullptr;  // "TraceGrid"
    bool m_arrowKey = false;
    bool m_sortRemembered = false;
    int m_sortCol = 0;
    qint16 m_sortOrder = 0;
};

}  // namespace zylsp
