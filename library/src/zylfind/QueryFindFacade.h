/*
 * Declares a QObject that offers one search both to C++ callers, through the interface, and to
 * callers by name, through the meta-object system. Its state is the finder it owns, which also
 * keeps the caption.
 */
#pragma once
// The public class "zylFind.IclsQueryFind" (interfaces/IclsQueryFind.h): holds its
// reference-designator finder (clsQueryFind) and raises OpenFind before and CloseFind after
// the finder's modal Show.

#include "IclsQueryFind.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace zylfind {

class clsQueryFind;

class QueryFindFacade : public QObject, public IclsQueryFind {
    Q_OBJECT
    Q_INTERFACES(IclsQueryFind)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
public:
    QueryFindFacade();
    // Defined in the .cpp file, where clsQueryFind is a complete type, as unique_ptr needs to
    // delete it.
    ~QueryFindFacade() override;

    void Show(QObject* fg, const QString& strQuery, const QString& strObjId, const QString& strObjRevision, bool bTree,
              const QString& strResNamePath = QString(), bool blnOnTop = false) override;
    Q_INVOKABLE void Show(const QVariant& fg, const QString& strQuery, const QString& strObjId,
                          const QString& strObjRevision, bool bTree, const QVariant& strResNamePath,
                          const QVariant& blnOnTop);
    QString Caption() const override;
    void setCaption(const QString& caption) override;

    // The reference holds only until setFinder puts in another finder, which destroys this one.
    clsQueryFind& Finder() const { return *m_finder; }
    void setFinder(std::unique_ptr<clsQueryFind> finder);

signals:
    void OpenFind();
    void CloseFind();

private:
    std::unique_ptr<clsQueryFind> m_finder;
};

}  // namespace zylfind
