#pragma once
// One service for every message box, input box and file dialog of the program.
// In the program it shows Qt dialogs (QtDialogService); in tests a scripted
// answerer (ScriptedDialogs) records each call and returns the planned answer,
// so no test ever blocks on a window.

#include <QList>
#include <QString>
#include <QStringList>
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
    // An input box; nothing when the user cancelled.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText) = 0;
    // File dialogs; the empty text / list when cancelled.
    virtual QString getOpenFileName(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QStringList getOpenFileNames(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString getSaveFileName(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString getExistingDirectory(const QString& title, const QString& dir) = 0;
};

// The service in use. Defaults to the Qt service when a QApplication exists.
DialogService& dialogs();
// Installs a service (not owned); nullptr returns to the default.
void setDialogService(DialogService* service);

// VB's MsgBox through the service; an empty title is the application's title.
int MsgBox(const QString& text, int style = vb::OKOnly, const QString& title = {});

// Qt dialogs, for the program.
class QtDialogService : public DialogService {
public:
    int msgBox(const QString& text, int style, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString getOpenFileName(const QString& title, const QString& dir, const QString& filter) override;
    QStringList getOpenFileNames(const QString& title, const QString& dir, const QString& filter) override;
    QString getSaveFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString getExistingDirectory(const QString& title, const QString& dir) override;
};

// The scripted answerer for tests.
class ScriptedDialogs : public DialogService {
public:
    enum class Kind { MsgBox, InputBox, OpenFile, OpenFiles, SaveFile, Directory };
    struct Record {
        Kind kind;
        QString title;
        QString text;   // message or prompt
        int style = 0;  // message-box style (buttons | icon | default)
        // Message boxes: the object names of the top-level windows that were visible when
        // the box came (what the box was shown over, e.g. a modal window still open).
        QStringList visibleWindows;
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
    void clear() { m_records.clear(); m_answers.clear(); }

    int msgBox(const QString& text, int style, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString getOpenFileName(const QString& title, const QString& dir, const QString& filter) override;
    QStringList getOpenFileNames(const QString& title, const QString& dir, const QString& filter) override;
    QString getSaveFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString getExistingDirectory(const QString& title, const QString& dir) override;

private:
    std::optional<Answer> next();
    QList<Record> m_records;
    QList<Answer> m_answers;
    bool m_installed = false;
};

// The mouse pointer as a setting, not a stack: 11 shows the hourglass, 0 the default.
void setMousePointer(int pointer);
int mousePointer();

}  // namespace zyl
