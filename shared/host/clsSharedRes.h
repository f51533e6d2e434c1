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
// Nothing is trapped: an error of the resource component reaches the caller. The members are
// Q_INVOKABLE, so components holding the object call them by name (strResString with the key
// and up to eight arguments).

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class clsResWrapper;

class clsSharedRes : public QObject {
    Q_OBJECT
public:
    // Makes the resource wrapper, which creates the resource component "zylres.IRes"; its
    // errors reach the caller.
    explicit clsSharedRes(QObject* parent = nullptr);
    ~clsSharedRes() override;

    // The resource text of the key, with the arguments for its placeholders.
    QString strResString(const QString& strResName, const QVariantList& Args = {});
    // The same reached by name: the arguments a caller leaves out are not passed.
    Q_INVOKABLE QString strResString(const QString& strResName, const QVariant& Arg1, const QVariant& Arg2,
                                     const QVariant& Arg3, const QVariant& Arg4, const QVariant& Arg5,
                                     const QVariant& Arg6, const QVariant& Arg7, const QVariant& Arg8);

    Q_INVOKABLE QPixmap ipicResIcon(const QString& strResName);
    Q_INVOKABLE QPixmap ipicResBitmap(const QString& strResName);
    Q_INVOKABLE QPixmap ipicResCursor(const QString& strResName);

    // Loads another resource file; a path that is empty or blanks only does nothing.
    Q_INVOKABLE void LoadResFile(const QString& strResFilePath);

private:
    std::unique_ptr<clsResWrapper> m_res;
};
