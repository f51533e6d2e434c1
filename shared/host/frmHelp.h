#pragma once
// frmHelp: the program's own help window. It shows the help pages that ship with the program
// (HTML files of the help folder) in a text browser of its own, so the help is read without a
// browser or viewer of the desktop. It follows the links of its pages to other pages of the
// help folder (and places inside them); a link to a web address or an e-mail address is handed
// to the desktop (the dialogs service's openDocument), and one to any other file is not
// followed: the window says so. Images and other resources are read from the help folder only.
// Back, Forward and Contents step through the pages shown (Alt+Left and Alt+Right too);
// Escape closes the window.
//
// One window per program: showing a page again brings the open window to the front.

#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

class QLabel;
class QToolButton;

// The browser of the window: a page's resources from the help folder only.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpBrowser(QWidget* parent) : QTextBrowser(parent) {}
    // The folder whose files the pages may show and link to, ending in "/".
    void setRoot(const QString& folder) { m_root = folder; }
    QString root() const { return m_root; }
    // True when the address names a file inside the folder.
    bool inside(const QUrl& url) const;
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString m_root;
};

class frmHelp : public QWidget {
    Q_OBJECT
public:
    // Shows the page (a local HTML file) in the program's help window, made when there is none
    // (a window of `owner`'s window, or of the active one), raised. The folder of the first page
    // shown is the help the window keeps to; its Contents button goes back to that page.
    static frmHelp* showPage(QWidget* owner, const QString& path);
    // Closes the program's help window, when one is open.
    static void closeAll();
    // The open help window; null when none is open.
    static frmHelp* window();

    // The page shown (a local path, with "#place" when it shows a place in it).
    QString page() const;
    // The text of the page shown, as the reader sees it.
    QString pageText() const;
    // The note under the page ("" when none): why a link was not followed.
    QString note() const;
    HelpBrowser* browser() const { return m_browser; }

    // Follows a link of the page shown, as a click on it does.
    void followLink(const QUrl& link);

private:
    explicit frmHelp(QWidget* parent);
    void open(const QString& path);
    void showNote(const QString& text);
    void sourceShown();

    HelpBrowser* m_browser = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_forward = nullptr;
    QToolButton* m_contents = nullptr;
    QLabel* m_note = nullptr;
};
