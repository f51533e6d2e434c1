// The floor of the start-up benchmark (bench_startup.cpp): a bare Qt Widgets program that shows
// one dialog, a title, a few labels and line edits and two buttons, about what the login shows.
// It writes the same line as zyl when its window is first painted ("zyl.startup: shown ...", on
// standard error, when QT_LOGGING_RULES switches zyl.startup's debug level on), so both are
// timed alike; it ends when it is closed or killed.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QVBoxLayout>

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

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FloorDialog dialog;
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
