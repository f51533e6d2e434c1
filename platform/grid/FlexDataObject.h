#pragma once
// The data object of the grid's drag and drop events (OLEStartDrag, OLEDragOver,
// OLEDragDrop): data by format, and the dropped file list.
//
// A format is either a MIME type (a text) or a clipboard format number: 1 and 13
// are plain text ("text/plain"), 15 is a file list ("text/uri-list"); other numbers
// (registered formats) are turned into their MIME type by the resolver that the
// clipboard layer installs with setFormatResolver.

#include <QMimeData>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace zyl {

class FlexDataObject : public QObject {
    Q_OBJECT
public:
    // A new, empty data object (for a drag that starts here).
    explicit FlexDataObject(QObject* parent = nullptr);
    // The data of a drag that arrives (not owned; read only).
    explicit FlexDataObject(const QMimeData* incoming, QObject* parent = nullptr);
    ~FlexDataObject() override;

    Q_INVOKABLE bool getFormat(const QVariant& format) const;
    Q_INVOKABLE QVariant getData(const QVariant& format) const;
    // SetData(value, format) of a drag that starts here.
    Q_INVOKABLE void setData(const QVariant& value, const QVariant& format);
    Q_INVOKABLE void Clear();
    Q_INVOKABLE int FileCount() const;
    // The dropped files, counted from 1.
    Q_INVOKABLE QString Files(int index) const;
    // Adds a file to the list of a drag that starts here.
    Q_INVOKABLE void addFile(const QString& path);

    const QMimeData* mimeData() const;
    // Hands the data over to a QDrag (the object keeps a copy of nothing).
    QMimeData* takeMimeData();

    using FormatResolver = std::function<QString(int)>;
    static void setFormatResolver(FormatResolver resolver);
    static QString mimeTypeOf(const QVariant& format);

private:
    const QMimeData* data() const;
    std::unique_ptr<QMimeData> m_own;
    QPointer<const QMimeData> m_incoming;
};

}  // namespace zyl
