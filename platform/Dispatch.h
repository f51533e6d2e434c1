#pragma once
// Late-bound calls: members of a component called by a name that comes from data,
// as VB's late binding and CallByName do, over the Qt meta-object.
//
// Members reachable by name: the public Q_INVOKABLE methods and public slots
// (signals are events, never called), and the Q_PROPERTYs, of the object's class
// and its bases up to (not including) QObject itself. Names are matched without
// regard to case. A method redeclared in a subclass is called as the subclass
// declares it.
//
// Choosing the method: among the methods of that name, one whose parameter count
// equals the number of arguments; else one that takes fewer parameters when the
// arguments beyond them are all vbMissing() (moc's overload for default
// arguments: `void Foo(int a, int b = 2)` answers both 1 and 2 arguments); else one
// whose extra parameters are all QVariant, which then receive vbMissing(). Among
// methods of the same count the one whose parameter types fit the arguments best.
// vbMissing() reaching a parameter that is not a QVariant, or too few arguments,
// raise 449 ("Argument not optional"); too many arguments raise 450.
//
// Arguments are converted to the parameter types with VB's rules (vbCoerce):
// a mismatch raises 13 (or 6 for an overflow, 94 for Null where a value is
// needed). A parameter declared as a non-const reference (`QVariant&`,
// `QString&`, `int&`, `bool&`, `zyl::Collection&`, ...) is by reference: its value
// after the call is written back into the caller's `args` (also when the member
// raises an error, as COM's by-reference arguments are the caller's own
// variables). A by-reference `zyl::Collection&` handed Empty or Nothing receives a
// new collection.
//
// Results: a void method gives Empty; object pointers come back as QObject*
// Variants (vbObject). A property name called without arguments gives its value.
// An unknown member raises 438; a null object 91; a Variant that holds no object
// 424. An error raised by the member reaches the caller unchanged.
//
// A Variant target may hold an object (QObject*) or a value type declared with
// Q_GADGET such as zyl::Collection; a gadget is called on a copy of the Variant's
// value (a Collection's copies share its items, so changes are seen).
//
// An object derived from LateBoundObject answers calls by name itself: CallByName,
// GetProperty and SetProperty hand it the member's name and the arguments unchanged
// (a proxy of an object that another program serves, platform/remote).

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

namespace zyl {

// An object whose members are not its meta-object's: calls by name go to these three
// functions, with the caller's argument list (by-reference arguments written back into it).
class LateBoundObject : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QVariant lateCall(const QString& member, QVariantList& args) = 0;
    virtual QVariant lateGet(const QString& name) = 0;
    virtual void lateSet(const QString& name, const QVariant& value) = 0;
};

QVariant CallByName(QObject* object, const QString& member, QVariantList& args);
QVariant CallByName(QObject* object, const QString& member, const QVariantList& args = {});
QVariant CallByName(const QVariant& target, const QString& member, QVariantList& args);
QVariant CallByName(const QVariant& target, const QString& member, const QVariantList& args = {});

// Property get by name; a method without (required) arguments of that name
// answers too. 438 when neither exists.
QVariant GetProperty(QObject* object, const QString& name);
QVariant GetProperty(const QVariant& target, const QString& name);

// Property let/set by name; the value is converted to the property's type with
// VB's rules. 438 when there is no such property or it cannot be written.
void SetProperty(QObject* object, const QString& name, const QVariant& value);
void SetProperty(const QVariant& target, const QString& name, const QVariant& value);

// Whether a call by name of that member would find it on the object: a method or slot
// reachable by name, or a property (without regard to case). For names that come from data
// (a command of a command-bar file, an action of a table), checked when the data is read.
// An object derived from LateBoundObject answers True (its far side decides); a null object
// False.
bool hasMember(const QObject* object, const QString& name);

// A value converted to `type` with VB's rules, as arguments are converted:
// QVariant (unchanged), bool (CBool), qint16 (CInt), int (CLng), other whole
// numbers (rounded half to even, 6 outside the range), double/float (CDbl),
// QString (CStr), QStringList/QVariantList (from a one-dimensional VbArray or a
// list), VbArray, Collection, pointers to QObject classes (an object of that class
// or Nothing), enumerations (as int), anything else by Qt's own conversion.
// 13 when the value does not convert; 449 for vbMissing().
QVariant vbCoerce(const QVariant& value, QMetaType type);

}  // namespace zyl
