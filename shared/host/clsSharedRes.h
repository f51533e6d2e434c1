#pragma once
// The shared resources: the resource texts and pictures of every component, by key, through
// one resource wrapper (shared/core/clsResWrapper.h) made with the object and released with
// it. The main program's host hands one object to all hosted components; deliverables
// without a host make their own.
//
// Substitution values: the arguments of strResString are joined at ";" into one text, which
// the resource wrapper splits at ";" again, so the resource component receives them one by
// one: two arguments arrive as two, one argument "a;b" as two, none as an empty list.
//
// The object implements the resource interface (interfaces/IRes.h): the components it is
// handed to call it through the interface, as they call the resource component. Under the
// interface the values of strResString are an array (each element one argument), one value
// (one argument), or Empty / Missing / Null / Nothing (none).
//
// Nothing is trapped: an error of the resource component reaches the caller. The members are
// Q_INVOKABLE as well, for scripts and settings that name them (strResString with the key and
// up to eight arguments).

#include "IRes.h"

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class clsResWrapper;

class clsSharedRes : public QObject, public IRes {
    Q_OBJECT
    Q_INTERFACES(IRes)
public:
    // Makes the resource wrapper, which creates the resource component "zylres.IRes"; its
    // errors reach the caller.
    explicit clsSharedRes(QObject* parent = nullptr);
    ~clsSharedRes() override;

    // The resource text of the key, with the arguments for its placeholders.
    QString strResString(const QString& strResName, const QVariantList& Args = {});
    // The interface's form: the values as described above.
    QString strResString(const QString& strResName, const QVariant& values) override;
    // The same reached by name: the arguments a caller leaves out are not passed.
    Q_INVOKABLE QString strResString(const QString& strResName, const QVariant& Arg1, const QVariant& Arg2,
                                     const QVariant& Arg3, const QVariant& Arg4, const QVariant& Arg5,
                                     const QVariant& Arg6, const QVariant& Arg7, const QVariant& Arg8);

    // Pictures by key, as a QPixmap held in a Variant.
    Q_INVOKABLE QVariant ipicResIcon(const QString& strResName) override;
    Q_INVOKABLE QVariant ipicResBitmap(const QString& strResName) override;
    Q_INVOKABLE QVariant ipicResCursor(const QString& strResName) override;

    // The parts of a resource file and the text arrays, as the resource wrapper gives them.
    Q_INVOKABLE void ILoadPartsFromXmlRes(const QString& strPath, const QVariant& parts) override;
    Q_INVOKABLE QVariant iResaultArray(const QString& strResName) override;

    // Loads another resource file; a path that is empty or blanks only does nothing.
    Q_INVOKABLE void LoadResFile(const QString& strResFilePath) override;

private:
    std::unique_ptr<clsResWrapper> m_res;
};
