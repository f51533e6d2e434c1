#pragma once
// Critical-error reports in tests.
//
// Every critical-error box of the program ("A critical error occurred in: <title>.<place>",
// then "Error Number #:<number>"; ModGeneral::ShowCriticalError and the other boxes of that
// form) fails the running test unless the test declared it, with the place and the number in
// the failure text (the test main checks every message box): a call by name to a member nothing
// publishes (438), a call on Nothing (91), a bad index (9) or any other error that reaches a
// report can no longer pass unseen. A test that provokes a report on purpose declares it for as
// long as the object lives:
//   zyltest::ExpectedCriticalError expected("ctlWorkspace:CheckOutObject", 438);
// `place` is found in the report's first line (an empty place: any place); `number` 0 is any
// number. Declarations nest; a report matching any live one passes.

#include <QString>
#include <QtGlobal>

namespace zyltest {

class ExpectedCriticalError {
public:
    explicit ExpectedCriticalError(const QString& place = QString(), qint32 number = 0);
    explicit ExpectedCriticalError(qint32 number) : ExpectedCriticalError(QString(), number) {}
    ExpectedCriticalError(const ExpectedCriticalError&) = delete;
    ExpectedCriticalError& operator=(const ExpectedCriticalError&) = delete;
    ~ExpectedCriticalError();

    // How many reports this declaration let pass.
    int count() const { return m_count; }

    // The live declaration a report of that first line and number matches, counted as seen
    // (null when none matches).
    static ExpectedCriticalError* matching(const QString& firstLine, qint32 number);

private:
    QString m_place;
    qint32 m_number;
    int m_count = 0;
};

// A message box's text read as a critical-error report: true when it is one, with its first
// line after "A critical error occurred in: " (the title and the place) and its number.
bool parseCriticalError(const QString& text, QString* firstLine, qint32* number);

}  // namespace zyltest
