#include "FinderBase.h"

#include "ModConstResource.h"
#include "frmFind.h"

#include "clsResWrapper.h"

#include <QDir>

namespace zylfind {

FinderBase::FinderBase()
    : m_resources(ModConstResource::NewSharedRes()), m_form(std::make_unique<frmFind>(m_resources)) {}

FinderBase::~FinderBase() = default;

// "A path holding a backslash" on the system the finders come from: a path holding a
// directory separator here. A bare file name is not read.
bool FinderBase::loadResourceFile(const QString& path) {
    if (path.isEmpty() || !path.contains(QDir::separator())) return false;
    m_resources->LoadResFile(path);
    return true;
}

void FinderBase::showWindow() {
    m_form->setFinder(this);
    if (m_onTop) {
        m_form->Load();
        ModConstResource::SetTopMost(m_form.get(), true);
    }
    m_form->ShowModal();
}

}  // namespace zylfind
