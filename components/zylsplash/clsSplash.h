#pragma once
// The splash component "zylsplash.ISplash": a frameless window in the middle of the screen
// with the program's title and one progress line, shown while a program starts
// (showStartSplash, setProgressText, hideStartSplash) or closes (showCloseSplash,
// hideCloseSplash). Nothing it does returns a value a caller uses; it never raises.

#include "ISplash.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

class clsSplash : public QObject, public ISplash {
    Q_OBJECT
    Q_INTERFACES(ISplash)
public:
    static QString progId() { return QStringLiteral("zylsplash.ISplash"); }

    explicit clsSplash(QObject* parent = nullptr);
    ~clsSplash() override;

    Q_INVOKABLE void showStartSplash() override;
    Q_INVOKABLE void setProgressText(const QString& text) override;
    Q_INVOKABLE void hideStartSplash() override;
    Q_INVOKABLE void showCloseSplash() override;
    Q_INVOKABLE void hideCloseSplash() override;

    // The text of the progress line ("" before any).
    QString progressText() const;
    QWidget* window() const;

private:
    void showWindow(const QString& line);
    void hideWindow();

    QPointer<QWidget> m_window;
    QPointer<QLabel> m_progress;
};
