#pragma once
// Start: the program's entry. One copy runs per user: the copy that owns the bus name
// "zyl.Application" runs; a later copy asks it to come forward (its main window is restored
// or shown, raised and activated) and ends without making anything. Started by the bus for
// another program ("zyl --automation", the bus's service file) the program only serves
// "zyl.Application" and lives while a program holds one of its objects; started by the user,
// it makes the first Application object, which runs the start-up.
//
// Without a session bus the program starts alone and writes that to the trace log.

#include <QString>

class Application;
class QWidget;

namespace Start {

inline const QString BusName = QStringLiteral("zyl.Application");

// The process entry (argc/argv for QApplication; the only argument read is "--automation").
int Main(int argc, char** argv);
// Makes the Application object unless one exists.
void StartApplication();
// Restores a minimised window, otherwise shows it; then raises and activates it.
void ActivateWindow(QWidget* window);
// The Application object StartApplication made (nothing before).
Application* application();

}  // namespace Start
