// The floors of the start-up benchmark (bench_startup.cpp), bare Qt Widgets programs:
//   (no argument)  one dialog, a title, a few labels and line edits and two buttons, about what
//                  the login shows. It writes the same line as zyl when its window is first
//                  painted ("zyl.startup: shown ...", on standard error, when QT_LOGGING_RULES
//                  switches zyl.startup's debug level on), so both are timed alike; it ends when
//                  it is closed or killed.
//   --window       a window opened in a running program, about what a workspace of a small
//                  structure shows: once the program's first window is painted, a main window
//                  with three tool bars of 110 actions (each with its picture), five tabs and a
//                  tree of 12 rows of 9 columns is made and shown; the time from the start of
//                  making it to the tree painted is written as "window <ns> ns" on standard
//                  output, and the program ends.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>

namespace {

Q_LOGGING_CATEGORY(lcStartup, "zyl.startup", QtWarningMsg)

class FloorDialog : public QDialog {
public:
    FloorDialog() {
        setObjectName(QStringLiteral("frmFloor"));
        setWindowTitle(QStringLiteral("Log in"));
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("User name:"), new QLineEdit);
        auto* password = new QLineEdit;
        password->setEchoMode(QLineEdit::Password);
        form->addRow(QStringLiteral("Password:"), password);
        form->addRow(QStringLiteral("Project:"), new QLineEdit);
        form->addRow(QStringLiteral("Server:"), new QLabel(QStringLiteral("127.0.0.1")));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(buttons);
        m_clock.start();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QDialog::paintEvent(event);
        if (m_painted) return;
        m_painted = true;
        qCDebug(lcStartup).noquote() << "shown QDialog" << objectName() << m_clock.elapsed() << "ms after the dialog object";
    }

private:
    QElapsedTimer m_clock;
    bool m_painted = false;
};

// Tells when a widget it watches was first painted.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// The window of a small structure's workspace, made of Qt's own widgets.
QMainWindow* makeWindow(PaintWatch& watch) {
    auto* window = new QMainWindow;
    window->setObjectName(QStringLiteral("frmWindowFloor"));
    window->setWindowTitle(QStringLiteral("Item structure - P-1000 A"));
    const int perBar[] = {50, 40, 20};
    int n = 0;
    for (const int count : perBar) {
        QToolBar* bar = window->addToolBar(QStringLiteral("Bar %1").arg(n));
        for (int i = 0; i < count; ++i, ++n) {
            QPixmap picture(16, 16);
            picture.fill(QColor::fromHsv((n * 37) % 360, 160, 200));
            QPainter(&picture).drawRect(2, 2, 11, 11);
            bar->addAction(QIcon(picture), QStringLiteral("Command %1").arg(n));
        }
    }
    auto* splitter = new QSplitter(window);
    auto* tree = new QTreeWidget(splitter);
    const QStringList columns{"Item", "Revision", "Find no.", "Quantity", "Name", "Status", "Class", "Effective from",
                              "Effective through"};
    tree->setHeaderLabels(columns);
    QTreeWidgetItem* root = new QTreeWidgetItem(tree, {"P-1000", "A", "", "1", "Pump", "Released", "Assembly", "01/01/2024", ""});
    QTreeWidgetItem* parent = root;
    for (int r = 1; r < 12; ++r) {
        auto* item = new QTreeWidgetItem(parent, {QStringLiteral("P-1%1").arg(r * 10, 3, 10, QLatin1Char('0')), "A",
                                                  QString::number(r * 10), "1", QStringLiteral("Part %1").arg(r), "Released",
                                                  "Part", "01/01/2024", ""});
        if (r % 4 == 0) parent = item;
    }
    tree->expandAll();
    tree->viewport()->installEventFilter(&watch);
    auto* tabs = new QTabWidget(splitter);
    for (const char* tab : {"Attributes", "Documents", "Where used", "Providers", "History"}) {
        auto* page = new QTreeWidget;
        page->setHeaderLabels({"Attribute", "Value"});
        tabs->addTab(page, QString::fromLatin1(tab));
    }
    window->setCentralWidget(splitter);
    window->resize(1000, 700);
    return window;
}

// Events handled until the watched widget was painted (at most 30 s); false when it was not.
bool untilPainted(const PaintWatch& watch) {
    QElapsedTimer wait;
    wait.start();
    while (!watch.painted && wait.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return watch.painted;
}

int windowFloor(int argc, char** argv) {
    QApplication app(argc, argv);
    // The running program: its first window painted before the timed window is made.
    QMainWindow first;
    auto* area = new QWidget;
    PaintWatch firstPainted;
    area->installEventFilter(&firstPainted);
    first.setCentralWidget(area);
    first.resize(1200, 800);
    first.show();
    if (!untilPainted(firstPainted)) return 1;
    QCoreApplication::processEvents();
    PaintWatch watch;
    QElapsedTimer clock;
    clock.start();
    QMainWindow* window = makeWindow(watch);
    window->show();
    if (!untilPainted(watch)) return 1;
    std::printf("window %lld ns\n", static_cast<long long>(clock.nsecsElapsed()));
    std::fflush(stdout);
    delete window;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--window") == 0) return windowFloor(argc, argv);
    QApplication app(argc, argv);
    FloorDialog dialog;
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
