#pragma once
// ctlToolbar: one tool-bar host of a workspace window. It holds a tool-bar control
// ("ActiveToolBars.SSActiveToolBars", made through the component registry) whose bars fill
// the host, and re-raises the control's events unchanged. The workspace control builds its
// bars on the control it reads from `SSActiveToolBars`, and ties a host to an object type
// through `objectType` (the window never sets it).

#include <QObject>
#include <QString>
#include <QWidget>

#include <memory>

class ctlToolbar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject* SSActiveToolBars READ SSActiveToolBars)
    Q_PROPERTY(QString objectType READ objectType WRITE setobjectType)
public:
    // Makes the tool-bar control. When the component cannot be made the host stays empty
    // (logged), and SSActiveToolBars answers Nothing.
    explicit ctlToolbar(QWidget* parent = nullptr);
    ~ctlToolbar() override;

    QObject* SSActiveToolBars() const { return m_control.get(); }
    QString objectType() const { return m_objectType; }
    void setobjectType(const QString& value) { m_objectType = value; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;

signals:
    void ToolClick(QObject* Tool);
    void ToolDropDown(QObject* Tool, float ScreenX, float ScreenY);
    void ComboCloseUp(QObject* Tool);
    // The bars inside changed their size (bars or tools added or removed).
    void BarsResized();

private slots:
    void relayDropDown(QObject* tool, int x, int y);

private:
    std::shared_ptr<QObject> m_control;
    QWidget* m_bars = nullptr;  // the control's bars, a child of this host
    QString m_objectType;
};
