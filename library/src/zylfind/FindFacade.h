#pragma once
// The public class "zylFind.IclsFind" (interfaces/IclsFind.h): holds its grid finder
// (clsFind), created and released with it, and raises OpenFind before and CloseFind after
// the finder's modal Show. It traps nothing: an error of the finder's Show (none reaches it,
// the finder traps its own) would reach the caller.

#include "IclsFind.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace zylfind {

class clsFind;

class FindFacade : public QObject, public IclsFind {
    Q_OBJECT
    Q_INTERFACES(IclsFind)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(qint32 Count READ Count)
public:
    FindFacade();
    ~FindFacade() override;

    void Show(QObject* fg, bool bTree, const QString& strResNamePath = QString(), bool blnOnTop = false) override;
    // Show for callers by name: the grid, bTree, and optionally the resource path and the
    // on-top flag (omitted: "" and False).
    Q_INVOKABLE void Show(const QVariant& fg, bool bTree, const QVariant& strResNamePath, const QVariant& blnOnTop);
    QString Caption() const override;
    void setCaption(const QString& caption) override;
    qint32 Count() const override;

    // The finder behind the facade (not part of the public class).
    clsFind& Finder() const { return *m_finder; }
    void setFinder(std::unique_ptr<clsFind> finder);

signals:
    void OpenFind();
    void CloseFind();

private:
    std::unique_ptr<clsFind> m_finder;
};

}  // namespace zylfind
