#pragma once
// One kept-alive HTTP connection to the PDM servlet on loopback, for benchmarks that send many
// requests over one connection: post() sends a request document and returns the reply's body
// (empty when the connection failed or the reply did not come within the time given).

#include <QByteArray>
#include <QString>
#include <QTcpSocket>

namespace pdmtest {

class KeepAliveClient {
public:
    bool open(quint16 port) {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        return m_socket.waitForConnected(5000);
    }

    QByteArray post(const QByteArray& body, int timeoutMs = 30000) {
        m_socket.write("POST /pdm/servlet HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(body.size()) +
                       "\r\n\r\n" + body);
        QByteArray in;
        qsizetype headEnd = -1;
        qint64 length = 0;
        while (true) {
            if (!m_socket.waitForReadyRead(timeoutMs)) return QByteArray();
            in += m_socket.readAll();
            if (headEnd < 0) {
                headEnd = in.indexOf("\r\n\r\n");
                if (headEnd < 0) continue;
                const qsizetype at = in.toLower().indexOf("content-length:");
                length = in.mid(at + 15, in.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
            }
            if (in.size() - headEnd - 4 >= length) return in.mid(headEnd + 4, length);
        }
    }

private:
    QTcpSocket m_socket;
};

}  // namespace pdmtest
