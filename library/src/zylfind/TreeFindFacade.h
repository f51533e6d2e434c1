#pragma once
// The public class "zylFind.IclsTreeFind" (interfaces/IclsTreeFind.h): holds its tree
// finder (clsTreeFind). Show takes the object as a tree view first (13, type mismatch, after
// OpenFind when it is none: CloseFind is not raised and no window opens), then raises
// OpenFind, the finder's modal Show, and CloseFind.

#include "IclsTreeFind.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace zylfind {

class clsTreeFind;

class TreeFindFacade : public QObject, public IclsTreeFind {
    Q_OBJECT
    Q_INTERFACES(IclsTreeFind)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(qint32 Count READ Count)
public:
    TreeFindFacade();
    ~TreeFindFacade() override;

    void Show(QObject* Tree, bool bTree, const QString& strResNamePath = QString(), bool blnOnTop = false) override;
    Q_INVOKABLE void Show(const QVariant& Tree, bool bTree, const QVariant& strResNamePath, const QVariant& blnOnTop);
    QString Caption() const override;
    void setCaption(const QString& caption) override;
    qint32 Count() const override;

    clsTreeFind& Finder() const { return *m_finder; }
    void setFinder(std::unique_ptr<clsTreeFind> finder);

signals:
    void OpenFind();
    void CloseFind();

private:
    std::unique_ptr<clsTreeFind> m_finder;
};

}  // namespace zylfind
