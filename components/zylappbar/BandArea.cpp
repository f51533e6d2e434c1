/*
 * Makes and keeps the groups of the bar, each a header button and a list placed in the given
 * layout, and shows one list at a time. SetGroup builds the widgets, files the group under its
 * key, announces it and opens it if no group is open. OpenGroup, also run by a click on a header,
 * switches the lists. The current group is separate from the open one: opening a group does not
 * change it.
 */
#include "BandArea.h"

#include "AppBarGroup.h"

#include "Variant.h"

#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zylappbar {

BandArea::BandArea(QWidget* bar, QVBoxLayout* layout, QObject* parent)
    : QObject(parent), m_bar(bar), m_layout(layout) {}

QObject* BandArea::CurrentGroup() const { return m_current.data(); }

AppBarGroup* BandArea::groupByKey(const QString& key) const {
    if (!m_groups.Exists(key)) return nullptr;
    return qobject_cast<AppBarGroup*>(zyl::toObject(m_groups.item(key)));
}

AppBarGroup* BandArea::openGroup() const { return m_open.data(); }

void BandArea::setCurrentGroup(AppBarGroup* group) { m_current = group; }

QObject* BandArea::SetGroup(const QString& key, const QString& caption, const QVariant& flag) {
    Q_UNUSED(flag);
    if (AppBarGroup* existing = groupByKey(key)) {
        existing->setCaption(caption);
        return existing;
    }
    auto* header = new QToolButton(m_bar);
    header->setObjectName(QStringLiteral("hdr_") + key);
    header->setCheckable(true);
    header->setToolButtonStyle(Qt::ToolButtonTextOnly);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* list = new QListWidget(m_bar);
    list->setObjectName(QStringLiteral("lst_") + key);
    list->setViewMode(QListView::ListMode);
    list->setMovement(QListView::Static);
    list->setIconSize(QSize(24, 24));
    list->setSpacing(2);
    list->setTextElideMode(Qt::ElideRight);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // long captions are elided
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* group = new AppBarGroup(key, header, list, this);
    group->setCaption(caption);
    m_groups.Add(QVariant::fromValue<QObject*>(group), key);
    // The stretch at the end stays last: headers and lists go before it.
    m_layout->insertWidget(m_layout->count() - 1, header);
    // Example: with just the stretch the count is 1, so the header goes to 0; the count is then 2
    // and the list goes to 1. Stretch factor 1 lets the open list take the spare height.
    m_layout->insertWidget(m_layout->count() - 1, list, 1);
    header->show();  // children made after the bar is shown are hidden until shown
    connect(header, &QToolButton::clicked, this, [this, key] { OpenGroup(key); });
    // Emitted once the group is in m_groups, so a receiver that searches Groups finds it.
    emit groupCreated(group);
    // The first group is open until another is opened.
    if (!m_open) OpenGroup(key);
    else list->hide();
    return group;
}

void BandArea::OpenGroup(const QString& key) {
    AppBarGroup* target = groupByKey(key);
    // Leaving before m_open changes keeps the open group open when the key is unknown.
    if (!target) return;
    m_open = target;
    for (const QVariant& entry : m_groups.items()) {
        auto* group = qobject_cast<AppBarGroup*>(zyl::toObject(entry));
        if (!group) continue;
        group->list()->setVisible(group == target);
        // A click on the open group's header unchecks the button by itself; this checks it again.
        group->header()->setChecked(group == target);
    }
}

}  // namespace zylappbar
