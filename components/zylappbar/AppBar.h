#pragma once
// The application-bar control "zylappbar.appbar": a strip for the left edge of a window that
// holds groups of entries (BandArea.h), one group open at a time. Each entry has a caption and
// a picture chosen by its icon number.
//
//   BandArea                        the groups (BandArea.h)
//   SetBarFont(name, size, charset) the font of headers and entries; the character set is
//                                   accepted and not read (texts are Unicode)
// Events:
//   ItemChosen(group key, item key) a double click on an entry, or Enter on the selected one
//   ItemDelete(group key, item key) the Delete key on the selected entry, or Delete in its
//                                   context menu, once the user confirmed it in a question
//                                   through the dialogs service that names the entry
// Before either event the band area's CurrentGroup is the entry's group.

#include "IAppBar.h"

#include <QString>
#include <QVariant>
#include <QWidget>

namespace zylappbar {

class AppBarGroup;
class BandArea;

class AppBar : public QWidget, public IAppBar {
    Q_OBJECT
    Q_INTERFACES(IAppBar)
    Q_PROPERTY(QObject* BandArea READ bandAreaObject)
public:
    static QString progId() { return QStringLiteral("zylappbar.appbar"); }

    explicit AppBar(QWidget* parent = nullptr);

    QObject* bandAreaObject() const;
    QObject* BandArea() const override { return bandAreaObject(); }
    zylappbar::BandArea* bandArea() const { return m_bandArea; }

    Q_INVOKABLE void SetBarFont(const QString& name, const QVariant& size, const QVariant& charset = QVariant()) override;

    // What a double click and Enter do, and what Delete does (with its question).
    void chooseItem(AppBarGroup* group, const QString& itemKey);
    void deleteItem(AppBarGroup* group, const QString& itemKey);

signals:
    void ItemChosen(const QString& group, const QString& item);
    void ItemDelete(const QString& group, const QString& item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectGroup(AppBarGroup* group);
    AppBarGroup* groupOfList(QObject* list) const;

    zylappbar::BandArea* m_bandArea = nullptr;
};

}  // namespace zylappbar
