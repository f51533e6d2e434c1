#pragma once
// ctlProviderGrid: what the provider tab's three grid sub-controls (ctlManufacturer,
// ctlSupplier, ctlSubContractor) share: one grid under the owning ctlProvider (their
// CallingClass, called by member name), its settings, fonts and placing (in twips), the
// column-move guard (a column moves only when it and the column at the target may be
// moved), the layout written back into the owner's configuration node after a sort, a
// move or a resize (raising "LayoutChanged" through the owner), the tool tip of the cell
// under the mouse, and the mouse release relayed to the owner's handler of the grid.

#include <QPointer>
#include <QString>
#include <QWidget>

namespace zyl {
class FlexGrid;
}

namespace zylprov {

class ctlProviderGrid : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
public:
    struct Kind {
        QString objectType;   // the object of the column-move test ("MANUFACTURERS", ...)
        QString columnNode;   // the column node the layout save writes ("GRID_COLS", ...)
        QString mouseUp;      // the owner's handler of a mouse release ("fgManufacturer_MouseUp", ...)
        QString errorPlace;   // the place of myGridProperties' error report
        bool resizing;        // AllowUserResizing and BackColorBkg are set
    };
    ctlProviderGrid(const Kind& kind, const QString& gridName, QWidget* parent);
    ~ctlProviderGrid() override;

    Q_INVOKABLE virtual void MyResize();
    Q_INVOKABLE void Init();
    QObject* CallingClass() const { return m_callingClass.data(); }
    void setCallingClass(QObject* callingClass) { m_callingClass = callingClass; }
    zyl::FlexGrid* grid() const { return m_grid; }
    const Kind& kind() const { return m_kind; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // After the owner's mouse-up handler ran (the manufacturer selection).
    virtual void afterMouseUp() {}
    virtual void gridClick() {}
    // The controls whose fonts Setfont sets.
    virtual QList<QWidget*> fontControls() const;
    // The resource text of a key from the shared resources of the owner's Host ("objSharedRes").
    QString resText(const QString& key) const;

private:
    void myGridProperties();
    void Setfont();
    void saveLayout();
    void beforeMoveColumn(int col, int* position);
    void mouseMove();
    void mouseUp(int button, int shift, double x, double y);

    Kind m_kind;
    QPointer<QObject> m_callingClass;
    zyl::FlexGrid* m_grid = nullptr;
};

}  // namespace zylprov
