/*
 * Provides the object that remote calls are tried on, and the state the serving program shares
 * with it. The free functions return references to the dialogs, the main window and the activation
 * count: main fills them, and the object's methods read them. A modal box takes several calls:
 * ShowBoxLater schedules it, msgBox keeps it open in a nested event loop, IsBusy sees it, and
 * CloseBox ends it through the shared dialog pointer.
 */
#pragma once
// The object that the test serving program publishes: members for every case the remote
// tests drive (values, by-reference arguments, objects, errors, events, modal boxes, call-backs).

#include "Dialogs.h"
#include "Dispatch.h"
#include "Variant.h"
#include "VbError.h"
#include "remote/RemoteBus.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QEventLoop>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace zyltestserver {

// Message boxes that stay open (a real modal dialog) until CloseBox, then answer Yes.
class HeldOpenDialogs : public zyl::ScriptedDialogs {
public:
    // The base class's answer is dropped: the result is Yes however the box was closed. While
    // exec() runs its nested loop, further calls such as CloseBox can arrive, although this one
    // has not returned.
    int msgBox(const QString& text, int style, const QString& title) override {
        zyl::ScriptedDialogs::msgBox(text, style, title);
        QDialog box;
        box.setWindowTitle(title);
        box.setModal(true);
        dialog = &box;
        box.exec();
        return zyl::vb::Yes;
    }
    // Becomes null by itself when the box on the stack of msgBox is destroyed, so CloseBox never
    // meets a dead dialog.
    QPointer<QDialog> dialog;
};

HeldOpenDialogs& heldOpenDialogs();
// A reference to the pointer, so that main can set it. It is null without --window and again once
// the main event loop has ended.
QWidget*& mainWindow();
int& activations();

class TestServed : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    // A Host's members, as they answer by name: the object is its own request builder.
    Q_PROPERTY(QObject* objRequest READ self)
    Q_PROPERTY(QString UserName READ userName)
    Q_PROPERTY(QString UserType READ userType)
public:
    explicit TestServed(QObject* parent = nullptr) : QObject(parent) {}

    QString caption() const { return m_caption; }
    QObject* self() { return this; }
    QString userName() const { return QStringLiteral("anna"); }
    QString userType() const { return QStringLiteral("MANAGER"); }
    void setCaption(const QString& caption) { m_caption = caption; }

    // Calls and values.
    Q_INVOKABLE QString Greet(const QString& name, const QVariant& greeting) {
        // Only a missing greeting gets the default: "Bob" alone gives "Hello Bob", and with "Good
        // day" it gives "Good day Bob".
        return (zyl::IsMissing(greeting) ? QStringLiteral("Hello") : zyl::CStr(greeting)) + QLatin1Char(' ') + name;
    }
    Q_INVOKABLE QString Join(const QString& a, const QString& b) { return a + b; }
    Q_INVOKABLE QVariant Echo(const QVariant& value) { return value; }
    // Names what arrived, so that a caller can tell the special values apart. An ordinary value
    // gives its type and text, such as "int:5"; an array gives its bounds, such as "Array(1 To 2,
    // 0 To 3)".
    Q_INVOKABLE QString Kind(const QVariant& value) {
        if (zyl::IsEmpty(value)) return QStringLiteral("Empty");
        if (zyl::IsNull(value)) return QStringLiteral("Null");
        if (zyl::IsMissing(value)) return QStringLiteral("Missing");
        if (zyl::IsNothing(value)) return QStringLiteral("Nothing");
        if (zyl::IsArray(value)) {
            const zyl::VbArray a = value.value<zyl::VbArray>();
            QString text = QStringLiteral("Array(%1 To %2").arg(a.lbound(1)).arg(a.ubound(1));
            if (a.dimensions() == 2) text += QStringLiteral(", %1 To %2").arg(a.lbound(2)).arg(a.ubound(2));
            return text + QLatin1Char(')');
        }
        return QString::fromLatin1(value.metaType().name()) + QLatin1Char(':') + value.toString();
    }
    Q_INVOKABLE void Upper(QString& text) { text = text.toUpper(); }
    // A host's request builder and communication wrapper, as their members answer by name.
    Q_INVOKABLE bool setparams(const QString& xml) {
        m_params = xml;
        return true;
    }
    // Inserts the text last given to setparams as it stands; before the first such call the
    // element is empty.
    Q_INVOKABLE QString buildrequest(const QString& name) {
        return QStringLiteral("<Request Name=\"") + name + QStringLiteral("\">") + m_params + QStringLiteral("</Request>");
    }
    // Answers in three ways at once: the return value and the two by-reference arguments. A
    // request of 12 characters sets messages to "sent 12 characters". The last argument is
    // accepted and ignored.
    Q_INVOKABLE QString SendRequest(const QString& request, QString& code, QVariant& messages, const QVariant&) {
        code = QStringLiteral("WARNING");
        messages = QStringLiteral("sent %1 characters").arg(request.size());
        return QStringLiteral("<Response/>");
    }
    // Doubles every element of a two-dimensional array in place.
    Q_INVOKABLE void DoubleAll(QVariant& values) {
        // The bounds come from the array, so it need not start at 0 or 1. The doubling is done on
        // a local array, and the final assignment hands it back through the argument. Elements end
        // up as Double, whatever number type they had.
        zyl::VbArray a = zyl::toArray(values);
        for (int i = a.lbound(1); i <= a.ubound(1); ++i)
            for (int j = a.lbound(2); j <= a.ubound(2); ++j) a.at(i, j) = zyl::CDbl(a.at(i, j)) * 2;
        values = zyl::vbArray(a);
    }
    Q_INVOKABLE QVariant Picture() {
        // The sides differ, so a picture that comes back with width and height exchanged can be
        // told from the right one.
        QPixmap picture(4, 3);
        picture.fill(Qt::red);
        return picture;
    }

    // Objects.
    Q_INVOKABLE QObject* Child() {
        // Made at the first call and returned again by later ones, which IsMyChild relies on. This
        // object owns the child as its QObject parent; should the child be deleted, m_child turns
        // null and the next call makes a new one.
        if (!m_child) m_child = new TestServed(this);
        return m_child;
    }
    // Compares identity, not content. The first test matters before Child was ever called: null
    // would otherwise equal the null m_child.
    Q_INVOKABLE bool IsMyChild(QObject* object) { return object && object == m_child; }
    Q_INVOKABLE QString CallBack(QObject* callee, const QString& text) {
        // Reply has to return before this call can answer, so a callee living in the calling
        // program must be served while that program waits.
        return zyl::CStr(zyl::CallByName(callee, QStringLiteral("Reply"), QVariantList{text}));
    }
    Q_INVOKABLE QVariant Objects() {
        zyl::VbArray a = zyl::VbArray::make1(1, 2);
        a.at(1) = zyl::vbObject(Child());
        a.at(2) = zyl::vbNothing();
        return zyl::vbArray(a);
    }

    // Errors.
    Q_INVOKABLE void Fail(int number, const QString& description, const QString& source) {
        throw zyl::VbError(number, description, source);
    }
    // Waits `milliseconds` in a local loop (still serving calls) before answering.
    Q_INVOKABLE int Hang(int milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
        return milliseconds;
    }
    Q_INVOKABLE qint64 Pid() { return QCoreApplication::applicationPid(); }

    // Events.
    Q_INVOKABLE void Raise(const QString& text, int code) { emit Happened(text, code); }

    // Modal boxes.
    Q_INVOKABLE void ShowBoxLater() {
        // The zero timer lets this call return before the box opens; opened directly, the box
        // would hold back the answer until it was closed.
        QTimer::singleShot(0, this, [] { zyl::MsgBox(QStringLiteral("Open the workspace?"), zyl::vb::YesNo); });
    }
    Q_INVOKABLE bool IsBusy() { return QApplication::activeModalWidget() != nullptr; }
    Q_INVOKABLE void CloseBox() {
        // Accepting ends exec() inside msgBox, which then returns Yes. With no box open nothing
        // happens.
        if (heldOpenDialogs().dialog) heldOpenDialogs().dialog->accept();
    }

    // Lifetime and single instance.
    Q_INVOKABLE void CloseWindow() {
        if (mainWindow()) mainWindow()->close();
    }
    Q_INVOKABLE int HeldObjects() { return zyl::RemoteBus::instance().heldObjectCount(); }
    Q_INVOKABLE int Activations() { return activations(); }

signals:
    void Happened(const QString& text, int code);

private:
    QString m_caption;
    QString m_params;
    QPointer<TestServed> m_child;
};

}  // namespace zyltestserver
