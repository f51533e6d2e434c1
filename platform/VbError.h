#pragma once
// The one error type of the program: a number (32-bit, as VB's Err.Number),
// a description and a source. A public procedure that traps its errors does so
// with a try/catch at its boundary.

#include <QString>
#include <QByteArray>
#include <exception>

namespace zyl {

namespace err {
// Errors the program raises itself ("shown alone" in the critical-error box).
inline constexpr qint32 UserError = qint32(0x800403E8u);
// Communication wrapper.
inline constexpr qint32 CommUnableToCreate = qint32(0x80040001u);
inline constexpr qint32 CommNotInitialized = qint32(0x8004000Au);
// Printing component.
inline constexpr qint32 PrintError = qint32(0x800401F4u);
// Raw clipboard.
inline constexpr qint32 ClipboardNotOpen = qint32(0x80040622u);
inline constexpr qint32 ClipboardCannotOpen = qint32(0x80040623u);
// File system: access denied.
inline constexpr qint32 AccessDenied = qint32(0x80070005u);
// VB run-time errors.
inline constexpr qint32 InvalidProcedureCall = 5;
inline constexpr qint32 Overflow = 6;
inline constexpr qint32 OutOfMemory = 7;
inline constexpr qint32 SubscriptOutOfRange = 9;
inline constexpr qint32 TypeMismatch = 13;
inline constexpr qint32 FileNotFound = 53;
inline constexpr qint32 PermissionDenied = 70;
inline constexpr qint32 PathNotFound = 76;
inline constexpr qint32 ObjectVariableNotSet = 91;
inline constexpr qint32 InvalidPatternString = 93;
inline constexpr qint32 InvalidUseOfNull = 94;
inline constexpr qint32 ObjectRequired = 424;
inline constexpr qint32 CannotCreateObject = 429;
inline constexpr qint32 MemberNotSupported = 438;
inline constexpr qint32 ArgumentNotOptional = 449;
inline constexpr qint32 WrongNumberOfArguments = 450;
inline constexpr qint32 DuplicateKey = 457;
inline constexpr qint32 InvalidPicture = 481;
// ADO: item not found in the collection.
inline constexpr qint32 RecordsetItemNotFound = 3265;
// Command bars: a row names a tool the control cannot apply.
inline constexpr qint32 ToolNotFound = 40002;
inline constexpr qint32 ToolInvalidValue = 40006;
}  // namespace err

class VbError : public std::exception {
public:
    VbError(qint32 number, QString description, QString source = {});

    qint32 number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }
    void setSource(const QString& source) { m_source = source; refreshWhat(); }

    const char* what() const noexcept override { return m_what.constData(); }

private:
    void refreshWhat();
    qint32 m_number;
    QString m_description;
    QString m_source;
    QByteArray m_what;
};

// The VB run-time's own description of one of its error numbers ("Overflow").
QString vbErrorDescription(qint32 number);

// Raises a VbError. With an empty description the VB run-time text is used.
[[noreturn]] void vbRaise(qint32 number, const QString& description = {}, const QString& source = {});

// The error of the exception being handled, as a VbError (for use inside catch(...)).
// A std::exception becomes error 5 with its text; anything else error 5 "Unknown error".
VbError currentError();

// Re-raises `inner` with the same number and the description
// "error in " + place + " :" + inner's description, e.g. place "clsUtils:getKeysXml".
[[noreturn]] void reraiseLabelled(const QString& place, const VbError& inner);

}  // namespace zyl
