#pragma once
// The request builder "zylrequest.IclsRequest" (interfaces/IRequest.h): keeps the
// fragments of the next request and writes the request document of docs/PROTOCOL.md
// (sections 2 to 4).
//
// Fragments are written as the caller gave them, byte for byte; the builder only
// cuts a parameters fragment into its child elements to merge them by name. A fragment
// that is not XML, or that holds a character XML 1.0 does not allow (raw, or as a
// reference such as "&#1;", which the parser would let through), is refused: the set
// member answers False. buildrequest escapes the method's name with xmlEncode, which
// refuses such a character with an error naming the text.

#include "IRequest.h"

#include <QList>
#include <QObject>
#include <QString>

namespace zylrequest {

// One child element of a fragment, as written in the fragment's text.
struct Child {
    QString name;  // the element's name
    QString text;  // its whole markup, start tag to end tag
};

// The child elements of the root element of a well-formed XML text, each cut out of
// the text unchanged (texts, comments and processing instructions between them are
// dropped). False when the text is not one well-formed element, or holds a character
// XML 1.0 does not allow.
bool childElements(const QString& xml, QList<Child>* children);

// Puts each of `add` into `held`: in the place of a held child of the same name, or
// after the held children.
void mergeByName(QList<Child>& held, const QList<Child>& add);

class Request : public QObject, public IclsRequest {
    Q_OBJECT
    Q_INTERFACES(IclsRequest)
public:
    // The identifier of the connection component whose ConnectInfo each request carries.
    static QString connectionProgId() { return QStringLiteral("zylconn2.IConnect"); }

    Request() = default;

    Q_INVOKABLE bool setuserparams(const QString& strXml) override;
    Q_INVOKABLE bool setparams(const QString& strXml) override;
    Q_INVOKABLE bool setobjects(const QString& strXml) override;
    Q_INVOKABLE void setrequestfile(const QString& strRequestFilePath) override;
    Q_INVOKABLE QString buildrequest(const QString& strRequestName) override;
    Q_INVOKABLE void InitResFile(const QString& strResFilePath) override;

    // The paths named by setrequestfile and InitResFile (kept; nothing on the wire uses them).
    QString requestFile() const { return m_requestFile; }
    QString resFile() const { return m_resFile; }

private:
    QString connectInfo() const;

    QList<Child> m_userParams;
    QList<Child> m_params;
    QString m_objects;
    qint64 m_lastMethodId = 0;
    QString m_requestFile;
    QString m_resFile;
};

}  // namespace zylrequest
