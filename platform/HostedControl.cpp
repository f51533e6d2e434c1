#include "HostedControl.h"

#include "Automation.h"
#include "Dispatch.h"
#include "Logging.h"
#include "Variant.h"
#include "VbError.h"

#include <QMetaMethod>
#include <QResizeEvent>

#include <cmath>
#include <vector>

namespace zyl {

// Receives every relayed signal of one control through a slot index of its own (the
// control's signal connected to QObject's method count + k, k the entry of the table), so a
// signal of any signature reaches one function with its raw arguments.
class HostedControl::Relay : public QObject {
public:
    explicit Relay(HostedControl* owner) : m_owner(owner) {}

    void connectAll(QObject* control) {
        const QMetaObject* mo = control->metaObject();
        const int first = QWidget::staticMetaObject.methodCount();
        for (int i = first; i < mo->methodCount(); ++i) {
            const QMetaMethod method = mo->method(i);
            if (method.methodType() != QMetaMethod::Signal) continue;
            if (method.attributes() & QMetaMethod::Cloned) continue;  // a default-argument copy
            const int slot = QObject::staticMetaObject.methodCount() + int(m_signals.size());
            if (QMetaObject::connect(control, i, this, slot, Qt::DirectConnection))
                m_signals.push_back(method);
        }
    }

    const QMetaMethod& signal(int k) const { return m_signals[size_t(k)]; }
    int count() const { return int(m_signals.size()); }

    int qt_metacall(QMetaObject::Call call, int id, void** args) override {
        id = QObject::qt_metacall(call, id, args);
        if (id < 0 || call != QMetaObject::InvokeMetaMethod) return id;
        if (id < count()) m_owner->relay(id, args);
        return -1;
    }

private:
    HostedControl* m_owner;
    std::vector<QMetaMethod> m_signals;
};

namespace {

// The value types a by-reference (pointer) event argument may point to.
enum class RefKind { None, Bool, Int, Short, Double, String, Variant };

RefKind refKind(const QByteArray& typeName) {
    if (!typeName.endsWith('*')) return RefKind::None;
    const QByteArray base = typeName.left(typeName.size() - 1).trimmed();
    if (base == "bool") return RefKind::Bool;
    if (base == "int" || base == "qint32") return RefKind::Int;
    if (base == "short" || base == "qint16") return RefKind::Short;
    if (base == "double") return RefKind::Double;
    if (base == "QString") return RefKind::String;
    if (base == "QVariant") return RefKind::Variant;
    return RefKind::None;
}

QVariant readRef(RefKind kind, void* pointer) {
    if (!pointer) return QVariant();
    switch (kind) {
    case RefKind::Bool: return QVariant(*static_cast<bool*>(pointer));
    case RefKind::Int: return QVariant(*static_cast<int*>(pointer));
    case RefKind::Short: return QVariant::fromValue(*static_cast<qint16*>(pointer));
    case RefKind::Double: return QVariant(*static_cast<double*>(pointer));
    case RefKind::String: return QVariant(*static_cast<QString*>(pointer));
    case RefKind::Variant: return *static_cast<QVariant*>(pointer);
    case RefKind::None: break;
    }
    return QVariant();
}

void writeRef(RefKind kind, void* pointer, const QVariant& value) {
    if (!pointer) return;
    switch (kind) {
    case RefKind::Bool: *static_cast<bool*>(pointer) = vbCoerce(value, QMetaType::fromType<bool>()).toBool(); break;
    case RefKind::Int: *static_cast<int*>(pointer) = vbCoerce(value, QMetaType::fromType<int>()).toInt(); break;
    case RefKind::Short:
        *static_cast<qint16*>(pointer) = vbCoerce(value, QMetaType::fromType<qint16>()).value<qint16>();
        break;
    case RefKind::Double:
        *static_cast<double*>(pointer) = vbCoerce(value, QMetaType::fromType<double>()).toDouble();
        break;
    case RefKind::String:
        *static_cast<QString*>(pointer) = vbCoerce(value, QMetaType::fromType<QString>()).toString();
        break;
    case RefKind::Variant: *static_cast<QVariant*>(pointer) = value; break;
    case RefKind::None: break;
    }
}

}  // namespace

HostedControl* HostedControl::add(const QString& progId, const QString& name, QWidget* form) {
    std::shared_ptr<QObject> control = CreateObject(progId);
    HostedControl* extender = add(std::move(control), name, form);
    return extender;
}

HostedControl* HostedControl::add(std::shared_ptr<QObject> control, const QString& name, QWidget* form) {
    if (!control) vbRaise(err::ObjectRequired);
    auto* widget = qobject_cast<QWidget*>(control.get());
    if (!widget) vbRaise(err::TypeMismatch);
    auto* extender = new HostedControl(std::move(control), widget, form);
    extender->setObjectName(name);
    return extender;
}

HostedControl::HostedControl(std::shared_ptr<QObject> control, QWidget* widget, QWidget* form)
    : QWidget(form), m_reference(std::move(control)), m_widget(widget), m_relay(std::make_unique<Relay>(this)) {
    widget->setParent(this);
    widget->setGeometry(rect());
    widget->show();
    QWidget::setVisible(false);
    m_relay->connectAll(widget);
}

HostedControl::~HostedControl() {
    // The control leaves the form before QWidget's destructor deletes the children: its owners
    // count it (shared_ptr), and it is released by dropping this extender's reference.
    m_relay.reset();
    if (m_widget) {
        m_widget->hide();
        m_widget->setParent(nullptr);
    }
    m_reference.reset();
}

QObject* HostedControl::object() const { return m_widget.data(); }

int HostedControl::toPixels(double twips) { return int(std::lround(twips / 15.0)); }

void HostedControl::Move(int left, int top, const QVariant& width, const QVariant& height) {
    const bool hasWidth = width.isValid() && !IsMissing(width);
    const bool hasHeight = height.isValid() && !IsMissing(height);
    const int w = hasWidth ? toPixels(CDbl(width)) : QWidget::width();
    const int h = hasHeight ? toPixels(CDbl(height)) : QWidget::height();
    setGeometry(toPixels(left), toPixels(top), qMax(0, w), qMax(0, h));
    // A hidden widget gets its resize event only when shown: the control follows at once.
    if (m_widget) m_widget->setGeometry(0, 0, qMax(0, w), qMax(0, h));
}

int HostedControl::Left() const { return toTwips(x()); }
int HostedControl::Top() const { return toTwips(y()); }
int HostedControl::Width() const { return toTwips(QWidget::width()); }
int HostedControl::Height() const { return toTwips(QWidget::height()); }
bool HostedControl::Visible() const { return !isHidden(); }
void HostedControl::setVisibleFlag(bool visible) { QWidget::setVisible(visible); }

void HostedControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_widget) m_widget->setGeometry(rect());
}

void HostedControl::relay(int signalSlot, void** args) {
    // The control lives until its event has returned into its own code, whatever a handler
    // does meanwhile (closing the form deletes this extender and drops its reference): from
    // here on nothing of the extender is touched after the event.
    const ComponentGuard keepControl(m_reference);
    const QMetaMethod& method = m_relay->signal(signalSlot);
    const int count = method.parameterCount();
    QVariantList values;
    std::vector<RefKind> kinds;
    values.reserve(count);
    kinds.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const RefKind kind = refKind(method.parameterTypeName(i));
        kinds.push_back(kind);
        if (kind != RefKind::None) {
            values.append(readRef(kind, *static_cast<void**>(args[i + 1])));
        } else {
            const QMetaType type = method.parameterMetaType(i);
            values.append(type.isValid() ? QVariant(type, args[i + 1]) : QVariant());
        }
    }
    const QString name = QString::fromLatin1(method.name());
    // A handler's error never leaves into the control's code (it may be inside Qt's event
    // loop); it is logged and the event ends there.
    try {
        emit ObjectEvent(name, &values);
    } catch (...) {
        logSkippedStep(lcPlatform(), "HostedControl:ObjectEvent",
                       QStringLiteral("the rest of the handler of %1").arg(name));
    }
    for (int i = 0; i < count && i < values.size(); ++i) {
        if (kinds[size_t(i)] == RefKind::None) continue;
        try {
            writeRef(kinds[size_t(i)], *static_cast<void**>(args[i + 1]), values.at(i));
        } catch (...) {
            logSkippedStep(lcPlatform(), "HostedControl:ObjectEvent",
                           QStringLiteral("writing back argument %1 of %2").arg(i).arg(name));
        }
    }
}

}  // namespace zyl
