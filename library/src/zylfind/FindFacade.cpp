/*
 * Passes a caller's search on to the one grid finder it owns and frames it with two signals. Both
 * Show overloads end in the QObject one, so each signal comes once per call. Caption and Count are
 * read from the finder, with no copy kept here.
 */
#include "FindFacade.h"

#include "clsFind.h"

#include "Variant.h"

namespace zylfind {

FindFacade::FindFacade() : m_finder(std::make_unique<clsFind>()) {}

FindFacade::~FindFacade() = default;

void FindFacade::Show(QObject* fg, bool bTree, const QString& strResNamePath, bool blnOnTop) {
    emit OpenFind();
    m_finder->Show(fg, bTree, strResNamePath, blnOnTop);
    emit CloseFind();
}

void FindFacade::Show(const QVariant& fg, bool bTree, const QVariant& strResNamePath, const QVariant& blnOnTop) {
    Show(zyl::toObject(fg), bTree, zyl::IsMissing(strResNamePath) ? QString() : zyl::CStr(strResNamePath),
         !zyl::IsMissing(blnOnTop) && zyl::CBool(blnOnTop));
}

QString FindFacade::Caption() const { return m_finder->Caption(); }
void FindFacade::setCaption(const QString& caption) { m_finder->setCaption(caption); }
qint32 FindFacade::Count() const { return m_finder->Count(); }
void FindFacade::setFinder(std::unique_ptr<clsFind> finder) {
    // A null finder is ignored, so m_finder stays set and the forwarding methods need no check.
    if (finder) m_finder = std::move(finder);
}

}  // namespace zylfind
