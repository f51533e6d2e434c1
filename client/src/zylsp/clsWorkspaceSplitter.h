#pragma once
// clsWorkspaceSplitter: the workspace control's splitter "SSSplitter1", a nest of QSplitters
// whose leaves are keyed panes. Each pane holds at most one attached window and has a width,
// a height, minimum sizes and width and height locks, all in twips. A pane is inserted beside
// an existing pane on a side: 0 above, 1 below, 2 left, 3 right. Inserting beside a pane
// whose splitter already runs in that direction places the new pane in that splitter; else
// the existing pane and the new one share a new splitter in the pane's place.
//
// A pane's width is set in the nearest splitter around it that runs left to right, its
// height in the nearest one that runs top to bottom; the space the pane gives up or takes
// goes to its unlocked neighbours there (the branches of one splitter share its size, so the
// last of two neighbours made 0 gives its space back to the other). A hidden pane is a pane of
// size 0. A locked dimension does not stretch when the splitter is resized.
//
// At first the splitter holds "Pane A" with the strip "Pane B" below it.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QSplitter;

namespace zylsp {

class clsSplitterPane : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Key READ Key)
    Q_PROPERTY(qint32 Width READ Width WRITE setWidth)
    Q_PROPERTY(qint32 Height READ Height WRITE setHeight)
    Q_PROPERTY(qint32 MinWidth READ MinWidth WRITE setMinWidth)
    Q_PROPERTY(qint32 MinHeight READ MinHeight WRITE setMinHeight)
    Q_PROPERTY(bool LockWidth READ LockWidth WRITE setLockWidth)
    Q_PROPERTY(bool LockHeight READ LockHeight WRITE setLockHeight)

public:
    clsSplitterPane(const QString& key, QWidget* parent = nullptr);

    QString Key() const { return objectName(); }
    qint32 Width() const;
    void setWidth(qint32 twips);
    qint32 Height() const;
    void setHeight(qint32 twips);
    qint32 MinWidth() const { return m_minWidth; }
    void setMinWidth(qint32 twips);
    qint32 MinHeight() const { return m_minHeight; }
    void setMinHeight(qint32 twips);
    bool LockWidth() const { return m_lockWidth; }
    void setLockWidth(bool lock);
    bool LockHeight() const { return m_lockHeight; }
    void setLockHeight(bool lock);

    // The attached window: placed in the pane, filling it; Nothing detaches (the window is
    // handed back to the pane's splitter owner hidden, never deleted).
    QWidget* Window() const { return m_window; }
    void attach(QWidget* window);
    void detach();

private:
    void setSize(Qt::Orientation orientation, qint32 twips);
    qint32 m_minWidth = 0, m_minHeight = 0;
    bool m_lockWidth = false, m_lockHeight = false;
    QPointer<QWidget> m_window;
};

class clsWorkspaceSplitter : public QWidget {
    Q_OBJECT
public:
    explicit clsWorkspaceSplitter(QWidget* parent = nullptr);

    int Count() const { return int(m_panes.size()); }
    // By index from 0 in the order the panes were made; Nothing when out of range.
    clsSplitterPane* pane(int index) const;
    // By key, without regard to case; Nothing when there is none.
    clsSplitterPane* pane(const QString& key) const;
    // Fails with error 5 when `besideKey` names no pane, the side is not 0 to 3 or the key
    // is taken.
    clsSplitterPane* Insert(const QString& key, int side, const QString& besideKey);
    // Removes the pane (its window is detached first); its splitter is dissolved when one
    // pane is left in it. Fails with error 5 for an unknown key.
    void Remove(const QString& key);

    // The width of every splitter bar, in pixels (4 until set); a negative width gives the
    // style's own. Splitters made later take it too.
    int BarWidth() const { return m_barWidth; }
    void setBarWidth(int pixels);

signals:
    // The user moved a splitter bar.
    void PaneResized();

private:
    QSplitter* newSplitter(Qt::Orientation orientation);
    std::vector<QPointer<clsSplitterPane>> m_panes;
    QWidget* m_root = nullptr;  // the outermost splitter
    int m_barWidth = 4;
};

}  // namespace zylsp
