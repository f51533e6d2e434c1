/*
 * Funnels the grid's separate signals into one named event with a list of arguments, so a receiver
 * needs a single connection. The lambdas are bound to this object, so deleting it ends the
 * forwarding.
 */
#include "clsGridEvents.h"

#include "FlexGrid.h"

namespace zylsimplelinks {

clsGridEvents::clsGridEvents(zyl::FlexGrid* grid, QObject* parent) : QObject(parent) {
    using zyl::FlexGrid;
    connect(grid, &FlexGrid::Click, this, [this] { emit ObjectEvent(QStringLiteral("Click"), {}); });
    connect(grid, &FlexGrid::MouseUp, this, [this](int button, int shift, double x, double y) {
        emit ObjectEvent(QStringLiteral("MouseUp"), {button, shift, x, y});
    });
    connect(grid, &FlexGrid::AfterUserResize, this,
            [this](int row, int col) { emit ObjectEvent(QStringLiteral("AfterUserResize"), {row, col}); });
    connect(grid, &FlexGrid::AfterMoveColumn, this,
            [this](int col, int position) { emit ObjectEvent(QStringLiteral("AfterMoveColumn"), {col, position}); });
    connect(grid, &FlexGrid::AfterSort, this,
            [this](int col, int order) { emit ObjectEvent(QStringLiteral("AfterSort"), {col, order}); });
    connect(grid, &FlexGrid::BeforeMoveColumn, this, [this](int col, int* position) {
        // Cleared before the event so that an earlier cancelMove cannot stop this move. The flag
        // is read right after the emit, so the handler must run directly and not through a queued
        // connection. A null position is reported as -1.
        m_cancelMove = false;
        emit ObjectEvent(QStringLiteral("BeforeMoveColumn"), {col, position ? *position : -1});
        if (m_cancelMove && position) *position = -1;  // the grid's way of cancelling a move
        m_cancelMove = false;
    });
    connect(grid, &FlexGrid::KeyUp, this, [this](int* keyCode, int shift) {
        emit ObjectEvent(QStringLiteral("KeyUp"), {keyCode ? *keyCode : 0, shift});
    });
}

}  // namespace zylsimplelinks
