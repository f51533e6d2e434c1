#include "VbError.h"

#include <new>

namespace zyl {

VbError::VbError(qint32 number, QString description, QString source)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source)) {
    refreshWhat();
}

void VbError::refreshWhat() {
    m_what = QStringLiteral("%1 (%2)%3")
                 .arg(m_description)
                 .arg(m_number)
                 .arg(m_source.isEmpty() ? QString() : QStringLiteral(" in ") + m_source)
                 .toUtf8();
}

QString vbErrorDescription(qint32 number) {
    switch (number) {
    case err::InvalidProcedureCall: return QStringLiteral("Invalid procedure call or argument");
    case err::Overflow: return QStringLiteral("Overflow");
    case err::OutOfMemory: return QStringLiteral("Out of memory");
    case err::SubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case err::TypeMismatch: return QStringLiteral("Type mismatch");
    case err::FileNotFound: return QStringLiteral("File not found");
    case err::PermissionDenied: return QStringLiteral("Permission denied");
    case err::PathNotFound: return QStringLiteral("Path not found");
    case err::ObjectVariableNotSet: return QStringLiteral("Object variable or With block variable not set");
    case err::InvalidPatternString: return QStringLiteral("Invalid pattern string");
    case err::InvalidUseOfNull: return QStringLiteral("Invalid use of Null");
    case err::ObjectRequired: return QStringLiteral("Object required");
    case err::CannotCreateObject: return QStringLiteral("ActiveX component can't create object");
    case err::MemberNotSupported: return QStringLiteral("Object doesn't support this property or method");
    case err::ArgumentNotOptional: return QStringLiteral("Argument not optional");
    case err::WrongNumberOfArguments: return QStringLiteral("Wrong number of arguments or invalid property assignment");
    case err::DuplicateKey: return QStringLiteral("This key is already associated with an element of this collection");
    case err::RecordsetItemNotFound: return QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal.");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

void vbRaise(qint32 number, const QString& description, const QString& source) {
    throw VbError(number, description.isEmpty() ? vbErrorDescription(number) : description, source);
}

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

void reraiseLabelled(const QString& place, const VbError& inner) {
    throw VbError(inner.number(), QStringLiteral("error in ") + place + QStringLiteral(" :") + inner.description(),
                  inner.source());
}

}  // namespace zyl
