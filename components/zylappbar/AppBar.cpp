/*
 * Turns input on the lists of the bar's groups into two signals that name a group and an entry.
 * The constructor makes the band area and hooks connectGroup to it, so a new group's list gets an
 * event filter, a double-click handler and a context menu. These paths end in chooseItem or
 * deleteItem, which look the entry up again by its key, set the band area's current group and then
 * emit. The entry itself stays in place: removing it is up to whoever receives the signal.
 */
#include "AppBar.h"

#include "AppBarGroup.h"
#include "AppBarItem.h"
#include "BandArea.h"
#include "zylappbar.h"

#include "Automation.h"
#include "Dialogs.h"
#include "Logging.h"
#include "Variant.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

namespace zylappbar {

namespace {

// Has to equal the role under which AppBarGroup.cpp stores the key on the row; with another number
// the key would read back empty.
constexpr int kAppBarRowKeyRole = Qt::UserRole + 1;

QString appBarRowKey(const QListWidgetItem* row) { return row ? row->data(kAppBarRowKeyRole).toString() : QString(); }

}  // namespace

AppBar::AppBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appbar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // This stretch has to stay the last layout item, because BandArea inserts at count() - 1, just
    // before it.
    layout->addStretch(0);
    m_bandArea = new zylappbar::BandArea(this, layout, this);
    connect(m_bandArea, &zylappbar::BandArea::groupCreated, this, &AppBar::connectGroup);
    setMinimumWidth(90);
}

QObject* AppBar::bandAreaObject() const { return m_bandArea; }

void AppBar::SetBarFont(const QString& name, const QVariant& size, const QVariant& charset) {
    Q_UNUSED(charset);
    QFont barFont = font();
    if (!name.trimmed().isEmpty()) barFont.setFamily(name.trimmed());
    // Text such as "x" gives 0 here, and a size of 0 or below leaves the current one.
    const int points = zyl::IsNumeric(size) ? zyl::CInt(size) : 0;
    if (points > 0) barFont.setPointSize(points);
    setFont(barFont);
}

void AppBar::connectGroup(AppBarGroup* group) {
    QListWidget* list = group->list();
    list->installEventFilter(this);
    connect(list, &QListWidget::itemDoubleClicked, this,
            [this, group](QListWidgetItem* row) { chooseItem(group, appBarRowKey(row)); });
    connect(list, &QWidget::customContextMenuRequested, this, [this, group](const QPoint& at) {
        QListWidgetItem* row = group->list()->itemAt(at);
        if (!row) return;
        // exec() runs its own event loop, so the key is copied first and the row is not touched
        // afterwards.
        const QString key = appBarRowKey(row);
        QMenu menu(this);
        QAction* open = menu.addAction(tr("Open"));
        QAction* remove = menu.addAction(tr("Delete"));
        QAction* picked = menu.exec(group->list()->viewport()->mapToGlobal(at));
        if (picked == open) chooseItem(group, key);
        else if (picked == remove) deleteItem(group, key);
    });
}

AppBarGroup* AppBar::groupOfList(QObject* list) const {
    for (const QVariant& entry : zyl::toCollection(m_bandArea->Groups()).items()) {
        auto* group = qobject_cast<AppBarGroup*>(zyl::toObject(entry));
        if (group && group->list() == list) return group;
    }
    return nullptr;
}

bool AppBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Delete) {
            AppBarGroup* group = groupOfList(watched);
            // A list of no group and a list without a current row both give an empty key, and the
            // event then passes on to the base class.
            const QString itemKey = group ? appBarRowKey(group->list()->currentItem()) : QString();
            if (group && !itemKey.isEmpty()) {
                if (key == Qt::Key_Delete) deleteItem(group, itemKey);
                else chooseItem(group, itemKey);
                // True ends the event here, so the list does not see the key press.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AppBar::chooseItem(AppBarGroup* group, const QString& itemKey) {
    if (!group || !group->itemByKey(itemKey)) return;
    // Set before the signal, so that a receiver can read CurrentGroup.
    m_bandArea->setCurrentGroup(group);
    emit ItemChosen(group->KEY(), itemKey);
}

void AppBar::deleteItem(AppBarGroup* group, const QString& itemKey) {
    AppBarItem* item = group ? group->itemByKey(itemKey) : nullptr;
    if (!item) return;
    // Deleting removes the file behind the entry, which cannot be undone: the user confirms.
    const int answer = zyl::MsgBox(
        tr("Delete \"%1\"?\n\nThe file is deleted and cannot be restored.").arg(item->Caption()),
        zyl::vb::YesNo | zyl::vb::Question | zyl::vb::DefaultButton2, tr("Delete"));
    if (answer != zyl::vb::Yes) return;
    m_bandArea->setCurrentGroup(group);
    emit ItemDelete(group->KEY(), itemKey);
}

}  // namespace zylappbar

void registerZylAppBarComponent() {
    zyl::registerComponent(zylappbar::AppBar::progId(), [] { return std::make_shared<zylappbar::AppBar>(); });
}
