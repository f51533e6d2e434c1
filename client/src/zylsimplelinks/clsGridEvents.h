#pragma once
// clsGridEvents: turns the signals of the tab's grid widget into the grid's named events,
// one signal ObjectEvent(name, arguments), so that one dispatcher of the tab handles them
// by name: "Click", "MouseUp" (button, shift, x, y), "AfterUserResize" (row, col),
// "AfterMoveColumn" (col, position), "AfterSort" (col, order), "BeforeMoveColumn" (col,
// position) and "KeyUp" (key code, shift). A by-reference argument of the grid's signal
// (the key code of KeyUp, the position of BeforeMoveColumn) goes out as its value; a
// handler of "BeforeMoveColumn" that calls cancelMove() leaves the column where it was.

#include <QObject>
#include <QString>
#include <QVariantList>

namespace zyl {
class FlexGrid;
}

namespace zylsimplelinks {

class clsGridEvents : public QObject {
    Q_OBJECT
public:
    explicit clsGridEvents(zyl::FlexGrid* grid, QObject* parent = nullptr);

    // Called while "BeforeMoveColumn" is handled: the move does not happen.
    void cancelMove() { m_cancelMove = true; }

signals:
    void ObjectEvent(const QString& eventName, const QVariantList& args);

private:
    bool m_cancelMove = false;
};

}  // namespace zylsimplelinks
