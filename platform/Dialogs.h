#pragma once
// One service for every message box, input box and file dialog of the program.
// In the program it shows Qt dialogs (QtDialogService); in tests a scripted
// answerer (ScriptedDialogs) records each call and returns the planned answer,
// so no test ever blocks on a window.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace zyl {

// MsgBox style bits, as VB numbers them.
namespace vb {
inline constexpr int OKOnly = 0;
inline constexpr int OKCancel = 1;
inline constexpr int AbortRetryIgnore = 2;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
inline constexpr int DefaultButton2 = 256;
inline constexpr int DefaultButton3 = 512;
inline constexpr int SystemModal = 4096;
inline constexpr int SetForeground = 0x10000;
// MsgBox results.
inline constexpr int OK = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
}  // namespace vb

class DialogService {
public:
    virtual ~DialogService() = default;
    // A message box; style holds the buttons (low 4 bits), the icon (16/32/48/64) and the
    // default button. Returns one of vb::OK ... vb::No.
    virtual int msgBox(const QString& text, int style, const QString& title) = 0;
    // The same box with details the user may open below its text: what the program knows of a
    // failure beyond the sentence the user reads (the error's number, where it arose, the
    // program's own description). A service that shows no details shows the box alone.
    virtual int msgBoxWithDetails(const QString& text, int style, const QString& title, const QString& details) {
        Q_UNUSED(details);
        return msgBox(text, style, title);
    }
    // An input box; nothing when the user cancelled.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText) = 0;
    // File dialogs; the empty text / list when cancelled.
    virtual QString getOpenFileName(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QStringList getOpenFileNames(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString getSaveFileName(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString getExistingDirectory(const QString& title, const QString& dir) = 0;

    // ---- Opening with the desktop's program ------------------------------------------
    // Opens a file or an address with the program the desktop associates with it
    // (QDesktopServices::openUrl, never a shell command line): a saved workbook in the
    // spreadsheet program, a document of an attached item in its viewer, a web address or
    // the help in the browser. A local file is a file URL (QUrl::fromLocalFile). Returns at
    // once; False when the desktop could not open it. The one member through which the
    // program opens anything with another program.
    virtual bool openDocument(const QUrl& url) = 0;
    // The same for a local path ("/home/u/a.xlsx") or an address with a scheme
    // ("https://...", "mailto:...", "file:///...").
    bool openDocument(const QString& pathOrAddress);
};

// The service in use. Defaults to the Qt service when a QApplication exists.
DialogService& dialogs();
// Installs a service (not owned); nullptr returns to the default.
void setDialogService(DialogService* service);
// The default service, in use while none is installed (not owned): the Qt service unless a
// program sets another (every benchmark program sets one that ends it with a failure naming
// the box, since no benchmark may wait for a click); nullptr returns to the Qt service.
void setFallbackDialogService(DialogService* service);

// VB's MsgBox through the service; an empty title is the program's name (programName).
int MsgBox(const QString& text, int style = vb::OKOnly, const QString& title = {});
// The same with details below the text (msgBoxWithDetails); empty details: MsgBox.
int MsgBox(const QString& text, int style, const QString& title, const QString& details);

// The program's name as its user knows it ("ZYL Client"), which a box without a title of its
// own carries. Until a program sets it, the application's name.
void setProgramName(const QString& name);
QString programName();

// What the user is doing, for the box of a failure that ends it: a command chosen from a menu, a
// tool bar or a pop-up menu is named by its caption ("Refresh") for as long as it runs. The
// innermost command counts; outside every command there is none ("").
class UserActivity {
public:
    explicit UserActivity(const QString& caption);
    ~UserActivity();
    UserActivity(const UserActivity&) = delete;
    UserActivity& operator=(const UserActivity&) = delete;
};
QString currentUserActivity();

// Qt dialogs, for the program.
class QtDialogService : public DialogService {
public:
    int msgBox(const QString& text, int style, const QString& title) override;
    int msgBoxWithDetails(const QString& text, int style, const QString& title, const QString& details) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString getOpenFileName(const QString& title, const QString& dir, const QString& filter) override;
    QStringList getOpenFileNames(const QString& title, const QString& dir, const QString& filter) override;
    QString getSaveFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString getExistingDirectory(const QString& title, const QString& dir) override;
    using DialogService::openDocument;
    bool openDocument(const QUrl& url) override;
};

// The scripted answerer for tests.
class ScriptedDialogs : public DialogService {
public:
    // OpenDocument: what was handed to the desktop to open (the URL in `text`).
    enum class Kind { MsgBox, InputBox, OpenFile, OpenFiles, SaveFile, Directory, OpenDocument };
    struct Record {
        Kind kind;
        QString title;
        QString text;   // message or prompt
        int style = 0;  // message-box style (buttons | icon | default)
        // Message boxes: the object names of the top-level windows that were visible when
        // the box came (what the box was shown over, e.g. a modal window still open).
        QStringList visibleWindows;
        // Message boxes: the details offered below the text (msgBoxWithDetails); "" for none.
        QString details;
        int icon() const { return style & 0x70; }
        int buttons() const { return style & 0x0F; }
    };
    struct Answer {
        int button = vb::OK;             // message boxes
        std::optional<QString> text;     // input boxes and file dialogs (nothing = cancel)
        QStringList files;               // getOpenFileNames
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;  // uninstalls itself when installed

    void install();    // becomes the service in use
    void uninstall();

    // Planned answers, used in order; with none planned a message box answers its
    // first button (OK, Abort, Yes or Retry) and other dialogs cancel.
    void plan(const Answer& answer) { m_answers.append(answer); }
    void planButton(int button) { plan(Answer{button, {}, {}}); }
    void planText(const QString& text) { plan(Answer{vb::OK, text, {}}); }
    void planCancel() { plan(Answer{vb::Cancel, std::nullopt, {}}); }

    const QList<Record>& records() const { return m_records; }
    void clear() {
        m_records.clear();
        m_answers.clear();
        m_openDocumentResult = true;
    }

    int msgBox(const QString& text, int style, const QString& title) override;
    int msgBoxWithDetails(const QString& text, int style, const QString& title, const QString& details) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString getOpenFileName(const QString& title, const QString& dir, const QString& filter) override;
    QStringList getOpenFileNames(const QString& title, const QString& dir, const QString& filter) override;
    QString getSaveFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString getExistingDirectory(const QString& title, const QString& dir) override;
    // Records the URL (nothing is opened) and answers as set (True unless set otherwise);
    // planned answers are not used.
    using DialogService::openDocument;
    bool openDocument(const QUrl& url) override;
    void setOpenDocumentResult(bool opened) { m_openDocumentResult = opened; }
    // The URLs handed over to be opened, in order.
    QList<QUrl> openedDocuments() const;

private:
    std::optional<Answer> next();
    int recordBox(const QString& text, int style, const QString& title, const QString& details);
    QList<Record> m_records;
    QList<Answer> m_answers;
    bool m_installed = false;
    bool m_openDocumentResult = true;
};

// The mouse pointer as a setting, not a stack: 11 shows the hourglass, 0 the default.
void setMousePointer(int pointer);
int mousePointer();
// How often the pointer really changed (from the default to the hourglass or back) in this
// process: each change reaches every window of the display.
int mousePointerChanges();

// The hourglass for one command: shown on entry and, on every way out, put back as it was
// found. A command run inside another one (each node opened while a level button opens them
// all, each node collapsed while a reply is added) neither clears its caller's hourglass nor
// shows it again, so a command of any number of nodes changes the pointer twice.
class BusyPointer {
public:
    BusyPointer() : m_previous(mousePointer()) { setMousePointer(11); }
    ~BusyPointer() { setMousePointer(m_previous); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    int m_previous;
};

}  // namespace zyl
