/*
 * Puts a query search between two signals and leaves the search itself to the finder it owns. The
 * QVariant overload only converts its arguments and calls the QObject one, which alone raises the
 * signals.
 */
#include "QueryFindFacade.h"

#include "clsQueryFind.h"

#include "Variant.h"

namespace zylfind {

QueryFindFacade::QueryFindFacade() : m_finder(std::make_unique<clsQueryFind>()) {}

QueryFindFacade::~QueryFindFacade() = default;

void QueryFindFacade::Show(QObject* fg, const QString& strQuery, const QString& strObjId,
                           const QString& strObjRevision, bool bTree, const QString& strResNamePath, bool blnOnTop) {
    emit OpenFind();
    m_finder->Show(fg, strQuery, strObjId, strObjRevision, bTree, strResNamePath, blnOnTop);
    emit CloseFind();
}

void QueryFindFacade::Show(const QVariant& fg, const QString& strQuery, const QString& strObjId,
                           const QString& strObjRevision, bool bTree, const QVariant& strResNamePath,
                           const QVariant& blnOnTop) {
    // The converted QObject pointer selects the other overload, so this does not call itself. An
    // omitted blnOnTop gives False without reaching CBool, an omitted path an empty string.
    Show(zyl::toObject(fg), strQuery, strObjId, strObjRevision, bTree,
         zyl::IsMissing(strResNamePath) ? QString() : zyl::CStr(strResNamePath),
         !zyl::IsMissing(blnOnTop) && zyl::CBool(blnOnTop));
}

QString QueryFindFacade::Caption() const { return m_finder->Caption(); }
void QueryFindFacade::setCaption(const QString& caption) { m_finder->setCaption(caption); }
void QueryFindFacade::setFinder(std::unique_ptr<clsQueryFind> finder) {
    // Null keeps the present finder; a new one brings its own Caption.
    if (finder) m_finder = std::move(finder);
}

}  // namespace zylfind
