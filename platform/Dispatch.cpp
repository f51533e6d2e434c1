#include "Dispatch.h"

#include "Collection.h"
#include "Variant.h"
#include "VbError.h"

#include <QHash>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace zyl {

namespace {

// ---- Member tables ---------------------------------------------------------------

struct MethodInfo {
    QMetaMethod method;
    QVector<QMetaType> types;  // parameter types, references resolved to their base type
    QVector<bool> byRef;       // declared as a non-const reference
};

struct MemberTable {
    QHash<QString, QVector<MethodInfo>> methods;  // folded name -> methods, declaration order
    QHash<QString, int> properties;               // folded name -> property index
};

QString foldMemberName(const QString& name) { return name.toCaseFolded(); }

MethodInfo describe(const QMetaMethod& method) {
    MethodInfo info;
    info.method = method;
    const QList<QByteArray> names = method.parameterTypes();
    for (int i = 0; i < method.parameterCount(); ++i) {
        QByteArray name = names.value(i);
        const bool ref = name.endsWith('&');
        QMetaType type = method.parameterMetaType(i);
        if (ref) {
            name.chop(1);
            type = QMetaType::fromName(name);
        }
        info.types << type;
        info.byRef << ref;
    }
    return info;
}

MemberTable buildTable(const QMetaObject* mo) {
    MemberTable table;
    const bool isObject = mo->inherits(&QObject::staticMetaObject);
    const int firstMethod = isObject ? QObject::staticMetaObject.methodCount() : 0;
    const int firstProperty = isObject ? QObject::staticMetaObject.propertyCount() : 0;

    // From the most derived class down, so a redeclared method is taken as the
    // subclass declares it and the base's declaration is skipped.
    QHash<QString, QVector<QByteArray>> seenSignatures;
    for (int i = mo->methodCount() - 1; i >= firstMethod; --i) {
        const QMetaMethod m = mo->method(i);
        if (m.access() != QMetaMethod::Public) continue;
        if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot) continue;
        const QString key = foldMemberName(QString::fromLatin1(m.name()));
        QVector<QByteArray>& seen = seenSignatures[key];
        if (seen.contains(m.methodSignature())) continue;
        seen << m.methodSignature();
        table.methods[key].prepend(describe(m));
    }
    for (int i = firstProperty; i < mo->propertyCount(); ++i) {
        const QString key = foldMemberName(QString::fromLatin1(mo->property(i).name()));
        table.properties.insert(key, i);  // a subclass's property replaces the base's
    }
    return table;
}

const MemberTable& tableFor(const QMetaObject* mo) {
    static QMutex mutex;
    // Tables are never removed and live on the heap, so a reference stays valid
    // while further classes are added (a called member may call by name itself).
    static QHash<const QMetaObject*, std::shared_ptr<const MemberTable>> tables;
    QMutexLocker lock(&mutex);
    auto it = tables.constFind(mo);
    if (it == tables.constEnd()) it = tables.insert(mo, std::make_shared<const MemberTable>(buildTable(mo)));
    return **it;
}

// ---- Conversions -------------------------------------------------------------------

bool isNumberType(int id) {
    switch (id) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

template <typename T>
QVariant wholeNumber(const QVariant& value) {
    const double d = std::nearbyint(CDbl(value));  // ties to even, as VB's conversions
    if (!(d >= double(std::numeric_limits<T>::lowest()) && d <= double(std::numeric_limits<T>::max())))
        vbRaise(err::Overflow);
    return QVariant::fromValue(T(d));
}

QVariant toList(const QVariant& value, bool strings) {
    if (IsArray(value)) {
        const VbArray array = value.value<VbArray>();
        if (array.dimensions() != 1) vbRaise(err::TypeMismatch);
        if (strings) return array.toStringList();
        return QVariantList(array.values().begin(), array.values().end());
    }
    const int id = value.metaType().id();
    if (id == QMetaType::QStringList || id == QMetaType::QVariantList) {
        if (strings) {
            QStringList out;
            for (const QVariant& v : value.toList()) out << CStr(v);
            return out;
        }
        return value.toList();
    }
    vbRaise(err::TypeMismatch);
}

// How well an argument fits a parameter type, for choosing among methods with
// the same parameter count.
int fitScore(const QVariant& arg, QMetaType type) {
    if (type.id() == QMetaType::QVariant) return 1;
    if (arg.metaType() == type) return 3;
    if ((type.flags() & QMetaType::PointerToQObject) && IsObject(arg)) {
        QObject* object = toObject(arg);
        return (!object || object->metaObject()->inherits(type.metaObject())) ? 3 : 0;
    }
    if (isNumberType(type.id()) && isNumberType(arg.metaType().id())) return 2;
    return 0;
}

// ---- Invocation ----------------------------------------------------------------------

// The target of a call: an object, or a gadget value (with its meta-object).
struct Target {
    QObject* object = nullptr;
    void* gadget = nullptr;
    const QMetaObject* metaObject = nullptr;
};

QVariant normalizeResult(const QVariant& v) {
    if (v.isValid() && (v.metaType().flags() & QMetaType::PointerToQObject) &&
        v.metaType() != QMetaType::fromType<QObject*>())
        return vbObject(*static_cast<QObject* const*>(v.constData()));
    return v;
}

struct Plan {
    const MethodInfo* info = nullptr;
    QVariantList args;  // one per parameter (trailing vbMissing() dropped or added)
    bool sameCase = false;  // the member's name is written exactly as the call writes it
    int kind = 0;           // 0: exact count, 1: trailing missing dropped, 2: padded
    int distance = 0;
    int score = 0;
    int order = 0;
};

// The arguments converted to the method's parameter types: one value per
// parameter, raising the conversion's error when one does not convert.
std::vector<QVariant> convertArguments(const Plan& plan) {
    const MethodInfo& info = *plan.info;
    std::vector<QVariant> converted(info.types.size());
    for (int i = 0; i < int(info.types.size()); ++i) {
        const QMetaType type = info.types[i];
        const QVariant& arg = plan.args[i];
        if (type.id() == QMetaType::QVariant)
            converted[i] = arg;
        else if (info.byRef[i] && type == QMetaType::fromType<Collection>() && (IsEmpty(arg) || IsNothing(arg)))
            converted[i] = vbCollection(Collection());  // a by-reference collection to be filled
        else
            converted[i] = vbCoerce(arg, type);
    }
    return converted;
}

// Calls the planned method with the converted arguments (`storage`, one per
// parameter) and writes by-reference parameters back into the caller's list.
QVariant invoke(const Target& target, const Plan& plan, std::vector<QVariant>& storage, QVariantList& callerArgs) {
    const MethodInfo& info = *plan.info;
    const int count = int(info.types.size());

    // A QVariant parameter receives the QVariant itself, any other its value.
    std::vector<void*> argv(count + 1, nullptr);
    for (int i = 0; i < count; ++i)
        argv[i + 1] = info.types[i].id() == QMetaType::QVariant ? static_cast<void*>(&storage[i]) : storage[i].data();

    const QMetaType returnType = info.method.returnMetaType();
    QVariant result;
    if (returnType.id() == QMetaType::QVariant) {
        argv[0] = &result;
    } else if (returnType.isValid() && returnType.id() != QMetaType::Void) {
        result = QVariant(returnType);
        argv[0] = result.data();
    }

    auto writeBack = [&] {
        for (int i = 0; i < count && i < callerArgs.size(); ++i)
            if (info.byRef[i]) callerArgs[i] = normalizeResult(storage[i]);
    };
    try {
        if (target.object) {
            QMetaObject::metacall(target.object, QMetaObject::InvokeMetaMethod, info.method.methodIndex(),
                                  argv.data());
        } else {
            const QMetaObject* owner = info.method.enclosingMetaObject();
            if (!owner->d.static_metacall) vbRaise(err::MemberNotSupported);
            owner->d.static_metacall(reinterpret_cast<QObject*>(target.gadget), QMetaObject::InvokeMetaMethod,
                                     info.method.relativeMethodIndex(), argv.data());
        }
    } catch (...) {
        writeBack();
        throw;
    }
    writeBack();
    return normalizeResult(result);
}

QVariant readProperty(const Target& target, const QMetaProperty& property) {
    if (!property.isReadable()) vbRaise(err::MemberNotSupported);
    return normalizeResult(target.object ? property.read(target.object) : property.readOnGadget(target.gadget));
}

// Calls a method, or reads a property named like that when no arguments are given.
QVariant call(const Target& target, const QString& member, QVariantList& args) {
    const MemberTable& table = tableFor(target.metaObject);
    const QString key = foldMemberName(member);

    const int n = int(args.size());
    int trailingMissing = 0;
    while (trailingMissing < n && IsMissing(args[n - 1 - trailingMissing])) ++trailingMissing;
    const int required = n - trailingMissing;

    auto methods = table.methods.constFind(key);
    if (methods != table.methods.constEnd()) {
        std::vector<Plan> plans;
        bool missingMisplaced = false;
        int order = 0;
        for (const MethodInfo& info : *methods) {
            ++order;
            const int p = int(info.types.size());
            Plan plan;
            plan.info = &info;
            plan.order = order;
            plan.sameCase = QLatin1String(info.method.name()) == member;
            if (p == n) {
                plan.kind = 0;
            } else if (p < n && p >= required) {
                plan.kind = 1;
            } else if (p > n) {
                bool allVariant = true;
                for (int i = n; i < p; ++i) allVariant = allVariant && info.types[i].id() == QMetaType::QVariant;
                if (!allVariant) {
                    missingMisplaced = true;  // a required argument was left out
                    continue;
                }
                plan.kind = 2;
            } else {
                continue;
            }
            plan.distance = std::abs(p - n);
            bool fits = true;  // a parameter type without a meta type fails its conversion with 13
            for (int i = 0; i < p && fits; ++i) {
                const QVariant arg = i < n ? args[i] : vbMissing();
                if (IsMissing(arg) && info.types[i].id() != QMetaType::QVariant) {
                    missingMisplaced = true;
                    fits = false;
                    break;
                }
                plan.args << arg;
                plan.score += fitScore(arg, info.types[i]);
            }
            if (fits) plans.push_back(std::move(plan));
        }
        // A member written with the call's own letter case comes first: names are matched
        // without regard to case, as VB does, but a class of ours may declare a member that a
        // Qt base class has in another case ("Update" beside QWidget's "update", "Setfocus"
        // beside "setFocus"), and the name the caller wrote is the member it means.
        std::stable_sort(plans.begin(), plans.end(), [](const Plan& a, const Plan& b) {
            if (a.sameCase != b.sameCase) return a.sameCase;
            if (a.kind != b.kind) return a.kind < b.kind;
            if (a.distance != b.distance) return a.distance < b.distance;
            if (a.score != b.score) return a.score > b.score;
            return a.order < b.order;
        });

        // The best fitting method whose arguments convert; the first conversion
        // error is reported when none does.
        std::optional<VbError> conversionError;
        for (const Plan& plan : plans) {
            std::vector<QVariant> storage;
            try {
                storage = convertArguments(plan);
            } catch (const VbError& e) {
                if (!conversionError) conversionError = e;
                continue;  // the next fitting method may take these arguments
            }
            return invoke(target, plan, storage, args);
        }
        if (conversionError) throw *conversionError;
        if (table.properties.contains(key) && required == 0)
            return readProperty(target, target.metaObject->property(table.properties.value(key)));
        vbRaise(missingMisplaced ? err::ArgumentNotOptional : err::WrongNumberOfArguments);
    }

    auto property = table.properties.constFind(key);
    if (property != table.properties.constEnd()) {
        if (required > 0) vbRaise(err::WrongNumberOfArguments);
        return readProperty(target, target.metaObject->property(*property));
    }
    vbRaise(err::MemberNotSupported);
}

Target objectTarget(QObject* object) {
    if (!object) vbRaise(err::ObjectVariableNotSet);
    return Target{object, nullptr, object->metaObject()};
}

// The target a Variant refers to; `holder` keeps a gadget's value alive.
Target variantTarget(const QVariant& value, QVariant& holder) {
    if (IsObject(value)) return objectTarget(toObject(value));
    if (value.isValid() && (value.metaType().flags() & QMetaType::IsGadget) && value.metaType().metaObject()) {
        holder = value;
        return Target{nullptr, holder.data(), value.metaType().metaObject()};
    }
    vbRaise(err::ObjectRequired);
}

QVariant getProperty(const Target& target, const QString& name) {
    const MemberTable& table = tableFor(target.metaObject);
    auto property = table.properties.constFind(foldMemberName(name));
    if (property != table.properties.constEnd()) return readProperty(target, target.metaObject->property(*property));
    QVariantList none;
    return call(target, name, none);
}

void setProperty(const Target& target, const QString& name, const QVariant& value) {
    const MemberTable& table = tableFor(target.metaObject);
    auto found = table.properties.constFind(foldMemberName(name));
    if (found == table.properties.constEnd()) vbRaise(err::MemberNotSupported);
    const QMetaProperty property = target.metaObject->property(*found);
    if (!property.isWritable()) vbRaise(err::MemberNotSupported);
    const QVariant converted =
        property.metaType().id() == QMetaType::QVariant ? value : vbCoerce(value, property.metaType());
    const bool written = target.object ? property.write(target.object, converted)
                                       : property.writeOnGadget(target.gadget, converted);
    if (!written) vbRaise(err::TypeMismatch);
}

}  // namespace

// ---- Public entry points ---------------------------------------------------------------

namespace {
// The object as a late-bound one, or null (a meta-object walk, no string compare).
LateBoundObject* lateBound(QObject* object) {
    if (object && object->metaObject()->inherits(&LateBoundObject::staticMetaObject))
        return static_cast<LateBoundObject*>(object);
    return nullptr;
}
LateBoundObject* lateBound(const QVariant& target) { return IsObject(target) ? lateBound(toObject(target)) : nullptr; }
}  // namespace

bool hasMember(const QObject* object, const QString& name) {
    if (!object) return false;
    if (object->metaObject()->inherits(&LateBoundObject::staticMetaObject)) return true;
    const MemberTable& table = tableFor(object->metaObject());
    const QString key = foldMemberName(name);
    return table.methods.contains(key) || table.properties.contains(key);
}

QVariant CallByName(QObject* object, const QString& member, QVariantList& args) {
    if (LateBoundObject* late = lateBound(object)) return late->lateCall(member, args);
    return call(objectTarget(object), member, args);
}

QVariant CallByName(QObject* object, const QString& member, const QVariantList& args) {
    QVariantList copy = args;
    return CallByName(object, member, copy);
}

QVariant CallByName(const QVariant& target, const QString& member, QVariantList& args) {
    if (LateBoundObject* late = lateBound(target)) return late->lateCall(member, args);
    QVariant holder;
    return call(variantTarget(target, holder), member, args);
}

QVariant CallByName(const QVariant& target, const QString& member, const QVariantList& args) {
    QVariantList copy = args;
    return CallByName(target, member, copy);
}

QVariant GetProperty(QObject* object, const QString& name) {
    if (LateBoundObject* late = lateBound(object)) return late->lateGet(name);
    return getProperty(objectTarget(object), name);
}

QVariant GetProperty(const QVariant& target, const QString& name) {
    if (LateBoundObject* late = lateBound(target)) return late->lateGet(name);
    QVariant holder;
    return getProperty(variantTarget(target, holder), name);
}

void SetProperty(QObject* object, const QString& name, const QVariant& value) {
    if (LateBoundObject* late = lateBound(object)) return late->lateSet(name, value);
    setProperty(objectTarget(object), name, value);
}

void SetProperty(const QVariant& target, const QString& name, const QVariant& value) {
    if (LateBoundObject* late = lateBound(target)) return late->lateSet(name, value);
    QVariant holder;
    setProperty(variantTarget(target, holder), name, value);
}

QVariant vbCoerce(const QVariant& value, QMetaType type) {
    if (!type.isValid()) vbRaise(err::TypeMismatch);
    const int id = type.id();
    if (id == QMetaType::QVariant) return value;
    if (IsMissing(value)) vbRaise(err::ArgumentNotOptional);

    if (type.flags() & QMetaType::PointerToQObject) {
        if (!IsObject(value)) vbRaise(err::TypeMismatch);
        QObject* object = toObject(value);
        void* typed = nullptr;
        if (object) {
            // qt_metacast gives the pointer as the target class sees it (adjusted
            // for multiple inheritance), or null when the object is not one.
            typed = object->qt_metacast(type.metaObject()->className());
            if (!typed) vbRaise(err::TypeMismatch);
        }
        return QVariant(type, &typed);
    }
    if (value.metaType() == type) return value;

    switch (id) {
    case QMetaType::Bool: return QVariant(CBool(value));
    case QMetaType::Short: return QVariant::fromValue(CInt(value));
    case QMetaType::Int: return QVariant(int(CLng(value)));
    case QMetaType::UShort: return wholeNumber<quint16>(value);
    case QMetaType::UInt: return wholeNumber<quint32>(value);
    case QMetaType::Long: return wholeNumber<long>(value);
    case QMetaType::ULong: return wholeNumber<unsigned long>(value);
    case QMetaType::LongLong: return wholeNumber<qint64>(value);
    case QMetaType::ULongLong: return wholeNumber<quint64>(value);
    case QMetaType::UChar: return wholeNumber<uchar>(value);
    case QMetaType::SChar: return wholeNumber<signed char>(value);
    case QMetaType::Double: return QVariant(CDbl(value));
    case QMetaType::Float: {
        const double d = CDbl(value);
        if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max())) vbRaise(err::Overflow);
        return QVariant(float(d));
    }
    case QMetaType::QString: return QVariant(CStr(value));
    case QMetaType::QStringList: return toList(value, true);
    case QMetaType::QVariantList: return toList(value, false);
    default: break;
    }
    if (type == QMetaType::fromType<VbArray>()) return vbArray(toArray(value));
    if (type == QMetaType::fromType<Collection>()) return vbCollection(toCollection(value));
    if (type.flags() & QMetaType::IsEnumeration) {
        const qint32 n = CLng(value);
        if (type.sizeOf() != int(sizeof(qint32))) vbRaise(err::TypeMismatch);
        return QVariant(type, &n);
    }
    if (IsEmpty(value) || IsNull(value) || IsObject(value) || IsArray(value)) vbRaise(err::TypeMismatch);
    QVariant converted = value;
    if (!converted.canConvert(type) || !converted.convert(type)) vbRaise(err::TypeMismatch);
    return converted;
}

}  // namespace zyl
