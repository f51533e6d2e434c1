#pragma once
// ctlViewerPane: the pane in which a workspace shows a document's file, under a title band
// with four buttons (open in the desktop's program, print, clear, close). The workspace places
// it on itself as "ctlViewerPane1" and calls its members by name.
//
// The document area ("WebBrowser1") is no web browser: PDF files are shown through Qt PDF,
// pictures through the image readers, plain text and HTML through a QTextBrowser that runs no
// script, loads no remote resource and follows no link. When nothing is shown the area shows
// the hint page "empty.html" with its picture "ViewFile.bmp", written once into the per-user
// viewer folder (TEMP_DIR "viewer/"), never into the program's folder.
//
// What Navigate shows: a local file inside the per-user tree, or a document file of the
// configured server (a server path "/vault/…"), which is first fetched with the session into
// the per-user view folder. Anything else (another folder, a web address, a script) shows the
// hint page and says why in the title band.
//
// Events: `Load` and `ShowMe` are members callers reach by name, so the events of those names
// are the signals `PaneLoad` and `PaneShowMe`.

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QPdfDocument;
class QPdfView;
class QPrinter;
class QScrollArea;
class QStackedWidget;
class QTextBrowser;
class QToolButton;

namespace zylsp {

class ctlViewerPane : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* Workspace READ Workspace WRITE setWorkspace)
    Q_PROPERTY(qint32 myHwnd READ myHwnd)
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible)
public:
    // What the document area shows.
    enum class Shown { Nothing, HintPage, Pdf, Picture, Text };

    explicit ctlViewerPane(QWidget* parent = nullptr);
    ~ctlViewerPane() override;

    QObject* Workspace() const { return m_workspace; }
    void setWorkspace(QObject* workspace) { m_workspace = workspace; }
    qint32 myHwnd() const;

    Q_INVOKABLE void Load();
    Q_INVOKABLE bool Refresh(bool bRestore = false);
    Q_INVOKABLE void MyResize();
    Q_INVOKABLE void setViewerTitle(const QString& strViewerTitle);
    Q_INVOKABLE void Navigate(const QString& strPathUNC);
    Q_INVOKABLE void ClearViewer();
    Q_INVOKABLE void ShowMe();

    // The buttons.
    Q_INVOKABLE void cmdclose_Click();
    Q_INVOKABLE void cmdClear_Click();
    Q_INVOKABLE void cmdPrint_Click();
    Q_INVOKABLE void cmdOpenIn_Click();

    // The browser's document-completed notice: "http:///" or an empty address shows the hint page.
    void documentComplete(const QString& url);

    // Prints the shown document on the printer (the print button after its dialog).
    void printDocument(QPrinter& printer);

    // What is shown, and the local file of it ("" for nothing).
    Shown shown() const { return m_shown; }
    QString shownFile() const { return m_shownFile; }
    QString titleText() const;
    // The hint page's paths.
    static QString hintPagePath();
    static QString hintPicturePath();

signals:
    void PaneLoad();
    void PaneShowMe();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The buttons' pictures, given when the pane is first shown: most workspaces open with the
    // viewer hidden, and the style's pictures of the first window cost as much as the rest of
    // the pane.
    void giveButtonIcons();
    QString res(const QString& key) const;
    void applyFonts();
    void writeHintPage();
    void showHintPage();
    // Shows a local file; False with the reason when it cannot be shown.
    bool showLocalFile(const QString& path, QString& why);
    void refuse(const QString& why);

    QPointer<QObject> m_workspace;
    QLabel* m_lblObjectDetailsBack = nullptr;
    QLabel* m_lblObjectDetails = nullptr;
    QToolButton* m_cmdOpenIn = nullptr;
    QToolButton* m_cmdPrint = nullptr;
    QToolButton* m_cmdClear = nullptr;
    QToolButton* m_cmdclose = nullptr;
    bool m_buttonIconsGiven = false;
    QStackedWidget* m_browser = nullptr;  // "WebBrowser1"
    QTextBrowser* m_text = nullptr;
    QPdfView* m_pdfView = nullptr;
    QPdfDocument* m_pdf = nullptr;
    QScrollArea* m_pictureArea = nullptr;
    QLabel* m_picture = nullptr;
    Shown m_shown = Shown::Nothing;
    QString m_shownFile;
};

}  // namespace zylsp
