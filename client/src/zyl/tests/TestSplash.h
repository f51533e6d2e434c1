#pragma once
// A splash component for the tests, registered under "zylsplash.ISplash": it records every
// call (the member's name, and the text of setProgressText) in one list for the test to read.

#include <QObject>
#include <QString>
#include <QStringList>

class TestSplash : public QObject {
    Q_OBJECT
public:
    // Registers the component and empties the record.
    static void registerForTest();
    static QStringList& calls();

    Q_INVOKABLE void showStartSplash() { calls() << QStringLiteral("showStartSplash"); }
    Q_INVOKABLE void setProgressText(const QString& text) { calls() << text; }
    Q_INVOKABLE void hideStartSplash() { calls() << QStringLiteral("hideStartSplash"); }
    Q_INVOKABLE void showCloseSplash() { calls() << QStringLiteral("showCloseSplash"); }
    Q_INVOKABLE void hideCloseSplash() { calls() << QStringLiteral("hideCloseSplash"); }
};
