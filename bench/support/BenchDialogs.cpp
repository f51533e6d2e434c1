// Linked into every benchmark program: no benchmark may wait for a click. A message box, an
// input box or a file dialog that the benchmark did not script (a benchmark that expects one
// installs its own zyl::ScriptedDialogs) ends the program at once with a failure naming the
// box, a critical-error report as such, as an unexpected box fails a test. The program then
// exits with code 1; its loopback servers end with it (they end when their input closes).

#include "Dialogs.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace {

class BenchmarkDialogs : public zyl::DialogService {
public:
    int msgBox(const QString& text, int style, const QString& title) override {
        const bool critical = (style & 0x70) == zyl::vb::Critical ||
                              text.startsWith(QLatin1String("A critical error occurred in:"));
        fail(QStringLiteral("%1 opened, \"%2\": %3")
                 .arg(critical ? QStringLiteral("a critical-error box") : QStringLiteral("a message box"), title, text));
    }
    int msgBoxWithDetails(const QString& text, int, const QString& title, const QString& details) override {
        fail(QStringLiteral("an error box opened, \"%1\": %2 (%3)").arg(title, text, details));
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString&) override {
        fail(QStringLiteral("an input box opened, \"%1\": %2").arg(title, prompt));
    }
    QString getOpenFileName(const QString& title, const QString&, const QString&) override { fail(dialog(title)); }
    QStringList getOpenFileNames(const QString& title, const QString&, const QString&) override { fail(dialog(title)); }
    QString getSaveFileName(const QString& title, const QString&, const QString&) override { fail(dialog(title)); }
    QString getExistingDirectory(const QString& title, const QString&) override { fail(dialog(title)); }
    using zyl::DialogService::openDocument;
    bool openDocument(const QUrl&) override { return false; }  // nothing is handed to the desktop

private:
    static QString dialog(const QString& title) { return QStringLiteral("a file dialog opened, \"%1\"").arg(title); }
    [[noreturn]] static void fail(const QString& what) {
        const QByteArray line = ("benchmark failed: " + what.simplified() + "\n").toLocal8Bit();
        std::fflush(stdout);
        std::fputs(line.constData(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
};

BenchmarkDialogs g_benchmarkDialogs;
const bool g_benchmarkDialogsSet = (zyl::setFallbackDialogService(&g_benchmarkDialogs), true);

}  // namespace
