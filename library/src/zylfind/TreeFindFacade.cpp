/*
 * Checks that the object handed in is a QTreeWidget before its finder searches it, with a signal
 * on either side of the search. Variant arguments are converted first and then take the same path.
 */
#include "TreeFindFacade.h"

#include "clsTreeFind.h"

#include "Variant.h"
#include "VbError.h"

#include <QTreeWidget>

namespace zylfind {

TreeFindFacade::TreeFindFacade() : m_finder(std::make_unique<clsTreeFind>()) {}

TreeFindFacade::~TreeFindFacade() = default;

void TreeFindFacade::Show(QObject* Tree, bool bTree, const QString& strResNamePath, bool blnOnTop) {
    emit OpenFind();
    // The cast gives null for a null pointer as well as for another class, a plain QTreeView
    // included, so both end in TypeMismatch.
    auto* tree = qobject_cast<QTreeWidget*>(Tree);
    if (!tree) zyl::vbRaise(zyl::err::TypeMismatch);
    m_finder->Show(tree, bTree, strResNamePath, blnOnTop);
    emit CloseFind();
}

void TreeFindFacade::Show(const QVariant& Tree, bool bTree, const QVariant& strResNamePath, const QVariant& blnOnTop) {
    Show(zyl::toObject(Tree), bTree, zyl::IsMissing(strResNamePath) ? QString() : zyl::CStr(strResNamePath),
         !zyl::IsMissing(blnOnTop) && zyl::CBool(blnOnTop));
}

QString TreeFindFacade::Caption() const { return m_finder->Caption(); }
void TreeFindFacade::setCaption(const QString& caption) { m_finder->setCaption(caption); }
qint32 TreeFindFacade::Count() const { return m_finder->Count(); }
void TreeFindFacade::setFinder(std::unique_ptr<clsTreeFind> finder) {
    // Taking the new finder destroys the old one, its caption and count with it.
    if (finder) m_finder = std::move(finder);
}

}  // namespace zylfind
