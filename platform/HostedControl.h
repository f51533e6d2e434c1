#pragma once
// A control added to a form at run time by programmatic identifier, as VB's
// `Controls.Add(progId, name)`: the object returned is the control's extender.
//
// The extender is a plain widget of the form (named after the control) in which the control
// fills the whole area. It offers what VB's extender offered on top of the control:
//   - Move(left, top, width, height) and Left, Top, Width, Height, all in twips (15 a pixel);
//   - Visible (the control starts hidden, as an added control does);
//   - the control's own members by name: object() is the component, called with
//     zyl::CallByName;
//   - every signal of the control, whatever its name and signature, as the one signal
//     ObjectEvent(name, args): the signal's name and its arguments as Variants. An argument
//     passed as a pointer to a value (bool*, int*, qint16*, double*, QString*, QVariant*) is
//     a by-reference argument: it arrives as the value it points to, and what a handler
//     writes into the list there goes back to the control when the handler returns. The
//     signals QObject and QWidget declare themselves (destroyed, objectNameChanged,
//     windowTitleChanged, ...) are not relayed.
//
// Ownership: the component is shared (std::shared_ptr, as COM's reference count). The extender
// holds one reference and, when it goes (with its form, or deleted), first takes the control
// out of the form and then drops its reference, so the form's own clean-up never deletes an
// object the component's owners still count. While one of the control's events is relayed the
// control is held (ComponentGuard), so a handler that closes the form (and deletes the
// extender) never deletes the control under its own call; a caller that calls into the
// control by name holds reference() the same way (zyl::ComponentGuard) for the length of the
// call.
//
// Errors: an identifier that cannot be created raises what CreateObject raises (429); an
// object that is not a widget raises 13 and is released.

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QWidget>

#include <memory>

namespace zyl {

class HostedControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Visible READ Visible WRITE setVisibleFlag)
    Q_PROPERTY(int Left READ Left)
    Q_PROPERTY(int Top READ Top)
    Q_PROPERTY(int Width READ Width)
    Q_PROPERTY(int Height READ Height)
    Q_PROPERTY(QString Name READ Name)
public:
    // Creates the component, places it in `form` under `name`, hidden. The extender belongs
    // to the form (deleted with it) unless the caller deletes it first.
    static HostedControl* add(const QString& progId, const QString& name, QWidget* form);
    // Places an object that already exists (it must be a widget; 13 otherwise).
    static HostedControl* add(std::shared_ptr<QObject> control, const QString& name, QWidget* form);
    ~HostedControl() override;

    // The control behind the extender (null once it has gone).
    QObject* object() const;
    std::shared_ptr<QObject> reference() const { return m_reference; }

    Q_INVOKABLE void Move(int left, int top, const QVariant& width = QVariant(), const QVariant& height = QVariant());
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    bool Visible() const;
    void setVisibleFlag(bool visible);
    QString Name() const { return objectName(); }

    static int toPixels(double twips);
    static int toTwips(int pixels) { return pixels * 15; }

signals:
    // Every signal of the control: its name and its arguments (by-reference arguments
    // writable, see above).
    void ObjectEvent(const QString& EventName, QVariantList* EventArgs);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    HostedControl(std::shared_ptr<QObject> control, QWidget* widget, QWidget* form);
    class Relay;
    friend class Relay;
    void relay(int signalSlot, void** args);

    std::shared_ptr<QObject> m_reference;
    QPointer<QWidget> m_widget;
    std::unique_ptr<Relay> m_relay;
};

}  // namespace zyl
