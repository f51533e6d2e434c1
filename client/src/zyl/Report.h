#pragma once
// Report: the main program's status reporter. Commands of the main frame hand it status keys
// ("STS_SHOW_CONNECT", "STS_DICONNECT", "STS_IDLE", "STS_LOADING_TOOLBARS", ...) through
// WriteResource, which shows and writes nothing: no text is shown for a status key. txtfile
// and fso only keep what they are given. One object per program, made by the main frame's Init
// and released by its CloseMainFrame.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class Report : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant txtfile READ txtfile WRITE settxtfile)
    Q_PROPERTY(QObject* fso READ fso WRITE setfso)
public:
    explicit Report(QObject* parent = nullptr) : QObject(parent) {}

    // Takes a status key (and an optional text) and does nothing with them.
    Q_INVOKABLE void WriteResource(const QString& strResourceConst, const QVariant& str = QVariant()) {
        Q_UNUSED(strResourceConst);
        Q_UNUSED(str);
    }

    QVariant txtfile() const { return m_txtfile; }
    void settxtfile(const QVariant& value) { m_txtfile = value; }
    QObject* fso() const { return m_fso.data(); }
    void setfso(QObject* value) { m_fso = value; }

private:
    QVariant m_txtfile;
    QPointer<QObject> m_fso;
};
