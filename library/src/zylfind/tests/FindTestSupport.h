#pragma once
// What the find library's tests share: the host of the program (one shared host, started
// once; testsupport/host), the facades created from the plugin by identifier, the find
// window's controls, a search typed into the real modal window as a person does it (from a
// timer while Show runs), the events of a facade, and small grids and trees.

#include "HostEnvironment.h"
#include "LibraryHost.h"
#include "TestSupport.h"

#include "Automation.h"
#include "FlexGrid.h"
#include "FlexGridModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include <functional>
#include <ostream>
#include <memory>

namespace findtest {

inline zyltest::LibraryHost& host() { return zyltest::HostEnvironment::host(); }

// A facade of the find library, created from its plugin by identifier; *object becomes the
// object that raises its events.
template <class I>
std::shared_ptr<I> create(const char* progId, QObject** object = nullptr) {
    const std::shared_ptr<QObject> created = zyl::CreateObject(QString::fromLatin1(progId));
    I* typed = qobject_cast<I*>(created.get());
    if (!typed) zyl::vbRaise(zyl::err::TypeMismatch);
    if (object) *object = created.get();
    return std::shared_ptr<I>(created, typed);
}

// The colour of a marked row, as the grid's cell setting 6 reads it back.
inline constexpr qint64 kMarked = 0x8000000F;

// The find window's controls, by their names.
struct FindWindow {
    explicit FindWindow(QDialog* window);
    QDialog* dialog;
    QComboBox* condition;
    QLineEdit* text;
    QCheckBox* caseSensitive;
    QPushButton* find;
    QPushButton* close;
};

// A search as a person makes it: the condition picked from the list (by its keyword), the
// text typed key by key, the case box ticked with the space bar, then Find clicked.
struct Search {
    QString text;
    QString condition = QStringLiteral("Contains");
    bool caseSensitive = false;
};
void typeSearch(FindWindow& window, const Search& search);

// Plans what happens once the modal find window shows: `act` on its controls (the window is
// closed with Close afterwards when `act` left it open). Call it before Show.
void whenFindWindowShown(std::function<void(FindWindow&)> act);
// Plans one search: typed and Find clicked; `after` runs next (the window is still open when
// the search failed).
void planSearch(const Search& search, std::function<void(FindWindow&)> after = {});

// The events of a facade, in order ("OpenFind", "CloseFind"), each with whether a find
// window was visible when it came ("OpenFind:hidden", "CloseFind:shown").
class FindEvents : public QObject {
    Q_OBJECT
public:
    explicit FindEvents(QObject* facade);
    QStringList events;
private slots:
    void onOpenFind();
    void onCloseFind();
};
// Whether a find window is shown now.
bool findWindowShown();

// A grid with one fixed row (headings "C0", "C1", ...) and no fixed column, a row of cells
// per entry of `rows`.
std::unique_ptr<zyl::FlexGrid> makeGrid(const QList<QStringList>& rows);
// The data rows whose every cell (hidden columns included) carries the mark; fails the test
// when a row is marked in part only.
QList<int> markedRows(zyl::FlexGridModel& grid);
// Every cell text of the grid, row by row.
QList<QStringList> textsOf(zyl::FlexGridModel& grid);

// The message boxes the scripted dialogs service recorded, as "title|text|icon".
QStringList boxes();
// Whether the box at `index` came while the find window was shown.
bool boxOverFindWindow(int index);

}  // namespace findtest
