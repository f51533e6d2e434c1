#pragma once
// The splash and about components of "zylsplash": the window shown while a program starts or
// closes ("zylsplash.ISplash"), and the about and technical-support boxes
// ("zylsplash.IclsAboutHalvix"). Neither answers a value a caller uses.

#include <QString>
#include <QtPlugin>

class ISplash {
public:
    virtual ~ISplash() = default;
    virtual void showStartSplash() = 0;
    virtual void setProgressText(const QString& text) = 0;
    virtual void hideStartSplash() = 0;
    virtual void showCloseSplash() = 0;
    virtual void hideCloseSplash() = 0;
};

class IAbout {
public:
    virtual ~IAbout() = default;
    // The about box, with the text of the disclaimer file under the program's title.
    virtual void ShowAbout(const QString& strDisclaimerFile) = 0;
    // The technical-support box.
    virtual void ShowTech() = 0;
};

#define ISplash_iid "org.zyl.zylsplash.ISplash/1.0"
Q_DECLARE_INTERFACE(ISplash, ISplash_iid)
#define IAbout_iid "org.zyl.zylsplash.IAbout/1.0"
Q_DECLARE_INTERFACE(IAbout, IAbout_iid)
