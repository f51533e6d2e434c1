#pragma once
// The find window: a small fixed tool window in which the user types a text, picks one of
// four conditions and presses Find. It does not know which finder opened it: it reads the
// finder's "Caption" and calls its "MarkFoundRows"(text, condition keyword, case-sensitive)
// by name. The finder searches, marks, tells the user when nothing was found and unloads
// the window; the window never unloads itself after a search.
//
// Controls (client area 5160 x 1545 twips; places and sizes in twips, tab order):
//   lblCondition      label       120, 300   705 x 195   (sizes itself to its text)
//   cmbCondition      list        1080, 240  2655 x 315  tab 0  the four conditions, no typing
//   cmdFind           button      3840, 240  1215 x 375  tab 3  default (Enter); disabled at load
//   lblText           label       120, 760   360 x 195   (sizes itself to its text)
//   txtSearchText     text box    1080, 720  2655 x 315  tab 1
//   cmdClose          button      3840, 720  1215 x 375  tab 4  cancel (Esc)
//   chkCaseSensitive  check box   1080, 1200 3735 x 195  tab 2  unchecked at load
// Conditions: item data 1 "LBL_FIND_CONTAINS" passes "Contains", 2 "LBL_FIND_WHOLE"
// "Exact", 3 "LBL_FIND_START_WITH" "Starts", 4 "LBL_FIND_WILDCARD" "WildCard".
//
// Every showing loads the window anew (Load): fonts and texts from the resources, the title
// "LBL_FIND_CAPTION" + " " + the finder's Caption, the first condition selected, the text
// box empty, the case box clear, Find disabled. Find is enabled exactly when the text box is
// not empty after a key was released in it; changes made without the keyboard leave the
// button as it is. Unloading (Close, Esc, the close box, or the finder after a search) ends
// the modal showing; the marks stay where the finder put them.

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class clsResWrapper;

namespace zylfind {

class frmFind : public QDialog {
    Q_OBJECT
public:
    // The window shares the resource wrapper of the finder that makes it.
    explicit frmFind(std::shared_ptr<clsResWrapper> resources);
    ~frmFind() override;

    // The finder that opened the window (not owned).
    QObject* Finder() const { return m_finder; }
    void setFinder(QObject* finder) { m_finder = finder; }

    // Form_Load: puts every control back as designed and fills it from the resources.
    void Load();
    bool isLoaded() const { return m_loaded; }
    // Loads the window when it is not loaded and shows it modally, without an owner; returns
    // when it has been unloaded.
    void ShowModal();
    // Hides the window, ending a modal showing; the next showing loads it anew.
    void Unload();

    // Sets the screen's mouse pointer (0 the default, 11 the hourglass), then lets pending
    // events run once.
    Q_INVOKABLE void SetMousePointer(int value);

    // The controls, by their names.
    QComboBox* cmbCondition() const { return m_cmbCondition; }
    QLineEdit* txtSearchText() const { return m_txtSearchText; }
    QCheckBox* chkCaseSensitive() const { return m_chkCaseSensitive; }
    QPushButton* cmdFind() const { return m_cmdFind; }
    QPushButton* cmdClose() const { return m_cmdClose; }

public slots:
    // Esc and the close box unload the window as Close does.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void txtSearchText_KeyUp();
    void cmdFind_Click();
    void cmdClose_Click();
    QString resourceText(const char* key) const;

    std::shared_ptr<clsResWrapper> m_resources;
    QPointer<QObject> m_finder;
    bool m_loaded = false;
    QLabel* m_lblCondition;
    QComboBox* m_cmbCondition;
    QPushButton* m_cmdFind;
    QLabel* m_lblText;
    QLineEdit* m_txtSearchText;
    QPushButton* m_cmdClose;
    QCheckBox* m_chkCaseSensitive;
};

}  // namespace zylfind
