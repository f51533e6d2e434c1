/*
 * Keeps a tree of nested QSplitters whose leaves are keyed panes, each able to hold one window. A
 * pane's width is governed by the nearest horizontal splitter around it and its height by the
 * nearest vertical one, so sizing and locking first climb to that splitter and act on the branch
 * holding the pane. Insert joins the neighbour's splitter when the direction fits and otherwise
 * nests a new one in the neighbour's place; Remove takes the nesting back once a single branch is
 * left. Callers give sizes in twips, the splitters work in pixels.
 */
#include "clsWorkspaceSplitter.h"

#include "HostedControl.h"
#include "VbError.h"

#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace zylsp {

namespace {

// Negative sizes become 0, since the result goes to splitter sizes and minimum sizes.
int wsSplitPx(qint32 twips) {
    return std::max(0, zyl::HostedControl::toPixels(twips));
}

// Looks at the direct parent only: null for the root splitter, whose parent is no QSplitter, which
// is what ends the climb in wsSplitAround.
QSplitter* wsSplitParent(const QWidget* w) {
    return w ? qobject_cast<QSplitter*>(w->parentWidget()) : nullptr;
}

// The branch of `splitter` that holds `w`, and the index of that branch.
int wsSplitBranch(QSplitter* splitter, const QWidget* w, QWidget** branch) {
    const QWidget* cur = w;
    // Climbs until the parent is the splitter itself. When `w` is not inside it, the climb runs
    // out: the branch is null and the index -1.
    while (cur && cur->parentWidget() != splitter)
        cur = cur->parentWidget();
    *branch = const_cast<QWidget*>(cur);
    return cur ? splitter->indexOf(const_cast<QWidget*>(cur)) : -1;
}

// The nearest splitter around `w` running in `orientation`.
QSplitter* wsSplitAround(const QWidget* w, Qt::Orientation orientation, const QWidget* stop) {
    for (QSplitter* s = wsSplitParent(w); s; s = wsSplitParent(s)) {
        if (s->orientation() == orientation)
            return s;
        // `stop` is itself tested for its direction before the climb ends there; null climbs to
        // the root.
        if (s == stop)
            break;
    }
    return nullptr;
}

bool wsSplitLocked(QWidget* branch, Qt::Orientation orientation) {
    // Only a pane can be locked. A branch that is a nested splitter counts as unlocked, whatever
    // the panes inside it are.
    auto* pane = qobject_cast<clsSplitterPane*>(branch);
    if (!pane)
        return false;
    return orientation == Qt::Horizontal ? pane->LockWidth() : pane->LockHeight();
}

}  // namespace

// ---- clsSplitterPane ----------------------------------------------------------------------

clsSplitterPane::clsSplitterPane(const QString& key, QWidget* parent) : QWidget(parent) {
    setObjectName(key);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

qint32 clsSplitterPane::Width() const {
    return zyl::HostedControl::toTwips(width());
}

qint32 clsSplitterPane::Height() const {
    return zyl::HostedControl::toTwips(height());
}

void clsSplitterPane::setWidth(qint32 twips) {
    setSize(Qt::Horizontal, twips);
}

void clsSplitterPane::setHeight(qint32 twips) {
    setSize(Qt::Vertical, twips);
}

// The pane's branch in the nearest splitter of that direction gets the size; the difference
// is given to, or taken from, its neighbours there, the nearest unlocked one first. A pane
// that no splitter of that direction holds spans the whole splitter: its size follows the
// splitter's and the call changes nothing.
void clsSplitterPane::setSize(Qt::Orientation orientation, qint32 twips) {
    QSplitter* splitter = wsSplitAround(this, orientation, nullptr);
    if (!splitter)
        return;
    QWidget* branch = nullptr;
    const int index = wsSplitBranch(splitter, this, &branch);
    if (index < 0)
        return;
    QList<int> sizes = splitter->sizes();
    const int wanted = wsSplitPx(twips);
    // Neighbours by distance, unlocked ones before locked ones.
    std::vector<int> order;
    // At equal distance the following neighbour comes before the preceding one: index 1 of 4 gives
    // 2, 0, 3.
    for (int d = 1; d < sizes.size(); ++d) {
        if (index + d < sizes.size()) order.push_back(index + d);
        if (index - d >= 0) order.push_back(index - d);
    }
    // The partition must be stable, or the order by distance within the unlocked and the locked
    // group would be lost.
    std::stable_partition(order.begin(), order.end(), [&](int i) {
        return !wsSplitLocked(splitter->widget(i), orientation);
    });
    if (order.empty())
        return;
    // The sum of the sizes stays the same: what the branch gains or loses is booked on its
    // neighbours.
    int delta = sizes[index] - wanted;  // > 0: space given up
    if (delta >= 0) {
        sizes[order.front()] += delta;
    } else {
        // Each neighbour gives up to its whole size before the next is asked. With sizes 300, 100,
        // 200 and 450 wanted for the first, 100 comes from the second and 50 from the third.
        int need = -delta;
        for (int i : order) {
            const int take = std::min(need, sizes[i]);
            sizes[i] -= take;
            need -= take;
            if (need == 0) break;
        }
        // Only what was found is added. In the same example with 700 wanted, 400 are needed but
        // 300 found, so delta is -300 and the branch ends at 600.
        delta = -(-delta - need);
    }
    sizes[index] -= delta;
    splitter->setSizes(sizes);
}

void clsSplitterPane::setMinWidth(qint32 twips) {
    // The twips are kept as given; only the widget's minimum is converted and clamped.
    m_minWidth = twips;
    setMinimumWidth(wsSplitPx(twips));
}

void clsSplitterPane::setMinHeight(qint32 twips) {
    m_minHeight = twips;
    setMinimumHeight(wsSplitPx(twips));
}

// A locked dimension does not stretch: its branch gets the stretch factor 0 in the nearest
// splitter of that direction, an unlocked one 1.
void clsSplitterPane::setLockWidth(bool lock) {
    // The flag is kept even when no horizontal splitter is around the pane. setSize also consults
    // it on neighbours, so a locked one gives or takes space last.
    m_lockWidth = lock;
    if (QSplitter* s = wsSplitAround(this, Qt::Horizontal, nullptr)) {
        QWidget* branch = nullptr;
        const int index = wsSplitBranch(s, this, &branch);
        if (index >= 0) s->setStretchFactor(index, lock ? 0 : 1);
    }
}

void clsSplitterPane::setLockHeight(bool lock) {
    m_lockHeight = lock;
    if (QSplitter* s = wsSplitAround(this, Qt::Vertical, nullptr)) {
        QWidget* branch = nullptr;
        const int index = wsSplitBranch(s, this, &branch);
        if (index >= 0) s->setStretchFactor(index, lock ? 0 : 1);
    }
}

void clsSplitterPane::attach(QWidget* window) {
    if (window == m_window)
        return;
    // A pane holds one window, so the former one is released first; attaching null just empties
    // the pane.
    detach();
    if (!window)
        return;
    m_window = window;
    layout()->addWidget(window);
    // detach leaves a window hidden, so it has to be shown again here.
    window->show();
}

void clsSplitterPane::detach() {
    if (!m_window)
        return;
    QWidget* window = m_window;
    m_window.clear();
    layout()->removeWidget(window);
    window->hide();
    // Back to the owner of the splitter, so a detached window is never deleted with a pane.
    QWidget* owner = this;
    // A pane outside any clsWorkspaceSplitter finds no owner, and its window is left without a
    // parent.
    while (owner && !qobject_cast<clsWorkspaceSplitter*>(owner))
        owner = owner->parentWidget();
    window->setParent(owner ? owner->parentWidget() : nullptr);
}

// ---- clsWorkspaceSplitter -----------------------------------------------------------------

clsWorkspaceSplitter::clsWorkspaceSplitter(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SSSplitter1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QSplitter* root = newSplitter(Qt::Vertical);
    // The root stays for good: Remove never replaces it by its last branch.
    m_root = root;
    layout->addWidget(root);
    for (const char* key : {"Pane A", "Pane B"}) {
        auto* pane = new clsSplitterPane(QString::fromLatin1(key));
        root->addWidget(pane);
        m_panes.emplace_back(pane);
    }
    // Only the ratio counts here: the splitter spreads its real height over the two panes 4 to 1.
    root->setSizes({4, 1});
}

void clsWorkspaceSplitter::setBarWidth(int pixels) {
    m_barWidth = pixels;
    // The search is recursive and so reaches nested splitters; later ones take the stored width in
    // newSplitter.
    for (QSplitter* splitter : findChildren<QSplitter*>()) splitter->setHandleWidth(pixels);
}

QSplitter* clsWorkspaceSplitter::newSplitter(Qt::Orientation orientation) {
    auto* splitter = new QSplitter(orientation);
    splitter->setChildrenCollapsible(true);
    splitter->setHandleWidth(m_barWidth);
    // Reports moves of a handle; sizes set through setSizes do not raise this signal.
    connect(splitter, &QSplitter::splitterMoved, this, [this](int, int) { emit PaneResized(); });
    return splitter;
}

clsSplitterPane* clsWorkspaceSplitter::pane(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    // The index follows the order of creation, not the position on screen, because Insert appends.
    return m_panes[size_t(index)];
}

clsSplitterPane* clsWorkspaceSplitter::pane(const QString& key) const {
    // Keys ignore case, so Insert refuses "pane a" while "Pane A" exists.
    for (const auto& p : m_panes)
        if (p && p->Key().compare(key, Qt::CaseInsensitive) == 0)
            return p;
    return nullptr;
}

clsSplitterPane* clsWorkspaceSplitter::Insert(const QString& key, int side, const QString& besideKey) {
    clsSplitterPane* beside = pane(besideKey);
    if (!beside || side < 0 || side > 3 || pane(key))
        zyl::vbRaise(zyl::err::InvalidProcedureCall,
                     QStringLiteral("Invalid procedure call or argument (pane %1 on side %2 of %3)")
                         .arg(key).arg(side).arg(besideKey));
    // Sides: 0 above, 1 below, 2 left, 3 right.
    const Qt::Orientation orientation = side < 2 ? Qt::Vertical : Qt::Horizontal;
    const bool before = side == 0 || side == 2;
    auto* created = new clsSplitterPane(key);
    QSplitter* parent = wsSplitParent(beside);
    const int index = parent->indexOf(beside);
    if (parent->orientation() == orientation) {
        // The sizes are read before the insertion changes them. The new pane gets half of its
        // neighbour's space: 400, 100 with a pane inserted below the first becomes 200, 200, 100.
        QList<int> sizes = parent->sizes();
        const int half = sizes.value(index) / 2;
        parent->insertWidget(before ? index : index + 1, created);
        // Must precede the insertion into the list, while `index` still means the neighbour.
        sizes[index] -= half;
        sizes.insert(before ? index : index + 1, half);
        parent->setSizes(sizes);
    } else {
        const QList<int> sizes = parent->sizes();
        QSplitter* split = newSplitter(orientation);
        // The neighbour is taken out but not deleted, so it can move into the new splitter.
        parent->replaceWidget(index, split);
        split->addWidget(before ? static_cast<QWidget*>(created) : beside);
        split->addWidget(before ? static_cast<QWidget*>(beside) : created);
        // Changing its parent hid the pane.
        beside->show();
        split->setSizes({1, 1});
        // The number of branches is unchanged, so the old sizes still fit and the nested pair
        // fills the neighbour's former space.
        parent->setSizes(sizes);
    }
    created->show();
    m_panes.emplace_back(created);
    return created;
}

void clsWorkspaceSplitter::Remove(const QString& key) {
    clsSplitterPane* gone = pane(key);
    if (!gone)
        zyl::vbRaise(zyl::err::InvalidProcedureCall,
                     QStringLiteral("Invalid procedure call or argument (no pane %1)").arg(key));
    // Releases the window first; as a child of the pane it would be deleted with it.
    gone->detach();
    // Done before the deletion, which turns the guarded pointer null so that it would no longer
    // match.
    m_panes.erase(std::remove(m_panes.begin(), m_panes.end(), QPointer<clsSplitterPane>(gone)), m_panes.end());
    QSplitter* parent = wsSplitParent(gone);
    delete gone;
    // A splitter left with one branch gives its place to that branch.
    if (parent && parent != m_root && parent->count() == 1) {
        QSplitter* grand = wsSplitParent(parent);
        QWidget* last = parent->widget(0);
        const QList<int> sizes = grand->sizes();
        // Moves the last branch out of `parent` before that is deleted, as a splitter deletes its
        // children.
        grand->replaceWidget(grand->indexOf(parent), last);
        last->show();
        delete parent;
        grand->setSizes(sizes);
    }
}

}  // namespace zylsp
