#pragma once
// frmmsg: the modal message window that shows a prompt and, below it, a read-only grid of
// data rows taken from XML, with column headings from resource texts (for instance the
// locked files that stop a workflow).
//
// Prompt data: the first element named "Data" anywhere in the XML holds the rows, one per
// child node; the attributes of the first child are the columns, in attribute order; the
// heading of a column is the resource text of "LBL_" + the attribute's local name after its
// first "." (the whole name when it has none), asked of Resource (strResString, by name).
//
// Places and sizes are kept in twips, as designed, and converted to pixels at the
// widgets (1440 twips to the inch of the screen's logical resolution). After the
// arrangement: the label and the grid are 7500 wide, the window 9570; the grid is
// 285 x rows + 235 high, at most 7500, 250 below the label; the OK button 250 below
// the grid, centred on the window; the window ends 500 below the button.
//
// The callers share one instance (instance()). Result keeps the value of the button
// pressed last across calls; Resource is cleared when the window closes, so callers set
// it before every MsgBox; every MsgBox makes a new grid, which closing removes.
//
// Sound behaviour where the design leaves gaps: the OK button always closes the window
// (for buttons other than 0 it returns 1); prompt data that is not XML shows the prompt
// and the button without a grid.

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QString>

#include "FlexGrid.h"

class QLabel;
class QPushButton;

class frmmsg : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QObject* Resource READ Resource WRITE setResource)
    Q_PROPERTY(qint32 Result READ Result)
public:
    explicit frmmsg(QWidget* parent = nullptr);
    ~frmmsg() override;

    // The instance the callers share, made on first use.
    static frmmsg& instance();

    // Shows the window modally with the prompt, the grid of promptData, the buttons (only 0,
    // the single "OK" button answering 1, is defined) and the title; returns Result.
    Q_INVOKABLE qint32 MsgBox(const QString& prompt, const QString& promptData, qint32 buttons, const QString& title);

    QObject* Resource() const { return m_resource; }
    void setResource(QObject* resource) { m_resource = resource; }
    qint32 Result() const { return m_result; }

    // The fixed look of the grid: no rows or columns, no fixed ones, nothing selectable,
    // the sheet border in the system colour of active borders, the last column stretched,
    // a flat single border, the empty area in the window colour. Errors end it silently.
    Q_INVOKABLE void myGridProperties();

    // The steps of MsgBox. FillPromptGrid: false when the data is not XML (no grid is made)
    // or when filling failed (the message "Failed fill prompt grid - frmmsg!"; what was
    // filled stays). CreatePromptGrid replaces any grid by a new one named "fgPrompt".
    bool FillPromptGrid(const QString& data);
    void CreatePromptGrid();
    void ArrangeForm();
    void RemovePromptGrid();

    // The controls: the run-time grid (nullptr when there is none), button `index` of
    // cmdMsgButtons (only 0), the prompt label and the picture.
    zyl::FlexGrid* fgPrompt() const { return m_grid; }
    QPushButton* cmdMsgButtons(int index) const;
    QLabel* lblPrompt() const { return m_lblPrompt; }
    QLabel* imgStyle() const { return m_imgStyle; }

    // The place and size in twips of "frmmsg" (the window; place 0,0 once arranged),
    // "lblPrompt", "fgPrompt", "cmdMsgButtons(0)" and "imgStyle" as last set.
    QRect twipsGeometry(const QString& control) const { return m_twips.value(control); }

protected:
    void done(int result) override;

private:
    void cmdMsgButtons_Click(int index);
    void placeTwips(const QString& control, QWidget* widget, const QRect& twips);
    int toPixels(int twips) const;
    int toTwips(int pixels) const;

    QPointer<QObject> m_resource;
    qint32 m_result = 0;
    QLabel* m_imgStyle;
    QLabel* m_lblPrompt;
    QPushButton* m_cmdOk;
    QPointer<zyl::FlexGrid> m_grid;
    QHash<QString, QRect> m_twips;
};
