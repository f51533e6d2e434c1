/*
 * Routes message boxes, input boxes, file dialogs and requests to open documents to one
 * replaceable service, and keeps the program name, the captions of running commands and the
 * pointer state for the whole process. dialogs() prefers the installed service, then the fallback,
 * then the Qt one. The Qt service turns style bits into a QMessageBox and the clicked button back
 * into a number; the scripted one records each call and answers from a queue. Service pointers are
 * not owned, so a service must outlive its time in use.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace zyl {

namespace {
DialogService* g_service = nullptr;
DialogService* g_fallback = nullptr;

QtDialogService& qtService() {
    static QtDialogService service;
    return service;
}

QWidget* parentWindow() { return QApplication::activeWindow(); }

QString g_programName;

// A box's title as the window shows it: with the program's name after it where it does not
// carry it already ("Connection — ZYL Client"), as the desktop names a program's windows, so
// that a box says whose it is beside another program's windows.
QString windowTitle(const QString& title) {
    // With the name "ZYL Client", a blank title becomes "ZYL Client", "zyl client setup" stays as
    // it is because case is ignored, and "Connection" gets the name added.
    const QString name = programName();
    if (title.trimmed().isEmpty()) return name;
    if (name.isEmpty() || title.contains(name, Qt::CaseInsensitive)) return title;
    return title + QStringLiteral(" \u2014 ") + name;
}
}  // namespace

DialogService& dialogs() {
    if (g_service) return *g_service;
    return g_fallback ? *g_fallback : qtService();
}

void setFallbackDialogService(DialogService* service) { g_fallback = service; }

void setDialogService(DialogService* service) { g_service = service; }

bool DialogService::openDocument(const QString& pathOrAddress) {
    // An address has a scheme of two or more letters before its colon; anything else is a
    // path of this machine.
    const QUrl address(pathOrAddress, QUrl::StrictMode);
    // "mailto:x" has the scheme "mailto" and goes on as an address; "C:/a.txt" has only the
    // one-letter scheme "c" and "a.xlsx" has none, so both are taken as paths.
    if (address.isValid() && address.scheme().size() > 1 && !pathOrAddress.startsWith(QLatin1Char('/')))
        return openDocument(address);
    // A relative path is resolved against the current directory first, so that the file URL
    // carries a full path.
    return openDocument(QUrl::fromLocalFile(QFileInfo(pathOrAddress).absoluteFilePath()));
}

void setProgramName(const QString& name) { g_programName = name; }

QString programName() { return g_programName.isEmpty() ? QCoreApplication::applicationName() : g_programName; }

namespace {
QStringList g_activities;
}

UserActivity::UserActivity(const QString& caption) { g_activities.append(caption); }

// Removes the last caption, not by name, so activities must end in the reverse order of their
// start, as nested local objects do.
UserActivity::~UserActivity() {
    if (!g_activities.isEmpty()) g_activities.removeLast();
}

QString currentUserActivity() {
    // Goes from the innermost caption outwards and skips blank ones: with "Refresh" and then " "
    // running, the answer is "Refresh".
    for (qsizetype i = g_activities.size() - 1; i >= 0; --i)
        if (!g_activities.at(i).trimmed().isEmpty()) return g_activities.at(i);
    return QString();
}

int MsgBox(const QString& text, int style, const QString& title) {
    return dialogs().msgBox(text, style, title.isEmpty() ? programName() : title);
}

int MsgBox(const QString& text, int style, const QString& title, const QString& details) {
    if (details.isEmpty()) return MsgBox(text, style, title);
    return dialogs().msgBoxWithDetails(text, style, title.isEmpty() ? programName() : title, details);
}

// ---- Qt dialogs ----------------------------------------------------------------

int QtDialogService::msgBox(const QString& text, int style, const QString& title) {
    return msgBoxWithDetails(text, style, title, QString());
}

int QtDialogService::msgBoxWithDetails(const QString& text, int style, const QString& title, const QString& details) {
    QMessageBox box(parentWindow());
    box.setWindowTitle(windowTitle(title));
    box.setText(text);
    if (!details.isEmpty()) box.setDetailedText(details);
    // The icon is a number held in these bits, not a set of flags: Exclamation is 48, which is
    // Critical 16 plus Question 32, so the masked value is compared as a whole.
    switch (style & 0x70) {
    case vb::Critical: box.setIcon(QMessageBox::Critical); break;
    case vb::Question: box.setIcon(QMessageBox::Question); break;
    case vb::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case vb::Information: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // Pairs each Qt button with the number the caller expects. The order matters, since the
    // default button is chosen by its index here.
    QList<QPair<QMessageBox::StandardButton, int>> buttons;
    switch (style & 0x0F) {
    case vb::OKCancel: buttons = {{QMessageBox::Ok, vb::OK}, {QMessageBox::Cancel, vb::Cancel}}; break;
    case vb::AbortRetryIgnore:
        buttons = {{QMessageBox::Abort, vb::Abort}, {QMessageBox::Retry, vb::Retry}, {QMessageBox::Ignore, vb::Ignore}};
        break;
    case vb::YesNoCancel:
        buttons = {{QMessageBox::Yes, vb::Yes}, {QMessageBox::No, vb::No}, {QMessageBox::Cancel, vb::Cancel}};
        break;
    case vb::YesNo: buttons = {{QMessageBox::Yes, vb::Yes}, {QMessageBox::No, vb::No}}; break;
    case vb::RetryCancel: buttons = {{QMessageBox::Retry, vb::Retry}, {QMessageBox::Cancel, vb::Cancel}}; break;
    default: buttons = {{QMessageBox::Ok, vb::OK}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const auto& b : buttons) set |= b.first;
    box.setStandardButtons(set);
    // Style 292 is YesNo 4 + Question 32 + DefaultButton2 256: it gives index 1, which is No. An
    // index past the end, such as the third of two buttons, sets no default here and leaves the
    // choice to Qt.
    const int def = (style & vb::DefaultButton3) ? 2 : (style & vb::DefaultButton2) ? 1 : 0;
    if (def < buttons.size()) box.setDefaultButton(buttons[def].first);
    if (style & vb::SetForeground) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& b : buttons)
        if (b.first == clicked) return b.second;
    // Closed with Escape or the window's close button: Cancel where offered, else the only button.
    for (const auto& b : buttons)
        if (b.second == vb::Cancel || b.second == vb::No) return b.second;
    return buttons.first().second;
}

std::optional<QString> QtDialogService::inputBox(const QString& prompt, const QString& title,
                                                 const QString& defaultText) {
    bool ok = false;
    const QString text = QInputDialog::getText(parentWindow(), windowTitle(title), prompt, QLineEdit::Normal, defaultText, &ok);
    // The flag tells a cancelled box from one accepted with an empty text, since the returned text
    // is empty in both cases.
    if (!ok) return std::nullopt;
    return text;
}

QString QtDialogService::getOpenFileName(const QString& title, const QString& dir, const QString& filter) {
    return QFileDialog::getOpenFileName(parentWindow(), title, dir, filter);
}

QStringList QtDialogService::getOpenFileNames(const QString& title, const QString& dir, const QString& filter) {
    return QFileDialog::getOpenFileNames(parentWindow(), title, dir, filter);
}

// A name typed without an extension gets the one of the kind of file chosen ("pump" saved as
// "CSV files (*.csv)" is "pump.csv"), as the dialogs of the desktop add it; a filter of any
// file ("*") or of several extensions adds none.
QString QtDialogService::getSaveFileName(const QString& title, const QString& dir, const QString& filter) {
    QString chosen;
    QString path = QFileDialog::getSaveFileName(parentWindow(), title, dir, filter, &chosen);
    if (path.isEmpty()) return path;
    // The single pattern must close the filter text: "CSV files (*.csv)" captures "csv", while
    // "(*.xls *.xlsx)" does not match.
    static const QRegularExpression single(QStringLiteral("\\(\\*\\.(\\w+)\\)\\s*$"));
    const QRegularExpressionMatch m = single.match(chosen);
    // A name that has a suffix is kept as typed: "pump.txt" under the CSV filter stays "pump.txt".
    if (m.hasMatch() && QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + m.captured(1);
    return path;
}

QString QtDialogService::getExistingDirectory(const QString& title, const QString& dir) {
    return QFileDialog::getExistingDirectory(parentWindow(), title, dir);
}

bool QtDialogService::openDocument(const QUrl& url) { return url.isValid() && QDesktopServices::openUrl(url); }

// ---- Scripted dialogs -------------------------------------------------------------

ScriptedDialogs::ScriptedDialogs() = default;

// Without this the service pointer would go on naming a destroyed object.
ScriptedDialogs::~ScriptedDialogs() { uninstall(); }

void ScriptedDialogs::install() {
    setDialogService(this);
    m_installed = true;
}

void ScriptedDialogs::uninstall() {
    // Clears the pointer only while it still names this object, so a service installed later stays
    // in use.
    if (m_installed && g_service == this) setDialogService(nullptr);
    m_installed = false;
}

// One queue serves message boxes, input boxes and file dialogs alike, so answers must be planned
// in the order in which the calls will come.
std::optional<ScriptedDialogs::Answer> ScriptedDialogs::next() {
    if (m_answers.isEmpty()) return std::nullopt;
    return m_answers.takeFirst();
}

int ScriptedDialogs::msgBox(const QString& text, int style, const QString& title) {
    return recordBox(text, style, title, QString());
}

int ScriptedDialogs::msgBoxWithDetails(const QString& text, int style, const QString& title, const QString& details) {
    return recordBox(text, style, title, details);
}

int ScriptedDialogs::recordBox(const QString& text, int style, const QString& title, const QString& details) {
    Record record{Kind::MsgBox, title, text, style, {}, details};
    // Widgets need a QApplication; under another kind of application object, or none, the list of
    // windows stays empty.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        for (const QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) record.visibleWindows << window->objectName();
    }
    m_records.append(record);
    if (auto a = next()) return a->button;
    // With no answer planned the default-button bits are ignored: YesNo with DefaultButton2 still
    // answers Yes.
    switch (style & 0x0F) {
    case vb::AbortRetryIgnore: return vb::Abort;
    case vb::YesNoCancel:
    case vb::YesNo: return vb::Yes;
    case vb::RetryCancel: return vb::Retry;
    default: return vb::OK;
    }
}

std::optional<QString> ScriptedDialogs::inputBox(const QString& prompt, const QString& title,
                                                 const QString& defaultText) {
    Q_UNUSED(defaultText);
    m_records.append({Kind::InputBox, title, prompt, 0, {}, {}});
    if (auto a = next()) return a->text;
    return std::nullopt;
}

QString ScriptedDialogs::getOpenFileName(const QString& title, const QString& dir, const QString& filter) {
    Q_UNUSED(dir);
    m_records.append({Kind::OpenFile, title, filter, 0, {}, {}});
    if (auto a = next()) return a->text.value_or(QString());
    return {};
}

QStringList ScriptedDialogs::getOpenFileNames(const QString& title, const QString& dir, const QString& filter) {
    Q_UNUSED(dir);
    m_records.append({Kind::OpenFiles, title, filter, 0, {}, {}});
    // Reads the answer's files, not its text: one queued by planText gives an empty list here.
    if (auto a = next()) return a->files;
    return {};
}

QString ScriptedDialogs::getSaveFileName(const QString& title, const QString& dir, const QString& filter) {
    Q_UNUSED(dir);
    m_records.append({Kind::SaveFile, title, filter, 0, {}, {}});
    if (auto a = next()) return a->text.value_or(QString());
    return {};
}

QString ScriptedDialogs::getExistingDirectory(const QString& title, const QString& dir) {
    // Records the starting directory as the text, where the file dialogs record the filter.
    m_records.append({Kind::Directory, title, dir, 0, {}, {}});
    if (auto a = next()) return a->text.value_or(QString());
    return {};
}

bool ScriptedDialogs::openDocument(const QUrl& url) {
    m_records.append({Kind::OpenDocument, QString(), url.toString(), 0, {}, {}});
    return m_openDocumentResult;
}

QList<QUrl> ScriptedDialogs::openedDocuments() const {
    QList<QUrl> urls;
    for (const Record& record : m_records)
        if (record.kind == Kind::OpenDocument) urls << QUrl(record.text);
    return urls;
}

// ---- Mouse pointer --------------------------------------------------------------

namespace {
int g_pointer = 0;
int g_pointerChanges = 0;
}

void setMousePointer(int pointer) {
    // A BusyPointer inside another asks for 11 while 11 is set, and puts 11 back at its end; both
    // calls return here, so only the outermost one changes the pointer.
    if (pointer == g_pointer) return;
    // Counts only steps to or from the hourglass: 0 to 11 and 11 to 0 add one each, while 0 to 5
    // adds none.
    if ((pointer == 11) != (g_pointer == 11)) ++g_pointerChanges;
    // Qt keeps override cursors as a stack. Emptying it first leaves at most one entry, so a
    // single call with 0 brings the default back. Without a GUI application only the numbers are
    // kept.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
        if (pointer == 11) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Other values are stored as 0, so mousePointer() answers 0 or 11, and that is what a
    // BusyPointer puts back.
    g_pointer = pointer == 11 ? 11 : 0;
}

int mousePointer() { return g_pointer; }

int mousePointerChanges() { return g_pointerChanges; }

}  // namespace zyl
