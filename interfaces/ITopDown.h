#pragma once
// The top-down component "zyltopdown.clstopdown" (an outside component without a stand-in in
// this system): the main program's Host asks it whether the top-down add-in is installed.

#include <QtPlugin>

class ITopDown {
public:
    virtual ~ITopDown() = default;
    virtual bool isInstalled() = 0;
};

#define ITopDown_iid "org.zyl.ITopDown/1.0"
Q_DECLARE_INTERFACE(ITopDown, ITopDown_iid)
