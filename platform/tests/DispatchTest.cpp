/*
 * Checks calling members and reading or writing properties of a QObject by name, through the
 * meta-object data that moc generates for the small classes below. A test hands over a name and a
 * list of Variants; the dispatcher has to pick the member, convert the arguments to its parameter
 * types, run it, and bring back the result and any by-reference changes. Failures are compared by
 * the error number that raisedError catches. In the tables with an error column, 0 there means
 * that the call must succeed and its result is compared instead.
 */
#include "Collection.h"
#include "Dispatch.h"
#include "Variant.h"
#include "TestSupport.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <functional>

using zyl::CallByName;
using zyl::vbMissing;
using zyltest::raisedError;

namespace {

// A component with the kinds of members that are called by name.
class Probe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(int Rows READ rows WRITE setRows)
    Q_PROPERTY(bool Dirty READ dirty)
    Q_PROPERTY(QVariant Tag READ tag WRITE setTag)
public:
    QString caption() const { return m_caption; }
    void setCaption(const QString& c) { m_caption = c; }
    int rows() const { return m_rows; }
    void setRows(int r) {
        // Raised before the assignment, so a refused value leaves the old row count in place.
        if (r < 0) zyl::vbRaise(zyl::err::InvalidProcedureCall, QStringLiteral("negative rows"), QStringLiteral("Probe"));
        m_rows = r;
    }
    bool dirty() const { return true; }
    QVariant tag() const { return m_tag; }
    void setTag(const QVariant& t) { m_tag = t; }

    Q_INVOKABLE QString Echo(const QString& s) const { return s; }
    // moc lists this member twice, as Sum(int,int) and as Sum(int), which is how a call by name
    // can reach the C++ default.
    Q_INVOKABLE int Sum(int a, int b = 10) const { return a + b; }
    Q_INVOKABLE QString Describe() const { return QStringLiteral("none"); }
    Q_INVOKABLE QString Describe(int n) const { return QStringLiteral("number %1").arg(n); }
    Q_INVOKABLE QString Describe(const QString& s) const { return QStringLiteral("text ") + s; }
    // The second parameter is a QVariant so that an omitted argument can arrive as a Missing value
    // and be told apart from text; the first has no such way out and is required.
    Q_INVOKABLE QString Optional(const QString& a, const QVariant& b) const {
        return a + QLatin1Char(':') + (zyl::IsMissing(b) ? QStringLiteral("missing") : zyl::vbText(b));
    }
    // Every parameter is a non-const reference and is changed relative to what came in, except the
    // first, which is replaced. The caller can thus see both that the incoming value arrived and
    // that the outgoing one was copied back.
    Q_INVOKABLE void Fill(QVariant& any, QString& text, int& number, bool& flag, zyl::Collection& objects) const {
        any = 42;
        text += QLatin1Char('!');
        number += 1;
        flag = !flag;
        objects.Add(QStringLiteral("filled"));
    }
    // The assignment comes before the raise, so the test can tell whether by-reference changes
    // survive an error.
    Q_INVOKABLE void FailAfterSetting(int& n) const {
        n = 7;
        zyl::vbRaise(zyl::err::UserError, QStringLiteral("failed late"), QStringLiteral("Probe:FailAfterSetting"));
    }
    Q_INVOKABLE void Fail() const {
        zyl::vbRaise(zyl::err::UserError, QStringLiteral("error in Probe:Fail :boom"), QStringLiteral("zylProbe"));
    }
    Q_INVOKABLE bool Flag(bool b) const { return b; }
    // The 16-bit parameter gives the overflow case its limit: 32767 is the largest value that
    // fits.
    Q_INVOKABLE int Small(qint16 n) const { return n; }
    Q_INVOKABLE double Half(double d) const { return d / 2; }
    Q_INVOKABLE QString Joined(const QStringList& items) const { return items.join(QLatin1Char(',')); }
    Q_INVOKABLE int Upper(const zyl::VbArray& a) const { return a.ubound(); }
    // Takes any QObject, while Peer below accepts a Probe only; the pair separates "not an object"
    // from "an object of the wrong class".
    Q_INVOKABLE QString Kind(QObject* o) const { return o ? o->metaObject()->className() : QStringLiteral("nothing"); }
    Q_INVOKABLE QString Peer(Probe* p) const { return p ? p->caption() : QStringLiteral("nothing"); }
    Q_INVOKABLE Probe* Self() { return this; }

public slots:
    void Reset() { m_rows = 0; }

signals:
    void Changed();

private:
    // Q_INVOKABLE puts this member into the meta-object even though it is private, so the lookup
    // has to check access and not just the name.
    Q_INVOKABLE void Hidden() {}
    QString m_caption = QStringLiteral("first");
    int m_rows = 3;
    QVariant m_tag;
};

// Redeclares a member: the subclass's declaration is the one called.
class DerivedProbe : public Probe {
    Q_OBJECT
public:
    // Not virtual: both declarations of Echo stay in the meta-object chain, and the lookup must
    // prefer the one of the most derived class.
    Q_INVOKABLE QString Echo(const QString& s) const { return QStringLiteral("derived ") + s; }
};

// A widget of ours whose commands a Qt base class has in another letter case (QWidget's
// "update" and "setFocus"), and two members of its own that differ only in case.
class SameCaseWidget : public QWidget {
    Q_OBJECT
public:
    // With both arguments defaulted, moc lists forms with two, one and no arguments, so a bare
    // call competes with QWidget's own update(). Each call adds one entry, even an empty one,
    // which makes calls countable.
    Q_INVOKABLE void Update(const QVariant& keys = QVariant(), const QVariant& values = QVariant()) {
        updates << zyl::vbText(keys) + zyl::vbText(values);
    }
    Q_INVOKABLE void Setfocus() { ++focusCalls; }
    // The order of these two declarations matters: a call spelled "ECHO" matches neither exactly
    // and is expected to take the first one.
    Q_INVOKABLE QString echo(const QString& s) const { return QStringLiteral("lower ") + s; }
    Q_INVOKABLE QString Echo(const QString& s) const { return QStringLiteral("upper ") + s; }
    QStringList updates;
    int focusCalls = 0;
};

}  // namespace

// A name written as a member declares it picks that member ahead of one that differs only in
// case: the action "Update" of a command-bar file once repainted the workspace (QWidget's
// "update()", an exact count, beat the command with its optional arguments).
TEST(DispatchTest, TheMemberWrittenInTheCallsOwnCaseComesFirst) {
    SameCaseWidget w;
    CallByName(&w, QStringLiteral("Update"));
    CallByName(&w, QStringLiteral("Update"), {QStringLiteral("k"), QStringLiteral("v")});
    // The bare call left an empty text, since both defaults are Empty; the second joined its keys
    // and values to "kv".
    EXPECT_EQ(w.updates, QStringList({QString(), QStringLiteral("kv")}));
    CallByName(&w, QStringLiteral("update"));  // QWidget's repaint, as written
    // Still two entries: the lower-case spelling did not reach the command.
    EXPECT_EQ(w.updates.size(), 2);
    CallByName(&w, QStringLiteral("Setfocus"));
    EXPECT_EQ(w.focusCalls, 1);
    EXPECT_EQ(CallByName(&w, QStringLiteral("Echo"), {QStringLiteral("x")}).toString(), "upper x");
    EXPECT_EQ(CallByName(&w, QStringLiteral("echo"), {QStringLiteral("x")}).toString(), "lower x");
    EXPECT_EQ(CallByName(&w, QStringLiteral("ECHO"), {QStringLiteral("x")}).toString(), "lower x")
        << "neither written so: declaration order, as before";
}

TEST(DispatchTest, NamesMatchWithoutRegardToCase) {
    Probe p;
    for (const char* name : {"Echo", "echo", "ECHO", "eCHo"})
        EXPECT_EQ(CallByName(&p, QString::fromLatin1(name), {QStringLiteral("hi")}).toString(), "hi") << name;
    EXPECT_EQ(zyl::GetProperty(&p, QStringLiteral("CAPTION")).toString(), "first");
    CallByName(&p, QStringLiteral("reset"));  // a public slot
    // The count starts at 3, so 0 proves that the slot ran.
    EXPECT_EQ(p.rows(), 0);

    DerivedProbe d;
    EXPECT_EQ(CallByName(&d, QStringLiteral("echo"), {QStringLiteral("x")}).toString(), "derived x");
    EXPECT_EQ(CallByName(&d, QStringLiteral("sum"), {1, 2}).toInt(), 3);  // inherited
}

TEST(DispatchTest, OverloadsByCountThenByArgumentType) {
    Probe p;
    EXPECT_EQ(CallByName(&p, QStringLiteral("describe")).toString(), "none");
    EXPECT_EQ(CallByName(&p, QStringLiteral("describe"), {5}).toString(), "number 5");
    EXPECT_EQ(CallByName(&p, QStringLiteral("describe"), {QStringLiteral("x")}).toString(), "text x");
    // A Boolean goes to the numeric overload and not to the text one, and True converts to -1 as
    // in VB.
    EXPECT_EQ(CallByName(&p, QStringLiteral("describe"), {true}).toString(), "number -1");
    // The name exists but no overload takes two arguments, which is a different error from an
    // unknown member.
    EXPECT_EQ(raisedError([&] { CallByName(&p, QStringLiteral("describe"), {1, 2}); }).number(),
              zyl::err::WrongNumberOfArguments);
}

TEST(DispatchTest, OmittedOptionalArguments) {
    Probe p;
    // A Missing at the end is dropped before arguments are counted, so {1, 2, Missing} gives 3 and
    // not a wrong-count error. A Missing ahead of a given argument cannot be dropped and raises
    // ArgumentNotOptional unless the parameter can hold it. Too few arguments give that same
    // error, too many give WrongNumberOfArguments.
    const struct {
        const char* member;
        QVariantList args;
        QVariant result;
        qint32 error;
    } cases[] = {
        {"Sum", {1}, 11, 0},                             // moc's overload for the default argument
        {"Sum", {1, vbMissing()}, 11, 0},                // a trailing Missing is left out
        {"Sum", {1, 2}, 3, 0},
        {"Sum", {vbMissing(), 2}, {}, zyl::err::ArgumentNotOptional},
        {"Sum", {}, {}, zyl::err::ArgumentNotOptional},
        {"Sum", {1, 2, 3}, {}, zyl::err::WrongNumberOfArguments},
        {"Sum", {1, 2, vbMissing()}, 3, 0},
        {"Optional", {QStringLiteral("a")}, QStringLiteral("a:missing"), 0},  // a QVariant receives Missing
        {"Optional", {QStringLiteral("a"), vbMissing()}, QStringLiteral("a:missing"), 0},
        {"Optional", {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("a:b"), 0},
        {"Optional", {vbMissing(), QStringLiteral("b")}, {}, zyl::err::ArgumentNotOptional},
    };
    for (const auto& tc : cases) {
        // The table row is const; the copy gives the call a list that it can write to.
        QVariantList args = tc.args;
        if (tc.error) {
            EXPECT_EQ(raisedError([&] { CallByName(&p, QString::fromLatin1(tc.member), args); }).number(), tc.error)
                << tc.member << " with " << tc.args.size() << " arguments";
        } else {
            EXPECT_EQ(CallByName(&p, QString::fromLatin1(tc.member), args), tc.result)
                << tc.member << " with " << tc.args.size() << " arguments";
        }
    }
}

TEST(DispatchTest, ByReferenceArgumentsAreWrittenBack) {
    Probe p;
    zyl::Collection mine;
    // One argument for each parameter of Fill, already of a fitting type except the first, which
    // is Empty and takes whatever the member assigns.
    QVariantList args{QVariant(), QStringLiteral("x"), 1, false, zyl::vbCollection(mine)};
    // A member that returns void yields Empty.
    EXPECT_TRUE(zyl::IsEmpty(CallByName(&p, QStringLiteral("fill"), args)));
    EXPECT_EQ(args[0], QVariant(42));
    EXPECT_EQ(args[1], QVariant(QStringLiteral("x!")));
    EXPECT_EQ(args[2], QVariant(2));
    EXPECT_EQ(args[3], QVariant(true));
    EXPECT_EQ(mine.Count(), 1);  // the caller's own collection was filled

    // An argument converted on the way in comes back in the parameter's type;
    // a collection left as Nothing comes back as a new one.
    QVariantList converted{QVariant(), 5, QStringLiteral("41"), 0, zyl::vbNothing()};
    CallByName(&p, QStringLiteral("Fill"), converted);
    EXPECT_EQ(converted[1], QVariant(QStringLiteral("5!")));
    EXPECT_EQ(converted[2], QVariant(42));
    EXPECT_EQ(converted[3], QVariant(true));
    ASSERT_TRUE(zyl::IsCollection(converted[4]));
    // Collection items are counted from 1.
    EXPECT_EQ(zyl::toCollection(converted[4]).item(1).toString(), "filled");

    // Arguments by value are left alone.
    QVariantList byValue{QStringLiteral("keep")};
    CallByName(&p, QStringLiteral("Echo"), byValue);
    EXPECT_EQ(byValue[0], QVariant(QStringLiteral("keep")));

    // A change made before the member raised is the caller's, as with COM.
    QVariantList failing{1};
    // The member replaces the 1 with 7 and then raises, so the write-back has to happen on the
    // error path too.
    EXPECT_EQ(raisedError([&] { CallByName(&p, QStringLiteral("FailAfterSetting"), failing); }).number(),
              zyl::err::UserError);
    EXPECT_EQ(failing[0], QVariant(7));
}

TEST(DispatchTest, ArgumentsConvertWithVbRules) {
    Probe p;
    Probe other;
    other.setCaption(QStringLiteral("other"));
    QObject plain;
    zyl::VbArray names = zyl::VbArray::fromStrings({QStringLiteral("a"), QStringLiteral("b")});
    // Empty and Null differ throughout: Empty turns into 0 or an empty text, Null raises
    // InvalidUseOfNull for both. In the first row " 2 " gives 2 and 3.5 gives 4, hence 6. The
    // arrays are zero-based: two names have the upper bound 1, an empty array has -1. Nothing is
    // accepted for an object parameter and arrives as a null pointer, but an object of another
    // class is a type mismatch.
    const struct {
        const char* member;
        QVariantList args;
        QVariant result;
        qint32 error;
    } cases[] = {
        {"Sum", {QStringLiteral(" 2 "), 3.5}, 6, 0},  // text to whole number; 3.5 rounds to even
        {"Sum", {QStringLiteral("abc"), 1}, {}, zyl::err::TypeMismatch},
        {"Sum", {zyl::vbNull(), 1}, {}, zyl::err::InvalidUseOfNull},
        {"Sum", {QVariant(), 1}, 1, 0},  // Empty is 0
        {"Flag", {QStringLiteral("TRUE")}, true, 0},
        {"Flag", {2}, true, 0},
        {"Flag", {QStringLiteral("maybe")}, {}, zyl::err::TypeMismatch},
        {"Small", {40000}, {}, zyl::err::Overflow},
        {"Small", {QStringLiteral("-7")}, -7, 0},
        {"Half", {QStringLiteral("3")}, 1.5, 0},
        {"Echo", {12}, QStringLiteral("12"), 0},
        {"Echo", {true}, QStringLiteral("True"), 0},
        {"Echo", {QVariant()}, QString(), 0},
        {"Echo", {zyl::vbNull()}, {}, zyl::err::InvalidUseOfNull},
        {"Echo", {zyl::vbObject(&other)}, {}, zyl::err::TypeMismatch},
        {"Joined", {zyl::vbArray(names)}, QStringLiteral("a,b"), 0},
        {"Joined", {QStringLiteral("a")}, {}, zyl::err::TypeMismatch},
        {"Upper", {zyl::vbArray(names)}, 1, 0},
        {"Upper", {zyl::vbArray(zyl::VbArray())}, -1, 0},
        {"Upper", {1}, {}, zyl::err::TypeMismatch},
        {"Kind", {zyl::vbObject(&plain)}, QStringLiteral("QObject"), 0},
        {"Kind", {zyl::vbNothing()}, QStringLiteral("nothing"), 0},
        {"Kind", {QStringLiteral("text")}, {}, zyl::err::TypeMismatch},
        {"Peer", {zyl::vbObject(&other)}, QStringLiteral("other"), 0},
        {"Peer", {zyl::vbObject(&plain)}, {}, zyl::err::TypeMismatch},  // not a Probe
        {"Peer", {zyl::vbNothing()}, QStringLiteral("nothing"), 0},
    };
    for (const auto& tc : cases) {
        // The subtraction gives the row's index because tc is a reference into the array; with a
        // copy it would be meaningless.
        const QString what = QString::fromLatin1(tc.member) + QStringLiteral(" case ") + QString::number(&tc - cases);
        if (tc.error) {
            EXPECT_EQ(raisedError([&] { CallByName(&p, QString::fromLatin1(tc.member), tc.args); }).number(), tc.error)
                << what.toStdString();
        } else {
            EXPECT_EQ(CallByName(&p, QString::fromLatin1(tc.member), tc.args), tc.result) << what.toStdString();
        }
    }
}

TEST(DispatchTest, ObjectResultsComeBackAsObjects) {
    Probe p;
    const QVariant self = CallByName(&p, QStringLiteral("self"));
    EXPECT_TRUE(zyl::IsObject(self));
    // Identity is checked, not equality of content: the Variant must refer to the very object that
    // was called.
    EXPECT_EQ(zyl::toObject(self), &p);
    // ... and can be called through the Variant.
    EXPECT_EQ(CallByName(self, QStringLiteral("echo"), {QStringLiteral("again")}).toString(), "again");
}

TEST(DispatchTest, UnknownMembersAndMissingObjects) {
    Probe p;
    // Three kinds of failure are kept apart. A name that is unknown or excluded gives
    // MemberNotSupported, and so does writing a property that has no setter. A null pointer or
    // Nothing gives ObjectVariableNotSet. A value that is no object at all, Empty included, gives
    // ObjectRequired.
    const struct {
        const char* what;
        // The actions capture the probe by reference and run in the loop below, while it is still
        // alive.
        std::function<void()> action;
        qint32 number;
    } cases[] = {
        {"unknown method", [&] { CallByName(&p, QStringLiteral("NoSuchMember")); }, zyl::err::MemberNotSupported},
        {"a signal", [&] { CallByName(&p, QStringLiteral("Changed")); }, zyl::err::MemberNotSupported},
        {"a private member", [&] { CallByName(&p, QStringLiteral("Hidden")); }, zyl::err::MemberNotSupported},
        {"QObject's own", [&] { CallByName(&p, QStringLiteral("deleteLater")); }, zyl::err::MemberNotSupported},
        {"QObject's property", [&] { zyl::GetProperty(&p, QStringLiteral("objectName")); }, zyl::err::MemberNotSupported},
        {"unknown property get", [&] { zyl::GetProperty(&p, QStringLiteral("Nope")); }, zyl::err::MemberNotSupported},
        {"unknown property set", [&] { zyl::SetProperty(&p, QStringLiteral("mNewSpace"), false); }, zyl::err::MemberNotSupported},
        {"read-only property set", [&] { zyl::SetProperty(&p, QStringLiteral("dirty"), false); }, zyl::err::MemberNotSupported},
        {"null object", [&] { CallByName(static_cast<QObject*>(nullptr), QStringLiteral("Echo")); }, zyl::err::ObjectVariableNotSet},
        {"Nothing", [&] { CallByName(zyl::vbNothing(), QStringLiteral("Echo")); }, zyl::err::ObjectVariableNotSet},
        {"a plain value", [&] { CallByName(QVariant(3), QStringLiteral("Echo")); }, zyl::err::ObjectRequired},
        {"Empty", [&] { zyl::GetProperty(QVariant(), QStringLiteral("Caption")); }, zyl::err::ObjectRequired},
    };
    for (const auto& tc : cases) EXPECT_EQ(raisedError(tc.action).number(), tc.number) << tc.what;
}

// hasMember answers as a call by name would find the member: the same names, the same
// exclusions, without regard to case.
TEST(DispatchTest, HasMemberFindsWhatACallWouldFind) {
    Probe p;
    DerivedProbe d;
    // Properties and slots count as members, and inherited ones are found through the derived
    // probe. A null object answers false here, where a call on it would raise.
    const struct {
        const QObject* object;
        const char* name;
        bool found;
    } cases[] = {
        {&p, "Echo", true},        {&p, "ECHO", true},     {&p, "caption", true},  {&p, "Reset", true},
        {&d, "Sum", true},         {&d, "Echo", true},     {&p, "Changed", false}, {&p, "Hidden", false},
        {&p, "deleteLater", false}, {&p, "objectName", false}, {&p, "Nope", false}, {nullptr, "Echo", false},
    };
    for (const auto& c : cases) EXPECT_EQ(zyl::hasMember(c.object, QString::fromLatin1(c.name)), c.found) << c.name;
}

TEST(DispatchTest, PropertiesByName) {
    Probe p;
    zyl::SetProperty(&p, QStringLiteral("caption"), QStringLiteral("second"));
    EXPECT_EQ(p.caption(), "second");
    EXPECT_EQ(CallByName(&p, QStringLiteral("Caption")).toString(), "second");  // a property called without arguments
    // The text is converted to the property's own type before the setter sees it, so "12" arrives
    // as the number 12.
    zyl::SetProperty(&p, QStringLiteral("ROWS"), QStringLiteral("12"));
    EXPECT_EQ(p.rows(), 12);
    EXPECT_EQ(zyl::GetProperty(&p, QStringLiteral("rows")), QVariant(12));
    EXPECT_EQ(zyl::GetProperty(&p, QStringLiteral("describe")).toString(), "none");  // a method without arguments

    // Tag is declared as a QVariant, so Null and object references pass through without
    // conversion; the same Null would be refused by a text parameter.
    zyl::SetProperty(&p, QStringLiteral("tag"), zyl::vbNull());
    EXPECT_TRUE(zyl::IsNull(zyl::GetProperty(&p, QStringLiteral("Tag"))));
    zyl::SetProperty(&p, QStringLiteral("tag"), zyl::vbObject(&p));
    EXPECT_EQ(zyl::toObject(zyl::GetProperty(&p, QStringLiteral("Tag"))), &p);

    // Conversion fails before setRows is entered, which is why the count is still 12 afterwards.
    EXPECT_EQ(raisedError([&] { zyl::SetProperty(&p, QStringLiteral("rows"), QStringLiteral("abc")); }).number(),
              zyl::err::TypeMismatch);
    EXPECT_EQ(p.rows(), 12);
    // A property may be called like a method, but only without arguments.
    EXPECT_EQ(raisedError([&] { CallByName(&p, QStringLiteral("caption"), {1}); }).number(),
              zyl::err::WrongNumberOfArguments);
}

TEST(DispatchTest, ErrorRaisedInsideTheMemberArrivesUnchanged) {
    Probe p;
    // Number, description and source are all compared, since a dispatcher that wrapped the error
    // or put its own name in the source would still pass a check of the number alone.
    const zyl::VbError e = raisedError([&] { CallByName(&p, QStringLiteral("fail")); });
    EXPECT_EQ(e.number(), zyl::err::UserError);
    EXPECT_EQ(e.description(), "error in Probe:Fail :boom");
    EXPECT_EQ(e.source(), "zylProbe");

    // -1 converts to an int without trouble, so this error can only come from the setter's own
    // test.
    const zyl::VbError fromSetter = raisedError([&] { zyl::SetProperty(&p, QStringLiteral("Rows"), -1); });
    EXPECT_EQ(fromSetter.number(), zyl::err::InvalidProcedureCall);
    EXPECT_EQ(fromSetter.description(), "negative rows");
    EXPECT_EQ(fromSetter.source(), "Probe");
}

TEST(DispatchTest, CoerceWholeNumbersOfOtherWidths) {
    // Halves round to the even neighbour: 2.5 becomes 2, just as 3.5 became 4 above.
    EXPECT_EQ(zyl::vbCoerce(QStringLiteral("2.5"), QMetaType::fromType<qint64>()), QVariant::fromValue(qint64(2)));
    EXPECT_EQ(zyl::vbCoerce(255, QMetaType::fromType<uchar>()), QVariant::fromValue(uchar(255)));
    // An unsigned byte ends at 255, which the line above still accepts; 300 must raise and not
    // wrap round to 44.
    EXPECT_EQ(raisedError([] { zyl::vbCoerce(300, QMetaType::fromType<uchar>()); }).number(), zyl::err::Overflow);
    // A negative number has no unsigned form and must raise instead of turning into a huge value.
    EXPECT_EQ(raisedError([] { zyl::vbCoerce(-1, QMetaType::fromType<uint>()); }).number(), zyl::err::Overflow);
    // A Missing has no text form: it raises as an omitted required argument would, unlike Empty,
    // which becomes an empty text.
    EXPECT_EQ(raisedError([] { zyl::vbCoerce(vbMissing(), QMetaType::fromType<QString>()); }).number(),
              zyl::err::ArgumentNotOptional);
}

#include "DispatchTest.moc"

