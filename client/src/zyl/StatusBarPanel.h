#pragma once
// StatusBarPanel: one panel of the main window's status bar: a picture and a text side by side,
// with the panel properties the status-bar file sets (key, text, tool tip, alignment, style,
// bevel, auto-size, enabled, visible, width in twips). A double click raises PanelDblClick.
//
// The panel keeps its own Visible flag: the status bar may be hidden as a whole, and a panel's
// flag must still read as the file or the preferences set it.

#include <QFrame>
#include <QString>
#include <QVariant>

class QLabel;

class StatusBarPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString Key READ Key WRITE setKey)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString ToolTipText READ ToolTipText WRITE setToolTipText)
    Q_PROPERTY(qint32 Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(qint32 Style READ Style WRITE setStyle)
    Q_PROPERTY(qint32 Bevel READ Bevel WRITE setBevel)
    Q_PROPERTY(qint32 AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setPanelEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE setPanelVisible)
    Q_PROPERTY(double Width READ Width WRITE setWidth)
public:
    explicit StatusBarPanel(QWidget* parent = nullptr);

    QString Key() const { return m_key; }
    void setKey(const QString& key) { m_key = key; }
    QString Text() const { return m_text; }
    void setText(const QString& text);
    QString ToolTipText() const { return toolTip(); }
    void setToolTipText(const QString& text) { setToolTip(text); }
    // 0 left, 1 centre, 2 right.
    qint32 Alignment() const { return m_alignment; }
    void setAlignment(qint32 alignment);
    // 0 text; the other styles of the status-bar control (caps, num lock, date, ...) show
    // the text too.
    qint32 Style() const { return m_style; }
    void setStyle(qint32 style) { m_style = style; }
    // 0 none, 1 inset, 2 raised.
    qint32 Bevel() const { return m_bevel; }
    void setBevel(qint32 bevel);
    // 0 the width as set, 1 takes the room left over, 2 as wide as its contents.
    qint32 AutoSize() const { return m_autoSize; }
    void setAutoSize(qint32 autoSize);
    bool Enabled() const { return isEnabled(); }
    void setPanelEnabled(bool enabled) { setEnabled(enabled); }
    bool Visible() const { return m_visible; }
    void setPanelVisible(bool visible);
    // The width in twips (15 twips are one pixel at 96 dpi).
    double Width() const { return m_width; }
    void setWidth(double twips);
    // The picture (a null pixmap removes it).
    void setPicture(const QPixmap& picture);
    bool hasPicture() const;

signals:
    void PanelDblClick(StatusBarPanel* panel);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void applyWidth();

    QLabel* m_picture = nullptr;
    QLabel* m_label = nullptr;
    QString m_key;
    QString m_text;
    qint32 m_alignment = 0;
    qint32 m_style = 0;
    qint32 m_bevel = 1;
    qint32 m_autoSize = 0;
    double m_width = 1440;
    bool m_visible = true;
};
