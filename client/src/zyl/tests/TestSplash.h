#pragma once
// A splash component for the tests, registered under "zylsplash.ISplash": it records every
// call (the member's name, and the text of setProgressText) in one list for the test to read.

#include "ISplash.h"

#include <QObject>
#include <QString>
#include <QStringList>

class TestSplash : public QObject, public ISplash {
    Q_OBJECT
    Q_INTERFACES(ISplash)
public:
    // Registers the component and empties the record.
    static void registerForTest();
    static QStringList& calls();

    void showStartSplash() override { calls() << QStringLiteral("showStartSplash"); }
    void setProgressText(const QString& text) override { calls() << text; }
    void hideStartSplash() override { calls() << QStringLiteral("hideStartSplash"); }
    void showCloseSplash() override { calls() << QStringLiteral("showCloseSplash"); }
    void hideCloseSplash() override { calls() << QStringLiteral("hideCloseSplash"); }
};
