/*
 * Carries a failure from where it is raised to where it is trapped, as a number, a text and a
 * source. vbRaise throws with the looked-up text when the caller gives none, currentError turns
 * the exception in flight into a VbError, and reraiseLabelled throws it on with a place put in
 * front. Both the lookup and the list of texts read kErrorTable and kOtherError, so an entry added
 * to the table reaches both.
 */
#include "VbError.h"
#include "VbErrorTable.h"

#include <new>

namespace zyl {

VbError::VbError(qint32 number, QString description, QString source)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source)) {
    refreshWhat();
}

// Rebuilds the text behind what(), which returns a pointer into m_what and so must find it ready.
// Number 6, "Overflow" and source "Grid" give "Overflow (6) in Grid"; an empty source adds
// nothing.
void VbError::refreshWhat() {
    m_what = QStringLiteral("%1 (%2)%3")
                 .arg(m_description)
                 .arg(m_number)
                 .arg(m_source.isEmpty() ? QString() : QStringLiteral(" in ") + m_source)
                 .toUtf8();
}

namespace {

// The run time's table of error texts: the number and the text of each error it names; any
// other number reads as the last text.
struct TableEntry {
    qint32 number;
    const char* text;
};
const TableEntry kErrorTable[] = {
    {err::InvalidProcedureCall, "Invalid procedure call or argument"},
    {err::Overflow, "Overflow"},
    {err::OutOfMemory, "Out of memory"},
    {err::SubscriptOutOfRange, "Subscript out of range"},
    {err::TypeMismatch, "Type mismatch"},
    {err::FileNotFound, "File not found"},
    {err::PermissionDenied, "Permission denied"},
    {err::PathNotFound, "Path not found"},
    {err::ObjectVariableNotSet, "Object variable or With block variable not set"},
    {err::InvalidPatternString, "Invalid pattern string"},
    {err::InvalidUseOfNull, "Invalid use of Null"},
    {err::ObjectRequired, "Object required"},
    {err::CannotCreateObject, "ActiveX component can't create object"},
    {err::MemberNotSupported, "Object doesn't support this property or method"},
    {err::ArgumentNotOptional, "Argument not optional"},
    {err::WrongNumberOfArguments, "Wrong number of arguments or invalid property assignment"},
    {err::DuplicateKey, "This key is already associated with an element of this collection"},
    {err::RecordsetItemNotFound, "Item cannot be found in the collection corresponding to the requested name or ordinal."},
};
const char* const kOtherError = "Application-defined or object-defined error";

}  // namespace

QString vbErrorDescription(qint32 number) {
    for (const TableEntry& entry : kErrorTable)
        if (entry.number == number) return QString::fromLatin1(entry.text);
    return QString::fromLatin1(kOtherError);
}

QStringList vbErrorTableTexts() {
    QStringList texts;
    for (const TableEntry& entry : kErrorTable) texts << QString::fromLatin1(entry.text);
    texts << QString::fromLatin1(kOtherError);
    return texts;
}

void vbRaise(qint32 number, const QString& description, const QString& source) {
    throw VbError(number, description.isEmpty() ? vbErrorDescription(number) : description, source);
}

// Rethrows the current exception to sort it by type, so it must run while a handler is active;
// elsewhere a bare throw ends the program. The std::exception clause has to come after VbError and
// bad_alloc, since both derive from it.
VbError currentError() {
    try {
        throw;
    } catch (const VbError& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return VbError(err::OutOfMemory, vbErrorDescription(err::OutOfMemory));
    } catch (const std::exception& e) {
        return VbError(err::InvalidProcedureCall, QString::fromUtf8(e.what()));
    } catch (...) {
        return VbError(err::InvalidProcedureCall, QStringLiteral("Unknown error"));
    }
}

// Labels pile up on the way out: "Overflow" passed through place B and then A reads "error in A
// :error in B :Overflow".
void reraiseLabelled(const QString& place, const VbError& inner) {
    throw VbError(inner.number(), QStringLiteral("error in ") + place + QStringLiteral(" :") + inner.description(),
                  inner.source());
}

}  // namespace zyl
